/*
 * Builds the customers screen: a filter bar, the customer grid with its record bar, and below
 * them, in a splitter, either the detail fields of the current customer or the take-over button.
 * The record bar, a double click and the buttons all lead to the New, Edit, Save and Delete
 * methods, which move tblKunden between browsing and editing and switch the detail controls to
 * match. Any scroll of tblKunden to another row switches the controls back to browsing. In
 * take-over mode, set through SetTakeKundeMode, the details and record bar are hidden, and a
 * double click or the button copies the current customer into the target noted when the mode was
 * entered.
 */
#include "unitFrameKunden.h"

#include "DetailPanelSplitter.h"
#include "MasterDataSave.h"
#include "MasterDataSearch.h"
#include "MasterDataTakeOver.h"
#include "PostanschriftUpdate.h"
#include "datastore/ErrorReporting.h"
#include "datastore/SearchFilter.h"
#include "datastore/Tdm.h"
#include "imports/CustomerCsvImportAction.h"
#include "support/DialogService.h"
#include "widgets/CentredButton.h"
#include "widgets/ControlEnabling.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/DbMemo.h"
#include "widgets/DbNavigator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The filter bar is created first so that it sits above the splitter in the content layout. The
// splitter holds the list on top and the detail panel below.
TframeKunden::TframeKunden(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameKunden"), QStringLiteral("Kunden"), parent)
    , m_dm(dm)
{
    // Moving to another row leaves the editing state.
    connect(&dm.tblKunden, &Dataset::afterScroll, this, [this] { EnableKundenControls(false); });

    createFilterBar();
    QWidget *list = createList();
    m_splitter = new DetailPanelSplitter(QStringLiteral("splitterKunden"), list, createPanel(), this);
    contentLayout()->addWidget(m_splitter, 1);
    // The screen starts in the browsing state, with the details read-only.
    EnableKundenControls(false);
}

void TframeKunden::createFilterBar()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edSearch"));
    m_search->setClearButtonEnabled(true);
    auto *clear = new QPushButton(QStringLiteral("Filter aufheben"), this);
    clear->setObjectName(QStringLiteral("cmdClearFilter"));

    auto *bar = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Filtertext :"), this);
    label->setBuddy(m_search);
    bar->addWidget(label);
    bar->addWidget(m_search, 1);
    bar->addWidget(clear);
    contentLayout()->addLayout(bar);

    // Every change filters again, also the one that "Filter aufheben" makes.
    connect(m_search, &QLineEdit::textChanged, this, [this] { edSearchChange(); });
    connect(clear, &QPushButton::clicked, this, [this] { cmdClearFilterClick(); });
}

QWidget *TframeKunden::createList()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpKundenListe"));

    // Columns without a title of their own show their field name.
    QList<GridColumn> columns{{QStringLiteral("IDKunden"), QStringLiteral("KdNr."), 40}};
    for (const char *field : {"Firma", "Abteilung", "Vorname", "Name", "Strasse", "Land", "PLZ", "Ort", "Postfach",
                              "Telefon", "Fax", "Email", "Internet"})
        columns.append({QString::fromLatin1(field), QString::fromLatin1(field), 100});
    m_grid = new DbGrid(&m_dm.tblKunden, columns, group);
    m_grid->setObjectName(QStringLiteral("dbgridKunden"));
    connect(m_grid, &DbGrid::rowDoubleClicked, this, [this] { dbgridKundenDblClick(); });
    // Clicking a column title sorts the list by that column.
    m_grid->setSortOnTitleClick(true);

    m_navigator = new DbNavigator(&m_dm.tblKunden, group);
    m_navigator->setObjectName(QStringLiteral("dbnavKunden"));
    // Each button of the record bar is routed to this screen's own methods instead of acting on
    // the table directly.
    m_navigator->setOperations({.insert = [this] { NewKunde(); },
                                .remove = [this] { DeleteKunde(); },
                                .edit = [this] { EditKunde(); },
                                .post = [this] { SaveKunde(); },
                                .cancelled =
                                    [this] {
                                        // Throwing away an edit only switches the controls back to
                                        // browsing.
                                        EnableKundenControls(false);
                                    }});

    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_navigator);
    return group;
}

