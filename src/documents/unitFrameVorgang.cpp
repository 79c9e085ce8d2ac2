/*
 * Builds the documents screen: a filter bar, a list of documents and, below a splitter, three tabs
 * bound to the current document, its customer and its line items. The document operations (new,
 * edit, save, delete, book, unbook, carry forward) are delegated to a DocumentWorkflow, which
 * calls back into the screen through the hooks set up in the constructor. m_controlsOn records
 * whether the document is in the editing state and is set only by EnableVorgangControls.
 * m_creating is true only while a new or carried-forward document is being made, so that
 * RefreshVorgang can lift a filter that would hide it. Choosing a customer and editing line items
 * are handed to other screens by signals, after the document has been put into edit.
 */
#include "unitFrameVorgang.h"

#include "DocumentKinds.h"
#include "DocumentNumbering.h"
#include "DocumentRecalculation.h"
#include "DocumentWorkflow.h"
#include "LineItemColumns.h"
#include "VorgangFilter.h"
#include "datastore/ErrorReporting.h"
#include "datastore/SearchFilter.h"
#include "datastore/Tdm.h"
#include "masterdata/PostanschriftUpdate.h"
#include "support/DialogService.h"
#include "unitSelectVorgangsart.h"
#include "widgets/CentredButton.h"
#include "widgets/ControlEnabling.h"
#include "widgets/DbCheckBox.h"
#include "widgets/DbDateEdit.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/DbMemo.h"
#include "widgets/DbNavigator.h"
#include "widgets/SplitterMemory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A label that names the control it describes, for the accelerator and for screen readers.
QLabel *labelFor(const QString &caption, QWidget *control, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    // The buddy takes the focus when the label's mnemonic is used. The label is owned by parent,
    // so callers only place it in a layout.
    label->setBuddy(control);
    return label;
}

// A document total with its label: computed, never typed.
struct TotalField
{
    QLabel *label;
    DbEdit *amount;
};

// Net, VAT and gross of the document, named prefix + "Netto", "Ust", "Brutto".
QList<TotalField> totalFields(Dataset *vorgang, const QString &prefix, QWidget *parent)
{
    // The pairs are in a fixed order: net, VAT, gross. The indexes 0, 1 and 2 below depend on that
    // order, so reordering the list would misname the controls.
    QList<TotalField> fields;
    for (const auto &[caption, field] : {std::pair{"Nettosumme", "VorgangsNettosumme"}, std::pair{"USt", "VorgangsUSt"},
                                         std::pair{"Bruttosumme", "VorgangsBrutto"}}) {
        // Both calls of this function bind their controls to the same three fields of the
        // document. The two sets therefore show the same values and differ only in the prefix of
        // their object names.
        auto *amount = new DbEdit(vorgang, QString::fromLatin1(field), parent);
        amount->setAlignment(Qt::AlignRight);
        ControlEnabling::markComputed(amount);
        fields.append({labelFor(QString::fromLatin1(caption), amount, parent), amount});
    }
    fields[0].amount->setObjectName(prefix + QStringLiteral("Netto"));
    fields[1].amount->setObjectName(prefix + QStringLiteral("Ust"));
    fields[2].amount->setObjectName(prefix + QStringLiteral("Brutto"));
    return fields;
}

// Runs a handler of the screen, showing a refused store in the error box.
template <typename F> auto reporting(F handler)
{
    // The handler is copied into the returned lambda. Each connection below passes this as its
    // context, so Qt drops the connection when the frame is destroyed, together with the captured
    // this.
    return [handler] {
        RunReportingErrors(handler);
    };
}

} // namespace

