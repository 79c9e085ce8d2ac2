/*
 * Builds the articles screen: a search bar, then the article grid with its navigator on top. Below
 * them, in a DetailPanelSplitter, sit the detail fields, or in take-over mode only the take-over
 * button. The navigator's buttons run NewArtikel, EditArtikel, SaveArtikel and DeleteArtikel.
 * These change tblArtikel and switch the detail controls on or off through EnableArtikelControls.
 * SetTakeArtikelMode fixes the target line item when take-over mode starts; a double click or the
 * button then copies the current article into it through CopyArtikelToPosition. Search text
 * changes reach tblArtikel through MasterDataSearchFilter and ApplySearchFilter.
 */
#include "unitFrameArtikel.h"

#include "DetailPanelSplitter.h"
#include "MasterDataSave.h"
#include "MasterDataSearch.h"
#include "MasterDataTakeOver.h"
#include "datastore/ErrorReporting.h"
#include "datastore/SearchFilter.h"
#include "datastore/Tdm.h"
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

TframeArtikel::TframeArtikel(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameArtikel"), QStringLiteral("Artikel"), parent)
    , m_dm(dm)
{
    // Moving to another row leaves the editing state.
    connect(&dm.tblArtikel, &Dataset::afterScroll, this, [this] { EnableArtikelControls(false); });

    // The filter bar is added to contentLayout first, so it sits above the splitter.
    createFilterBar();
    QWidget *list = createList();
    m_splitter = new DetailPanelSplitter(QStringLiteral("splitterArtikel"), list, createPanel(), this);
    contentLayout()->addWidget(m_splitter, 1);
    // The controls start disabled, as after any row change, so nothing can be typed before New or
    // Edit.
    EnableArtikelControls(false);
}

void TframeArtikel::createFilterBar()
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

QWidget *TframeArtikel::createList()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpArtikelList"));

    // Only the price column is right-aligned; the others keep the grid's default alignment.
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    m_grid = new DbGrid(&m_dm.tblArtikel,
                        {{QStringLiteral("Artikelnummer"), QStringLiteral("Artikelnummer"), 100},
                         {QStringLiteral("Artikelbezeichnung"), QStringLiteral("Artikelbezeichnung"), 200},
                         {QStringLiteral("Artikelbeschreibung"), QStringLiteral("Artikelbeschreibung"), 400},
                         {QStringLiteral("VK1"), QStringLiteral("VK1"), 100, right}},
                        group);
    m_grid->setObjectName(QStringLiteral("dbgridArtikel"));
    connect(m_grid, &DbGrid::rowDoubleClicked, this, [this] { dbgridArtikelDblClick(); });
    m_grid->setSortOnTitleClick(true);

    m_navigator = new DbNavigator(&m_dm.tblArtikel, group);
    m_navigator->setObjectName(QStringLiteral("dbnavArtikel"));
    // The navigator's buttons run these methods, so each operation also sets the enable state; a
    // cancel only disables the controls.
    m_navigator->setOperations({.insert = [this] { NewArtikel(); },
                                .remove = [this] { DeleteArtikel(); },
                                .edit = [this] { EditArtikel(); },
                                .post = [this] { SaveArtikel(); },
                                .cancelled =
                                    [this] {
                                        EnableArtikelControls(false);
                                    }});

    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_navigator);
    return group;
}

QWidget *TframeArtikel::createPanel()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panelArtikel"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);

    m_details = new QGroupBox(m_panel);
    m_details->setObjectName(QStringLiteral("grpArtikel"));
    createDetailFields();
    // The details take all spare height. The take-over group keeps its size hint, which
    // SetTakeArtikelMode uses as the fixed panel height.
    layout->addWidget(m_details, 1);

    m_takeGroup = new QGroupBox(m_panel);
    m_takeGroup->setObjectName(QStringLiteral("grpTakeArtikel"));
    QPushButton *take =
        addCentredButton(m_takeGroup, QStringLiteral("cmdTakeArtikel"), QStringLiteral("Artikel übernehmen"));
    connect(take, &QPushButton::clicked, this, [this] { cmdTakeArtikelClick(); });
    layout->addWidget(m_takeGroup);
    // Hidden until take-over mode; outside it the details and the navigator are shown instead.
    m_takeGroup->hide();
    return m_panel;
}