QWidget *TframeKunden::createPanel()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panelKunden"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);

    m_details = new QGroupBox(m_panel);
    m_details->setObjectName(QStringLiteral("grpKunden"));
    createDetailFields();
    layout->addWidget(m_details, 1);

    // The take-over group starts hidden and is shown only in take-over mode.
    m_takeGroup = new QGroupBox(m_panel);
    m_takeGroup->setObjectName(QStringLiteral("grpTakeKunde"));
    QPushButton *take =
        addCentredButton(m_takeGroup, QStringLiteral("cmdTakeKunde"), QStringLiteral("Kunden übernehmen"));
    connect(take, &QPushButton::clicked, this, [this] { cmdTakeKundeClick(); });
    layout->addWidget(m_takeGroup);
    m_takeGroup->hide();
    return m_panel;
}

void TframeKunden::createDetailFields()
{
    // Columns 0 and 1 hold labels and fields on the left, column 2 is a spacer at least 16 pixels
    // wide, and columns 3 and 4 hold the right side. Only the two field columns stretch.
    Dataset *kunden = &m_dm.tblKunden;
    auto *grid = new QGridLayout(m_details);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 16);

    // The fields are made in tab order; every control is a direct child of the group,
    // which is what the enable rule works on.
    QList<QWidget *> tabOrder;
    // Every control made here is appended to tabOrder in the order it is created; the loop at the
    // end chains them in that order.
    auto edit = [&](const QString &name, const QString &field) {
        auto *control = new DbEdit(kunden, field, m_details);
        control->setObjectName(name);
        tabOrder.append(control);
        return control;
    };
    auto label = [&](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, m_details);
        l->setBuddy(buddy);
        return l;
    };
    auto leftRow = [&](int row, const QString &caption, QWidget *field) {
        grid->addWidget(label(caption, field), row, 0);
        grid->addWidget(field, row, 1);
    };
    auto rightRow = [&](int row, const QString &caption, QWidget *field) {
        grid->addWidget(label(caption, field), row, 3);
        grid->addWidget(field, row, 4);
    };

    // The number is assigned when the row is first stored, so it is never typed in.
    DbEdit *id = edit(QStringLiteral("edIDKunden"), QStringLiteral("IDKunden"));
    id->setReadOnly(true);
    ControlEnabling::markComputed(id);
    leftRow(0, QStringLiteral("Kundennummer"), id);
    m_firma = edit(QStringLiteral("edFirma"), QStringLiteral("Firma"));
    leftRow(1, QStringLiteral("Firma"), m_firma);
    leftRow(2, QStringLiteral("Abteilung"), edit(QStringLiteral("edAbteilung"), QStringLiteral("Abteilung")));

    // Stores IDAnrede in the customer and shows the matching Anrede text from tblAnrede.
    auto *anrede = new DbLookupCombo(kunden, QStringLiteral("IDAnrede"), &m_dm.tblAnrede, QStringLiteral("IDAnrede"),
                                     QStringLiteral("Anrede"), m_details);
    anrede->setObjectName(QStringLiteral("comboAnrede"));
    tabOrder.append(anrede);
    leftRow(3, QStringLiteral("Anrede"), anrede);

    DbEdit *vorname = edit(QStringLiteral("edVorname"), QStringLiteral("Vorname"));
    DbEdit *name = edit(QStringLiteral("edName"), QStringLiteral("Name"));
    auto *names = new QHBoxLayout;
    names->addWidget(vorname, 1);
    names->addWidget(name, 1);
    // First name and last name share row 4 through a nested layout. The row's label moves the
    // focus to the first name.
    grid->addWidget(label(QStringLiteral("Vorname / Name"), vorname), 4, 0);
    grid->addLayout(names, 4, 1);

    leftRow(5, QStringLiteral("Strasse / Hausnummer"), edit(QStringLiteral("edStrasse"), QStringLiteral("Strasse")));

    DbEdit *land = edit(QStringLiteral("edLand"), QStringLiteral("Land"));
    DbEdit *plz = edit(QStringLiteral("edPLZ"), QStringLiteral("PLZ"));
    DbEdit *ort = edit(QStringLiteral("edOrt"), QStringLiteral("Ort"));
    land->setMaximumWidth(50);
    plz->setMaximumWidth(80);
    auto *place = new QHBoxLayout;
    place->addWidget(land);
    place->addWidget(plz);
    place->addWidget(ort, 1);
    // Land, PLZ and Ort share row 6. Land and PLZ have capped widths, and Ort takes the rest.
    grid->addWidget(label(QStringLiteral("Land / PLZ / Ort"), land), 6, 0);
    grid->addLayout(place, 6, 1);

    leftRow(7, QStringLiteral("Postfach"), edit(QStringLiteral("edPostfach"), QStringLiteral("Postfach")));
    leftRow(8, QStringLiteral("Telefon"), edit(QStringLiteral("edTelefon"), QStringLiteral("Telefon")));
    leftRow(9, QStringLiteral("Fax"), edit(QStringLiteral("DBEdit2"), QStringLiteral("Fax")));
    leftRow(10, QStringLiteral("Email"), edit(QStringLiteral("edEmail"), QStringLiteral("Email")));
    leftRow(11, QStringLiteral("Internet"), edit(QStringLiteral("DBEdit4"), QStringLiteral("Internet")));

    auto *memo = new DbMemo(kunden, QStringLiteral("Postanschrift"), m_details);
    memo->setObjectName(QStringLiteral("memoPostanschrift"));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabOrder.append(memo);
    grid->addWidget(label(QStringLiteral("Postanschrift"), memo), 0, 3, Qt::AlignTop);
    // The postal address spans rows 0 to 4 of the right field column, beside the left side's upper
    // rows.
    grid->addWidget(memo, 0, 4, 5, 1);

    auto *makeAddress = new QPushButton(QStringLiteral("Postanschrift automatisch erzeugen"), m_details);
    makeAddress->setObjectName(QStringLiteral("cmdMachPostanschrift"));
    connect(makeAddress, &QPushButton::clicked, this, [this] { cmdMachPostanschriftClick(); });
    tabOrder.append(makeAddress);
    // The generate button comes after the memo in the tab order but before the free fields.
    grid->addWidget(makeAddress, 5, 4);

    // Free fields 1 to 5 go to rows 6 to 10 on the right. For example, i = 3 makes "Freifeld3"
    // with the label "Freifeld 3" in row 8.
    for (int i = 1; i <= 5; ++i) {
        const QString field = QStringLiteral("Freifeld%1").arg(i);
        rightRow(5 + i, QStringLiteral("Freifeld %1").arg(i), edit(QStringLiteral("dbed") + field, field));
    }
    rightRow(11, QStringLiteral("UStID"), edit(QStringLiteral("dbedUstID"), QStringLiteral("KdUstID")));
    rightRow(12, QStringLiteral("Leitweg-ID / Käuferreferenz"),
             edit(QStringLiteral("dbedLeitwegID"), QStringLiteral("KdLeitwegID")));
    // Row 13 takes any extra height, which keeps the fields packed at the top.
    grid->setRowStretch(13, 1);

    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
}