TframeVorgang::TframeVorgang(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameVorgang"), QStringLiteral("Vorgänge"), parent)
    , m_dm(dm)
{
    // The workflow holds no widgets. These hooks are its only way back into the screen: enable or
    // disable the editing controls, refresh the list, announce a change of open items, ask for a
    // target type, and show a freshly made document.
    DocumentScreenHooks hooks;
    hooks.enableControls = [this](bool enabled) {
        EnableVorgangControls(enabled);
    };
    hooks.refreshList = [this] {
        RefreshVorgang();
    };
    hooks.refreshOpenItems = [this] {
        emit openItemsChanged();
    };
    hooks.selectTargetType = [this](int selected) {
        return SelectTargetVorgangsart(selected);
    };
    hooks.newDocumentShown = [this] {
        showNewDocument();
    };
    // Created before the widgets and connections. The hooks capture this, and the unique_ptr
    // destroys the workflow together with the frame.
    m_workflow = std::make_unique<DocumentWorkflow>(dm, std::move(hooks));

    // A full recalculation leaves the document open for editing; saving closes it again.
    connect(&dm, &Tdm::vorgangRecalculated, this, [this] { EnableVorgangControls(true); });
    // Moving to another row leaves the editing state.
    connect(&dm.tblVorgang, &Dataset::afterScroll, this, [this] { EnableVorgangControls(false); });
    // A document that becomes a reminder while it is edited opens its reminder fields at once.
    connect(&dm.tblVorgang, &Dataset::fieldChanged, this, [this](const QString &field) {
        // The field name is compared without regard to case, so "vorgangsidvorgangsart" matches
        // too. Outside the editing state the reminder group stays as it is, whatever the type
        // becomes.
        if (m_controlsOn && field.compare(u"VorgangsIDVorgangsart", Qt::CaseInsensitive) == 0)
            enableReminderGroup(true);
    });

    // The filter bar goes into the content layout first, so it sits above the splitter added at
    // the end of the constructor.
    createFilterBar();
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitterVorgang"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(createListArea());

    m_pages = new QTabWidget(m_splitter);
    m_pages->setObjectName(QStringLiteral("pageControlVorgang"));
    // Each tab scrolls on its own, so the list keeps its room on a small screen.
    auto scrolling = [](QWidget *page) {
        // The scroll area takes ownership of the page. Because it is resizable, the page follows
        // the area's width and scrolls only vertically when it is taller.
        auto *area = new QScrollArea;
        area->setObjectName(page->objectName() + QStringLiteral("Area"));
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(page);
        return area;
    };
    // The tab order matters elsewhere: showNewDocument selects index 0 and OpenVorgangsartikel
    // selects index 2. The line-item tab is not wrapped in a scroll area, so its grid stretches
    // with the tab.
    m_pages->addTab(scrolling(createVorgangsdatenTab()), QStringLiteral("Vorgangsdaten"));
    m_pages->addTab(scrolling(createKundendatenTab()), QStringLiteral("Kundendaten"));
    m_pages->addTab(createArtikeldatenTab(), QStringLiteral("Artikeldaten"));
    m_pages->setCurrentIndex(0);
    m_splitter->addWidget(m_pages);
    // The list takes what the window gains; the tabs keep the height the document's own data need
    // (the other tabs scroll when they need more), or the one the user last gave them.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // The tabs' natural height is the data group's hint plus the tab bar's hint plus 24 pixels of
    // frame. Example: a group hint of 400 and a tab bar of 28 give 452, which RememberedDetailSize
    // receives with the splitter.
    const int natural = m_grpVorgangsdaten->sizeHint().height() + m_pages->tabBar()->sizeHint().height() + 24;
    m_splitter->setSizes({1, RememberedDetailSize(m_splitter, natural)});
    RememberDetailSize(m_splitter);
    contentLayout()->addWidget(m_splitter, 1);
}

// Defined here, where DocumentWorkflow's full declaration is included, so that the unique_ptr can
// destroy it.
TframeVorgang::~TframeVorgang() = default;

void TframeVorgang::createFilterBar()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edSearch"));
    m_search->setClearButtonEnabled(true);
    auto *clear = new QPushButton(QStringLiteral("Filter aufheben"), this);
    clear->setObjectName(QStringLiteral("cmdClearFilter"));
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("comboVorgangsJahr"));
    // Keeps the year list at least 14 characters wide, whatever its entries are.
    m_years->setMinimumContentsLength(14);

    auto *bar = new QHBoxLayout;
    bar->addWidget(labelFor(QStringLiteral("Filtertext :"), m_search, this));
    bar->addWidget(m_search, 1);
    bar->addWidget(clear);
    bar->addSpacing(16);
    bar->addWidget(labelFor(QStringLiteral("Jahrgangsfilter :"), m_years, this));
    bar->addWidget(m_years);
    contentLayout()->addLayout(bar);

    // Every change of the text or of the year filters the list again; clearing
    // only empties the text, the year stays.
    connect(m_search, &QLineEdit::textChanged, this, &TframeVorgang::edSearchChange);
    // activated fires only when the user picks an entry, not when code calls setCurrentIndex.
    // fillYearList and liftFilterForNewDocument rely on this to change the year without filtering.
    // textChanged, by contrast, also fires on changes made by code.
    connect(m_years, &QComboBox::activated, this, &TframeVorgang::comboVorgangsJahrChange);
    connect(clear, &QPushButton::clicked, this, &TframeVorgang::cmdClearFilterClick);
}