void TframeArtikel::createDetailFields()
{
    Dataset *artikel = &m_dm.tblArtikel;
    auto *grid = new QGridLayout(m_details);
    // Columns 0 and 3 hold the labels and columns 1 and 4 the stretching fields; column 2 is a gap
    // of at least 16 pixels between the two halves.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 16);

    // The fields are made in tab order; every control is a direct child of the group,
    // which is what the enable rule works on.
    QList<QWidget *> tabOrder;
    auto edit = [&](const QString &name, const QString &field) {
        auto *control = new DbEdit(artikel, field, m_details);
        control->setObjectName(name);
        tabOrder.append(control);
        return control;
    };
    auto label = [&](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, m_details);
        l->setBuddy(buddy);
        return l;
    };
    auto leftRow = [&](int row, const QString &caption, QWidget *field, int rowSpan = 1) {
        // The label beside a field spanning several rows is aligned to the top, so it stays next
        // to the field's first line.
        grid->addWidget(label(caption, field), row, 0, rowSpan > 1 ? Qt::AlignTop : Qt::Alignment());
        grid->addWidget(field, row, 1, rowSpan, 1);
    };
    auto rightRow = [&](int row, const QString &caption, QWidget *field) {
        grid->addWidget(label(caption, field), row, 3);
        grid->addWidget(field, row, 4);
    };

    DbEdit *id = edit(QStringLiteral("edIDArtikel"), QStringLiteral("IDArtikel"));
    // The id is never typed: it comes from the empty row that NewArtikel posts at once.
    id->setReadOnly(true);
    ControlEnabling::markComputed(id);
    leftRow(0, QStringLiteral("Artikel-ID"), id);
    m_artikelnummer = edit(QStringLiteral("edArtikelnummer"), QStringLiteral("Artikelnummer"));
    leftRow(1, QStringLiteral("Artikelnummer"), m_artikelnummer);
    leftRow(2, QStringLiteral("Kurztext"),
            edit(QStringLiteral("edArtikelbezeichnung"), QStringLiteral("Artikelbezeichnung")));

    auto *memo = new DbMemo(artikel, QStringLiteral("Artikelbeschreibung"), m_details);
    memo->setObjectName(QStringLiteral("memoArtikelbeschreibung"));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabOrder.append(memo);
    // The memo spans rows 3 to 5, so Einheit goes to row 6. The memo and the combos join tabOrder
    // by hand, since the edit helper only makes DbEdits.
    leftRow(3, QStringLiteral("Langtext"), memo, 3);

    auto *einheit = new DbLookupCombo(artikel, QStringLiteral("IDEinheit"), &m_dm.tblEinheit,
                                      QStringLiteral("IDEinheit"), QStringLiteral("Einheit"), m_details);
    einheit->setObjectName(QStringLiteral("comboEinheit"));
    tabOrder.append(einheit);
    leftRow(6, QStringLiteral("Einheit"), einheit);

    DbEdit *price = edit(QStringLiteral("edVK1"), QStringLiteral("VK1"));
    rightRow(0, QStringLiteral("Verkaufspreis (netto)"), price);

    // Two lists on the same key: a rate chosen in one shows its description in the other.
    auto *rate = new DbLookupCombo(artikel, QStringLiteral("IDUst"), &m_dm.tblUst, QStringLiteral("IDUST"),
                                   QStringLiteral("UStSatz"), m_details);
    rate->setObjectName(QStringLiteral("comboUST"));
    tabOrder.append(rate);
    auto *description = new DbLookupCombo(artikel, QStringLiteral("IDUst"), &m_dm.tblUst, QStringLiteral("IDUST"),
                                          QStringLiteral("UStBezeichnung"), m_details);
    description->setObjectName(QStringLiteral("comboUSTBezeichnung"));
    tabOrder.append(description);
    auto *vat = new QHBoxLayout;
    vat->addWidget(rate);
    vat->addWidget(description, 1);
    // The label and the two-combo layout are placed directly in row 1, because rightRow takes a
    // single widget.
    grid->addWidget(label(QStringLiteral("Mehrwertsteuersatz (%)"), rate), 1, 3);
    grid->addLayout(vat, 1, 4);

    // The free fields fill rows 2 to 6 of the right half; for example, i = 1 gives row 2, field
    // Freifeld1 and object name dbedFreifeld1.
    for (int i = 1; i <= 5; ++i) {
        const QString field = QStringLiteral("Freifeld%1").arg(i);
        rightRow(1 + i, QStringLiteral("Freifeld %1").arg(i), edit(QStringLiteral("dbed") + field, field));
    }
    // Row 7, below the last field, takes the spare height, so the fields stay at the top.
    grid->setRowStretch(7, 1);

    // Each control is chained to the next in creation order, starting with the id; labels are not
    // in the list.
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
}