void TframeKunden::EnableKundenControls(bool enabled)
{
    // Controls with tag 1 (the customer number) stay disabled; the group itself stays enabled.
    setControlsEnabled(m_details, enabled);
    // The focus goes to Firma only when the details are visible, so take-over mode never focuses a
    // hidden control.
    if (enabled && m_details->isVisible())
        m_firma->setFocus(Qt::OtherFocusReason);
}

void TframeKunden::SetTakeKundeMode(bool on)
{
    m_details->setVisible(!on);
    m_navigator->setVisible(!on);
    m_takeGroup->setVisible(on);
    m_takeMode = on;
    // The target is noted when the mode starts, and cleared when it ends.
    m_takeTarget = on ? KundeTakeOverTarget(m_dm) : TakeOverTarget();
    // In take-over mode only the take-over button remains below the list.
    m_splitter->setPanelFixed(on, on ? m_takeGroup->sizeHint().height() : 0);
    emit takeModeChanged(on);
}

void TframeKunden::NewKunde()
{
    // A new customer is stored empty at once, so that it has its number while it is edited.
    Dataset &kunden = m_dm.tblKunden;
    kunden.append();
    // The new row is posted and then reopened for editing, so the user edits a row that already
    // has its number.
    kunden.post();
    kunden.edit();
    EnableKundenControls(true);
}