QWidget *TframeVorgang::createListArea()
{
    auto *area = new QWidget(this);
    // Amount columns are right-aligned so that their digits line up.
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Each column is given as field, title and width, with an optional alignment.
    auto *grid = new DbGrid(&m_dm.tblVorgang,
                            {{QStringLiteral("VorgangsStatus"), QStringLiteral("Status"), 70},
                             {QStringLiteral("Vorgangsart"), QStringLiteral("Vorgangsart"), 130},
                             {QStringLiteral("Vorgangsnummer"), QStringLiteral("Vorgangsnummer"), 130},
                             {QStringLiteral("Vorgangsdatum"), QStringLiteral("Vorgangsdatum"), 100},
                             {QStringLiteral("VorgangsNettosumme"), QStringLiteral("Netto "), 90, right},
                             {QStringLiteral("VorgangsUSt"), QStringLiteral("USt "), 80, right},
                             {QStringLiteral("VorgangsBrutto"), QStringLiteral("Brutto "), 90, right},
                             {QStringLiteral("VorgangsUstFreiEU"), QStringLiteral("USt.-Frei (EU)"), 95},
                             {QStringLiteral("VorgangsUstFreiAusland"), QStringLiteral("USt.-Frei (Ausland)"), 120},
                             {QStringLiteral("VorgangsKdFirma"), QStringLiteral("Firma"), 200},
                             {QStringLiteral("VorgangsKdName"), QStringLiteral("Name"), 140}},
                            area);
    grid->setObjectName(QStringLiteral("dbgridVorgang"));
    // The edit test of a booked document speaks once.
    connect(grid, &DbGrid::rowDoubleClicked, this, reporting([this] { dbgridVorgangDblClick(); }));
    // A click on a column title sorts by it, the direction toggling whatever was sorted before.
    grid->setSortOnTitleClick(true);

    // The navigator's insert, delete, edit, post and cancel are the screen's own operations.
    auto *navigator = new DbNavigator(&m_dm.tblVorgang, area);
    navigator->setObjectName(QStringLiteral("dbnavVorgang"));
    // Cancel only leaves the editing state. Discarding the row's changes is left to the navigator
    // itself.
    navigator->setOperations({.insert = [this] { NewVorgang(); },
                              .remove = [this] { DeleteVorgang(); },
                              .edit = [this] { EditVorgang(); },
                              .post = [this] { SaveVorgang(); },
                              .cancelled = [this] { EnableVorgangControls(false); },
                              .refresh =
                                  [this] {
                                      RefreshVorgang();
                                  }});

    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    layout->addWidget(navigator);
    return area;
}