void TframeArtikel::EnableArtikelControls(bool enabled)
{
    // The group itself follows too; the article id (tag 1) stays disabled.
    m_details->setEnabled(enabled);
    setControlsEnabled(m_details, enabled);
    // Focus goes to the article number only while the details are shown, which they are not in
    // take-over mode.
    if (enabled && m_details->isVisible())
        m_artikelnummer->setFocus(Qt::OtherFocusReason);
}

void TframeArtikel::SetTakeArtikelMode(bool on)
{
    m_details->setVisible(!on);
    m_navigator->setVisible(!on);
    m_takeGroup->setVisible(on);
    m_takeMode = on;
    // The target is taken when the mode starts, so a line item left meanwhile is reported as
    // TargetGone when the article is taken over.
    m_takeTarget = on ? ArtikelTakeOverTarget(m_dm) : TakeOverTarget();
    // In take-over mode only the take-over button remains below the list.
    m_splitter->setPanelFixed(on, on ? m_takeGroup->sizeHint().height() : 0);
    // Emitted after all state has changed, so receivers see the new mode.
    emit takeModeChanged(on);
}

void TframeArtikel::NewArtikel()
{
    // A new article is stored empty at once, so that it has its id while it is edited.
    Dataset &artikel = m_dm.tblArtikel;
    artikel.append();
    // Post stores the empty row and gives it its id; edit reopens it for input, and SaveArtikel
    // posts it again later.
    artikel.post();
    artikel.edit();
    EnableArtikelControls(true);
}

void TframeArtikel::EditArtikel()
{
    m_dm.tblArtikel.edit();
    EnableArtikelControls(true);
}

void TframeArtikel::SaveArtikel()
{
    ::SaveArtikel(m_dm);
    EnableArtikelControls(false);
}

void TframeArtikel::DeleteArtikel()
{
    Dataset &artikel = m_dm.tblArtikel;
    // With an empty list there is nothing to delete; the question defaults to No.
    if (!artikel.hasCurrentRow())
        return;
    // Line items keep their own copy of the article, so none of them changes.
    if (AskBox(QStringLiteral("Aktuellen Artikel wirklich löschen?"), QStringLiteral("Sicherheitsabfrage"),
               AskYesNoDefaultNo) == AnswerYes)
        artikel.remove();
}

int TframeArtikel::detailPanelHeight() const
{
    return m_splitter->panelHeight();
}

bool TframeArtikel::ApplyArtikelFilter(const QString &searchText)
{
    // A search text of blanks or "*" gives no filter, so the whole list comes back.
    return ApplySearchFilter(m_dm.tblArtikel, MasterDataSearchFilter(ArtikelSearchFields(), searchText), QStringLiteral("Es wurden keine Artikel gefunden."));
}

void TframeArtikel::dbgridArtikelDblClick()
{
    // In take-over mode a double click takes the article over instead of opening it for editing.
    if (m_takeMode)
        cmdTakeArtikelClick();
    else
        RunReportingErrors([this] { EditArtikel(); });
}

void TframeArtikel::cmdTakeArtikelClick()
{
    RunReportingErrors([this] {
        // With no article in the list the line item keeps what it had; the user still gets back to it.
        const TakeOverResult result = CopyArtikelToPosition(m_dm, m_takeTarget);
        // The signal and the mode change come first whatever the result, so the user returns to
        // the line item even when nothing was written; only a stale target adds a message.
        emit articleTakenOver();
        SetTakeArtikelMode(false);
        if (result == TakeOverResult::TargetGone)
            dialogs().showMessage(
                QStringLiteral("Der Artikel wurde nicht übernommen: Die Position, für die er gewählt wurde, wird nicht "
                               "mehr bearbeitet."));
    });
}

void TframeArtikel::edSearchChange()
{
    RunReportingErrors([this] {
        const QString text = m_search->text().trimmed();
        // An empty box is passed on as "*"; MasterDataSearchFilter treats both as no filter, so
        // either way the whole list is shown.
        ApplyArtikelFilter(text.isEmpty() ? QStringLiteral("*") : text);
    });
}

void TframeArtikel::cmdClearFilterClick()
{
    // Emptying the search edit removes the filter through its change.
    m_search->clear();
}