void TframeKunden::EditKunde()
{
    m_dm.tblKunden.edit();
    EnableKundenControls(true);
}

void TframeKunden::SaveKunde()
{
    ::SaveKunde(m_dm);
    EnableKundenControls(false);
}

void TframeKunden::DeleteKunde()
{
    Dataset &kunden = m_dm.tblKunden;
    // Does nothing when the list has no current row. The question defaults to No.
    if (!kunden.hasCurrentRow())
        return;
    // Documents keep their own copy of the customer, so none of them changes.
    if (AskBox(QStringLiteral("Aktuellen Kunden wirklich löschen?"), QStringLiteral("Sicherheitsabfrage"),
               AskYesNoDefaultNo) == AnswerYes)
        kunden.remove();
}

int TframeKunden::detailPanelHeight() const
{
    // The splitter supplies this height.
    return m_splitter->panelHeight();
}

void TframeKunden::ImportKundenCsv()
{
    // A customer being edited is stored by the import first; the screen is browsing afterwards.
    CustomerCsvImportAction::run(m_dm, m_chooseCsvFile, this);
    EnableKundenControls(false);
}

bool TframeKunden::ApplyKundenFilter(const QString &searchText)
{
    // Returns ApplySearchFilter's result for a filter over the customer search fields. The message
    // is passed along for the case where nothing matches.
    return ApplySearchFilter(m_dm.tblKunden, MasterDataSearchFilter(KundenSearchFields(), searchText),
                             QStringLiteral("Es wurden keine Kunden gefunden."));
}

void TframeKunden::dbgridKundenDblClick()
{
    // In take-over mode a double click takes the customer over; otherwise it starts editing, and
    // any failure is reported.
    if (m_takeMode)
        cmdTakeKundeClick();
    else
        RunReportingErrors([this] { EditKunde(); });
}

void TframeKunden::cmdMachPostanschriftClick()
{
    RunReportingErrors([this] {
        // Generating stores the customer with its address; editing goes on afterwards.
        MakeKundenPostanschrift(m_dm);
        // Editing is reopened only when a current row is still there after the address was
        // generated.
        if (m_dm.tblKunden.hasCurrentRow())
            m_dm.tblKunden.edit();
    });
}

void TframeKunden::cmdTakeKundeClick()
{
    RunReportingErrors([this] {
        // With no customer in the list the document keeps what it had; the user still gets back to it.
        const TakeOverResult result = CopyKundeToVorgang(m_dm, m_takeTarget);
        // The signal is sent before the mode is left, and also when the target is gone, so the
        // user still gets back to the document.
        emit customerTakenOver();
        SetTakeKundeMode(false);
        if (result == TakeOverResult::TargetGone)
            dialogs().showMessage(QStringLiteral("Der Kunde wurde nicht übernommen: Der Vorgang, für den er gewählt "
                                                 "wurde, wird nicht mehr bearbeitet."));
    });
}

void TframeKunden::edSearchChange()
{
    RunReportingErrors([this] {
        // Surrounding blanks are ignored, and an empty or all-blank text filters with "*". For
        // example, "  " becomes "*", and " Meier " becomes "Meier".
        const QString text = m_search->text().trimmed();
        ApplyKundenFilter(text.isEmpty() ? QStringLiteral("*") : text);
    });
}

void TframeKunden::cmdClearFilterClick()
{
    // Emptying the search edit removes the filter through its change.
    m_search->clear();
}