QWidget *TframeVorgang::createVorgangsdatenTab()
{
    // Created without a parent. It gets one when the constructor hands it to a scroll area.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabVorgangsdaten"));
    Dataset *vorgang = &m_dm.tblVorgang;

    m_grpVorgangsdaten = new QGroupBox(page);
    m_grpVorgangsdaten->setObjectName(QStringLiteral("grpVorgangsdaten"));
    QWidget *group = m_grpVorgangsdaten;
    // Stores the IDVorgangsart of the chosen row of tblVorgangsArt in VorgangsIDVorgangsart and
    // shows that row's Vorgangsart text.
    m_typeCombo = new DbLookupCombo(vorgang, QStringLiteral("VorgangsIDVorgangsart"), &m_dm.tblVorgangsArt,
                                    QStringLiteral("IDVorgangsart"), QStringLiteral("Vorgangsart"), group);
    m_typeCombo->setObjectName(QStringLiteral("lookupcomboVorgangsart"));
    auto *dateEdit = new DbDateEdit(vorgang, QStringLiteral("Vorgangsdatum"), group);
    dateEdit->setObjectName(QStringLiteral("datepickerVorgangsdatum"));
    auto *numberEdit = new DbEdit(vorgang, QStringLiteral("Vorgangsnummer"), group);
    numberEdit->setObjectName(QStringLiteral("dbedVorgangsnummer"));
    auto *createNumber = new QPushButton(QStringLiteral("Nr. erzeugen"), group);
    createNumber->setObjectName(QStringLiteral("cmdCreateVorgangsNr"));
    auto *paymentTerm = new DbEdit(vorgang, QStringLiteral("VorgangsZahlungsziel"), group);
    paymentTerm->setObjectName(QStringLiteral("dbedZahlungsziel"));
    auto *remark = new DbMemo(vorgang, QStringLiteral("VorgangsBemerkung"), group);
    remark->setObjectName(QStringLiteral("DBMemoBemerkung"));
    // A few lines show; more text scrolls.
    remark->setFixedHeight(remark->fontMetrics().lineSpacing() * 5 + 12);
    auto *exemptEU = new DbCheckBox(vorgang, QStringLiteral("VorgangsUstFreiEU"),
                                    QStringLiteral("Umsatzsteuerfreie Lieferung innerhalb der EU"), group);
    exemptEU->setObjectName(QStringLiteral("dbchkUstEU"));
    auto *exemptAbroad = new DbCheckBox(vorgang, QStringLiteral("VorgangsUstFreiAusland"),
                                        QStringLiteral("Umsatzsteuerfreie Lieferung ins Ausland"), group);
    exemptAbroad->setObjectName(QStringLiteral("dbchkUstAusland"));
    // The status stays bound to its field but is hidden. Its label is hidden too, further down,
    // through the layout.
    auto *status = new DbLookupCombo(vorgang, QStringLiteral("VorgangsIDStatus"), &m_dm.tblStatus,
                                     QStringLiteral("IDStatus"), QStringLiteral("Status"), group);
    status->setObjectName(QStringLiteral("LookupComboStatus"));
    status->hide();

    // Reminder details: only a reminder (type 5) may fill them.
    m_grpMahnung = new QGroupBox(QStringLiteral("Mahnverfahren"), group);
    m_grpMahnung->setObjectName(QStringLiteral("grpMahnung"));
    auto *reminderNumber = new DbEdit(vorgang, QStringLiteral("VorgangsMahnungsNr"), m_grpMahnung);
    reminderNumber->setObjectName(QStringLiteral("dbedMahnungsNr"));
    auto *reminderDate = new DbDateEdit(vorgang, QStringLiteral("VorgangsMahnungsdatum"), m_grpMahnung);
    reminderDate->setObjectName(QStringLiteral("datepickerMahnungsdatum"));
    auto *reminderTerm = new DbEdit(vorgang, QStringLiteral("VorgangsMahnfrist"), m_grpMahnung);
    reminderTerm->setObjectName(QStringLiteral("dbedMahnfrist"));
    auto *reminderFee = new DbEdit(vorgang, QStringLiteral("VorgangsMahngebuehr"), m_grpMahnung);
    reminderFee->setObjectName(QStringLiteral("dbedMahngebuehr"));
    auto *reminderText = new DbMemo(vorgang, QStringLiteral("VorgangsMahnungstext"), m_grpMahnung);
    reminderText->setObjectName(QStringLiteral("dbmemoMahungstext"));
    // Three visible lines plus the frame, by the same rule as the remark.
    reminderText->setFixedHeight(reminderText->fontMetrics().lineSpacing() * 3 + 12);
    auto *reminderLayout = new QGridLayout(m_grpMahnung);
    reminderLayout->addWidget(labelFor(QStringLiteral("Mahnungs-Nr."), reminderNumber, m_grpMahnung), 0, 0);
    reminderLayout->addWidget(reminderNumber, 0, 1);
    reminderLayout->addWidget(labelFor(QStringLiteral("Mahnungsdatum"), reminderDate, m_grpMahnung), 0, 2);
    reminderLayout->addWidget(reminderDate, 0, 3);
    reminderLayout->addWidget(labelFor(QStringLiteral("Mahnfrist (Tage)"), reminderTerm, m_grpMahnung), 1, 0);
    reminderLayout->addWidget(reminderTerm, 1, 1);
    reminderLayout->addWidget(labelFor(QStringLiteral("Mahngebühr"), reminderFee, m_grpMahnung), 1, 2);
    reminderLayout->addWidget(reminderFee, 1, 3);
    reminderLayout->addWidget(labelFor(QStringLiteral("Mahnungstext"), reminderText, m_grpMahnung), 2, 0, Qt::AlignTop);
    reminderLayout->addWidget(reminderText, 2, 1, 1, 3);

    // The totals are computed, never typed.
    m_grpVorgangsummen = new QGroupBox(group);
    m_grpVorgangsummen->setObjectName(QStringLiteral("grpVorgangsummen"));
    auto *sumLayout = new QGridLayout(m_grpVorgangsummen);
    // line++ places net, VAT and gross on rows 0, 1 and 2. Column 3 takes all spare width, which
    // keeps the amounts and the button on the left.
    int line = 0;
    for (const TotalField &total : totalFields(vorgang, QStringLiteral("dbed"), m_grpVorgangsummen)) {
        total.amount->setFixedWidth(120);
        sumLayout->addWidget(total.label, line, 0);
        sumLayout->addWidget(total.amount, line++, 1);
    }
    auto *recalc = new QPushButton(QStringLiteral("Vorgang neu berechnen"), m_grpVorgangsummen);
    recalc->setObjectName(QStringLiteral("cmdCalcNew"));
    sumLayout->addWidget(recalc, 0, 2, Qt::AlignTop);
    sumLayout->setColumnStretch(3, 1);

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(numberEdit, 1);
    numberRow->addWidget(createNumber);
    auto *layout = new QGridLayout(group);
    layout->addWidget(labelFor(QStringLiteral("Vorgangsart"), m_typeCombo, group), 0, 0);
    layout->addWidget(m_typeCombo, 0, 1);
    layout->addWidget(labelFor(QStringLiteral("Vorgangsdatum"), dateEdit, group), 1, 0);
    layout->addWidget(dateEdit, 1, 1);
    layout->addWidget(labelFor(QStringLiteral("Vorgangsnummer"), numberEdit, group), 2, 0);
    layout->addLayout(numberRow, 2, 1);
    layout->addWidget(labelFor(QStringLiteral("Zahlungsziel (Tage)"), paymentTerm, group), 3, 0);
    layout->addWidget(paymentTerm, 3, 1);
    layout->addWidget(labelFor(QStringLiteral("Bemerkung / Vortext"), remark, group), 4, 0, Qt::AlignTop);
    layout->addWidget(remark, 4, 1);
    layout->addWidget(exemptEU, 5, 1);
    layout->addWidget(exemptAbroad, 6, 1);
    layout->addWidget(labelFor(QStringLiteral("Status"), status, group), 7, 0);
    layout->addWidget(status, 7, 1);
    // Cell 7,0 holds the status label created on the line above, so the label is hidden along with
    // its combo and the row stays empty.
    layout->itemAtPosition(7, 0)->widget()->hide();
    // Beside the fields, the reminder group fills rows 0–4 of column 2 and the totals fill rows
    // 5–7.
    layout->addWidget(m_grpMahnung, 0, 2, 5, 1);
    layout->addWidget(m_grpVorgangsummen, 5, 2, 3, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);

    connect(createNumber, &QPushButton::clicked, this, reporting([this] { cmdCreateVorgangsNrClick(); }));
    connect(recalc, &QPushButton::clicked, this, reporting([this] { cmdCalcNewClick(); }));
    // Leaving the type or the date lets the workflow give the document a number if it has none
    // yet. A number that already exists stays.
    connect(m_typeCombo, &DbLookupCombo::exited, this, reporting([this] { lookupcomboVorgangsartExit(); }));
    connect(dateEdit, &DbEdit::exited, this, reporting([this] { datepickerVorgangsdatumExit(); }));
    // Leaving the reminder date runs the same check for a missing number as leaving the document
    // date.
    connect(reminderDate, &DbEdit::exited, this, reporting([this] { datepickerVorgangsdatumExit(); }));
    // Leaving an exemption box computes the document again with or without VAT.
    connect(exemptEU, &DbCheckBox::exited, this, reporting([this] { dbchkUstEUExit(); }));
    connect(exemptAbroad, &DbCheckBox::exited, this, reporting([this] { dbchkUstAuslandExit(); }));

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(m_grpVorgangsdaten);
    return page;
}

QWidget *TframeVorgang::createKundendatenTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabKundendaten"));
    Dataset *vorgang = &m_dm.tblVorgang;
    m_grpVorgangsKunden = new QGroupBox(page);
    m_grpVorgangsKunden->setObjectName(QStringLiteral("grpVorgangsKunden"));
    QWidget *group = m_grpVorgangsKunden;
    // The object name is "dbed" plus the field name, for example "dbedVorgangsKdFirma".
    auto edit = [&](const QString &field) {
        auto *control = new DbEdit(vorgang, field, group);
        control->setObjectName(QStringLiteral("dbed") + field);
        return control;
    };

    auto *choose = new QPushButton(QStringLiteral("Auswahl Kunde"), group);
    choose->setObjectName(QStringLiteral("cmdAuswahlKunde"));
    auto *salutation = new DbLookupCombo(vorgang, QStringLiteral("VorgangsKdAnrede"), &m_dm.tblAnrede,
                                         QStringLiteral("Anrede"), QStringLiteral("Anrede"), group);
    salutation->setObjectName(QStringLiteral("comboAnrede"));
    auto *address = new DbMemo(vorgang, QStringLiteral("VorgangsKdPostanschrift"), group);
    address->setObjectName(QStringLiteral("memoPostanschrift"));
    // Room for an address of six lines with the scroll bar below.
    address->setMinimumHeight(address->fontMetrics().lineSpacing() * 6 + 24);
    // Without wrapping, each address line stays one line on screen, and a long line is reached by
    // the horizontal scroll bar.
    address->setLineWrapMode(QPlainTextEdit::NoWrap);
    address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    address->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *makeAddress = new QPushButton(QStringLiteral("Postanschrift automatisch erzeugen"), group);
    makeAddress->setObjectName(QStringLiteral("cmdMachPostanschrift"));

    // Left: the customer's name and address; right: the ways to reach them and the free fields.
    auto *left = new QGridLayout;
    auto *right = new QGridLayout;
    // In a row of more than two controls the first gets stretch 0 and the rest stretch 1;
    // otherwise every control gets stretch 1. Example: country (stretch 0, at most 60 wide),
    // postcode (stretch 1, at most 80 wide), and city, which takes the rest. The first control is
    // the label's buddy.
    auto row = [&](QGridLayout *layout, int line, const QString &caption, std::initializer_list<QWidget *> controls) {
        auto *cells = new QHBoxLayout;
        for (QWidget *control : controls)
            cells->addWidget(control, control == *controls.begin() && controls.size() > 2 ? 0 : 1);
        layout->addWidget(labelFor(caption, *controls.begin(), group), line, 0);
        layout->addLayout(cells, line, 1);
    };
    left->addWidget(choose, 0, 1, Qt::AlignLeft);
    row(left, 1, QStringLiteral("Firma"), {edit(QStringLiteral("VorgangsKdFirma"))});
    row(left, 2, QStringLiteral("Abteilung"), {edit(QStringLiteral("VorgangsKdAbteilung"))});
    row(left, 3, QStringLiteral("Anrede"), {salutation});
    row(left, 4, QStringLiteral("Vorname / Name"),
        {edit(QStringLiteral("VorgangsKdVorname")), edit(QStringLiteral("VorgangsKdName"))});
    row(left, 5, QStringLiteral("Strasse / Hausnummer"), {edit(QStringLiteral("VorgangsKdStrasse"))});
    DbEdit *country = edit(QStringLiteral("VorgangsKdLand"));
    country->setMaximumWidth(60);
    DbEdit *postcode = edit(QStringLiteral("VorgangsKdPLZ"));
    postcode->setMaximumWidth(80);
    row(left, 6, QStringLiteral("Land / PLZ / Ort"), {country, postcode, edit(QStringLiteral("VorgangsKdOrt"))});
    row(left, 7, QStringLiteral("Postfach"), {edit(QStringLiteral("VorgangsKdPostfach"))});
    left->addWidget(labelFor(QStringLiteral("Postanschrift"), address, group), 8, 0, Qt::AlignTop);
    left->addWidget(address, 8, 1);
    left->addWidget(makeAddress, 9, 1, Qt::AlignLeft);
    // Only the address row grows with the tab. The rows above it keep their height.
    left->setRowStretch(8, 1);

    row(right, 0, QStringLiteral("Telefon"), {edit(QStringLiteral("VorgangsKdTelefon"))});
    row(right, 1, QStringLiteral("Fax"), {edit(QStringLiteral("VorgangsKdFax"))});
    row(right, 2, QStringLiteral("Email"), {edit(QStringLiteral("VorgangsKdEmail"))});
    row(right, 3, QStringLiteral("Internet"), {edit(QStringLiteral("VorgangsKdInternet"))});
    // Free fields 1 to 5 land on rows 4 to 8. For example, i = 5 gives row 8 and the field
    // "VorgangsKdFreifeld5", which leaves row 9 for the VAT ID.
    for (int i = 1; i <= 5; ++i)
        row(right, 3 + i, QStringLiteral("Freifeld %1").arg(i), {edit(QStringLiteral("VorgangsKdFreifeld%1").arg(i))});
    row(right, 9, QStringLiteral("UStID"), {edit(QStringLiteral("VorgangsKdUstID"))});
    row(right, 10, QStringLiteral("Leitweg-ID / Käuferreferenz"), {edit(QStringLiteral("VorgangsKdLeitwegID"))});
    // An empty stretching row below the last field keeps the right column packed at the top.
    right->setRowStretch(11, 1);

    auto *layout = new QHBoxLayout(group);
    layout->addLayout(left, 1);
    layout->addSpacing(12);
    layout->addLayout(right, 1);

    connect(choose, &QPushButton::clicked, this, reporting([this] { cmdAuswahlKundeClick(); }));
    connect(makeAddress, &QPushButton::clicked, this, reporting([this] { cmdMachPostanschriftClick(); }));

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(m_grpVorgangsKunden);
    return page;
}

QWidget *TframeVorgang::createArtikeldatenTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabArtikeldaten"));

    // The document's totals above its line items; computed, never typed.
    auto *totals = new QHBoxLayout;
    // The same three total fields of the document as on the data tab, named with the prefix
    // "dbedArtikel".
    for (const TotalField &total : totalFields(&m_dm.tblVorgang, QStringLiteral("dbedArtikel"), page)) {
        total.amount->setFixedWidth(120);
        totals->addWidget(total.label);
        totals->addWidget(total.amount);
        totals->addSpacing(12);
    }
    totals->addStretch(1);

    // A plain widget rather than a group box. It is enabled and disabled together with the groups
    // in EnableVorgangControls.
    m_grpVorgangsartikelliste = new QWidget(page);
    m_grpVorgangsartikelliste->setObjectName(QStringLiteral("grpVorgangsartikelliste"));
    auto *grid =
        new DbGrid(&m_dm.tblVorgangsArtikel, LineItemColumns(LineItemList::DocumentTab), m_grpVorgangsartikelliste);
    grid->setObjectName(QStringLiteral("dbgridVorgangsartikel"));
    connect(grid, &DbGrid::rowDoubleClicked, this, reporting([this] { dbgridVorgangsartikelDblClick(); }));
    grid->setSortOnTitleClick(true);

    // Holds only the button that opens the line-item screen. It is switched on and off with the
    // editing state.
    m_grpEditVorgangsartikel = new QGroupBox(m_grpVorgangsartikelliste);
    m_grpEditVorgangsartikel->setObjectName(QStringLiteral("grpEditVorgangsartikel"));
    QPushButton *open = addCentredButton(m_grpEditVorgangsartikel, QStringLiteral("cmdEditVorgangsartikel"),
                                         QStringLiteral("Vorgangsartikelliste bearbeiten"));
    connect(open, &QPushButton::clicked, this, reporting([this] { cmdEditVorgangsartikelClick(); }));

    auto *listLayout = new QVBoxLayout(m_grpVorgangsartikelliste);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(grid, 1);
    listLayout->addWidget(m_grpEditVorgangsartikel);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(totals);
    pageLayout->addWidget(m_grpVorgangsartikelliste, 1);
    return page;
}

void TframeVorgang::fillYearList()
{
    // Signals are blocked while the list is rebuilt, so clearing and refilling it triggers
    // nothing. Index 0 is simply the first entry that VorgangYearList returns.
    const QSignalBlocker quiet(m_years);
    m_years->clear();
    m_years->addItems(VorgangYearList(m_dm.today()));
    m_years->setCurrentIndex(0);
}

void TframeVorgang::applyFilterFromControls()
{
    // Removes the note left by liftFilterForNewDocument as soon as the user filters again.
    m_search->setPlaceholderText(QString());
    RunReportingErrors([this] {
        const QString text = m_search->text().trimmed();
        // An empty or blank search text becomes "*".
        ApplyVorgangFilter(text.isEmpty() ? QStringLiteral("*") : text, m_years->currentIndex());
    });
}

bool TframeVorgang::ApplyVorgangFilter(const QString &searchText, int yearIndex)
{
    QStringList years;
    // The year texts are read back from the combo, so yearIndex points into the same list the user
    // sees.
    for (int i = 0; i < m_years->count(); ++i)
        years.append(m_years->itemText(i));
    return ApplySearchFilter(m_dm.tblVorgang, VorgangFilter(searchText, yearIndex, years, m_dm.today()),
                             QStringLiteral("Es wurde kein Vorgang gefunden."));
}

void TframeVorgang::EnableVorgangControls(bool enabled)
{
    // Set before the controls change. The fieldChanged connection in the constructor reads this
    // flag.
    m_controlsOn = enabled;
    setControlsEnabled({m_grpVorgangsdaten, m_grpVorgangsKunden, m_grpVorgangsartikelliste, m_grpEditVorgangsartikel,
                        m_grpVorgangsummen},
                       enabled);
    // Runs after the groups are switched, so that the reminder group's narrower rule is applied
    // last.
    enableReminderGroup(enabled);
}

void TframeVorgang::enableReminderGroup(bool enabled)
{
    // Only a reminder has reminder details; the type is read while the screen is shown.
    const int typeId =
        isVisible()
            ? Tdm::ReadFieldValue(m_dm.tblVorgang, QStringLiteral("VorgangsIDVorgangsart"), ResultType::Integer).toInt()
            : 0;
    setControlsEnabled(m_grpMahnung, enabled && typeId == DocumentType::Reminder);
}

void TframeVorgang::RefreshVorgang()
{
    Dataset &vorgang = m_dm.tblVorgang;
    // The id is read before the refresh, because the refresh may move the current row.
    const QVariant id = Tdm::ReadFieldValue(vorgang, QStringLiteral("IDVorgang"), ResultType::Integer);
    vorgang.refresh();
    // The refresh kept the same document current, so there is nothing to find.
    if (vorgang.hasCurrentRow() && vorgang.value(QStringLiteral("IDVorgang")) == id)
        return;
    // If the document is not found outside the creation of a new one, or while no filter is set,
    // the current row stays wherever the refresh put it.
    if (!vorgang.locate(QStringLiteral("IDVorgang"), id) && m_creating && vorgang.isFiltered()) {
        // The filter hides the document just created: show all documents, so that the
        // new one stays the one being edited.
        liftFilterForNewDocument();
        vorgang.locate(QStringLiteral("IDVorgang"), id);
    }
}

void TframeVorgang::liftFilterForNewDocument()
{
    {
        // Blocked so that emptying the text does not filter again through textChanged. The filter
        // is switched off directly below instead.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    // Set from code, so activated does not fire and the list is not filtered by year.
    m_years->setCurrentIndex(0);
    m_dm.tblVorgang.setFiltered(false);
    m_dm.tblVorgang.setFilter(DatasetFilter());
    m_search->setPlaceholderText(QStringLiteral("Filter aufgehoben: der neue Vorgang wird angezeigt"));
}

void TframeVorgang::showNewDocument()
{
    // The first tab, and the type list open on the first type, ready to choose.
    m_pages->setCurrentIndex(0);
    if (!isVisible())
        return;
    m_typeCombo->setFocus(Qt::OtherFocusReason);
    m_typeCombo->showPopup();
    // When no type is chosen yet, the popup's first row is highlighted, so a single Enter picks
    // it.
    if (m_typeCombo->currentIndex() < 0 && m_typeCombo->count() > 0)
        m_typeCombo->view()->setCurrentIndex(m_typeCombo->model()->index(0, 0));
}

void TframeVorgang::OpenVorgangsartikel()
{
    Dataset &vorgang = m_dm.tblVorgang;
    // Line items need a stored document to belong to.
    if (!vorgang.hasCurrentRow() || !CanEditVorgang())
        return;
    // Index 2 is the line-item tab, as added in the constructor.
    m_pages->setCurrentIndex(2);
    // Only a document in browse state is put into edit. One already in edit or insert state is
    // left as it is.
    if (vorgang.state() == Dataset::State::Browse)
        vorgang.edit();
    EnableVorgangControls(true);
    // The line-item screen takes over from here.
    emit lineItemsRequested();
}

void TframeVorgang::ChooseKunde()
{
    Dataset &vorgang = m_dm.tblVorgang;
    // The chosen customer is written into the document being edited, and into no other.
    if (!vorgang.hasCurrentRow() || !CanEditVorgang())
        return;
    // Puts the document into edit, so the customer chosen on the other screen can be written into
    // it.
    if (vorgang.state() == Dataset::State::Browse)
        vorgang.edit();
    EnableVorgangControls(true);
    emit customerChoiceRequested();
}

void TframeVorgang::dbgridVorgangDblClick()
{
    // Goes through the workflow, which tests whether the document may be edited at all.
    EditVorgang();
}

void TframeVorgang::dbgridVorgangsartikelDblClick()
{
    OpenVorgangsartikel();
}

void TframeVorgang::cmdEditVorgangsartikelClick()
{
    OpenVorgangsartikel();
}

void TframeVorgang::dbchkUstEUExit()
{
    // cmdCalcNewClick does nothing unless the document is being edited, so leaving the box in
    // browse state leaves the totals untouched.
    cmdCalcNewClick();
}

void TframeVorgang::dbchkUstAuslandExit()
{
    cmdCalcNewClick();
}

void TframeVorgang::edSearchChange()
{
    applyFilterFromControls();
}

void TframeVorgang::comboVorgangsJahrChange()
{
    applyFilterFromControls();
}

void TframeVorgang::cmdClearFilterClick()
{
    // Only the text goes; the year stays. Emptying the text filters through its change.
    m_search->clear();
}

void TframeVorgang::lookupcomboVorgangsartExit()
{
    m_workflow->AssignNumberWhenMissing();
}

void TframeVorgang::datepickerVorgangsdatumExit()
{
    m_workflow->AssignNumberWhenMissing();
}

void TframeVorgang::cmdCreateVorgangsNrClick()
{
    // A new number replaces the present one.
    m_workflow->AssignNewNumber();
}

void TframeVorgang::cmdAuswahlKundeClick()
{
    ChooseKunde();
}

void TframeVorgang::cmdMachPostanschriftClick()
{
    // The address is made first. The document is then put into edit if it has a row and is not
    // already being edited, so the new address can be stored.
    MakeVorgangsPostanschrift(m_dm);
    if (m_dm.tblVorgang.hasCurrentRow() && !m_dm.tblVorgang.isEditing())
        m_dm.tblVorgang.edit();
}

void TframeVorgang::cmdCalcNewClick()
{
    // Outside editing there is nothing to store the new totals into, so no recalculation runs.
    if (!m_dm.tblVorgang.isEditing())
        return;
    // The document is recalculated from the id of the current row.
    RecalcVorgang(m_dm, Tdm::ReadFieldValue(m_dm.tblVorgang, QStringLiteral("IDVorgang"), ResultType::Integer).toInt());
}

void TframeVorgang::NewVorgang()
{
    // Set for the duration of the workflow's call. A refresh that runs during it lets
    // RefreshVorgang lift a filter that would hide the new document.
    m_creating = true;
    // The guard resets the flag on every way out, including an exception that RunReportingErrors
    // reports further up.
    const auto done = qScopeGuard([this] { m_creating = false; });
    m_workflow->NewVorgang();
}

bool TframeVorgang::CanEditVorgang()
{
    // The workflow decides whether the document may be edited. The screen only forwards the call,
    // as with the operations below.
    return m_workflow->CanEditVorgang();
}

void TframeVorgang::EditVorgang()
{
    m_workflow->EditVorgang();
}

void TframeVorgang::SaveVorgang()
{
    m_workflow->SaveVorgang();
}

void TframeVorgang::DeleteVorgang()
{
    m_workflow->DeleteVorgang();
}

void TframeVorgang::BookVorgang()
{
    m_workflow->BookVorgang();
}

void TframeVorgang::UnbookVorgang()
{
    m_workflow->UnbookVorgang();
}

void TframeVorgang::CarryForwardVorgang()
{
    // The new document is shown like a new one, also when the search would hide it.
    m_creating = true;
    // Reset on every way out, as in NewVorgang.
    const auto done = qScopeGuard([this] { m_creating = false; });
    m_workflow->CarryForwardVorgang();
}

int TframeVorgang::SelectTargetVorgangsart(int selected)
{
    // Without a chooser the result is 0, whatever was preselected.
    return m_chooser ? m_chooser->choose(selected) : 0;
}
