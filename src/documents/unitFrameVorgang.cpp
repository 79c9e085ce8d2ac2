#include "unitFrameVorgang.h"

#include "DocumentWorkflow.h"
#include "VorgangFilter.h"
#include "datastore/ErrorReporting.h"
#include "datastore/Tdm.h"
#include "support/DialogService.h"
#include "unitFrameEditVorgangsartikel.h"
#include "unitSelectVorgangsart.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QVBoxLayout>

TframeVorgang::TframeVorgang(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameVorgang"), QStringLiteral("Vorgänge"), parent)
    , m_dm(dm)
{
    DocumentScreenHooks hooks;
    hooks.enableControls = [this](bool enabled) {
        EnableVorgangControls(enabled);
    };
    hooks.refreshList = [this] {
        RefreshVorgang();
    };
    hooks.refreshOpenItems = [this] {
        m_dm.tblOP.refresh();
    };
    hooks.selectTargetType = [this](int selected) {
        return SelectTargetVorgangsart(selected);
    };
    m_workflow = std::make_unique<DocumentWorkflow>(dm, std::move(hooks));

    // A full recalculation leaves the document open for editing; saving closes it again.
    connect(&dm, &Tdm::vorgangRecalculated, this, [this] { EnableVorgangControls(true); });
    // Moving to another row leaves the editing state.
    connect(&dm.tblVorgang, &Dataset::afterScroll, this, [this] { EnableVorgangControls(false); });

    createFilterBar();

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    auto *grid = new DbGrid(&dm.tblVorgang,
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
                            this);
    grid->setObjectName(QStringLiteral("dbgridVorgang"));
    connect(grid, &DbGrid::rowDoubleClicked, this, [this] { RunReportingErrors([this] { EditVorgang(); }); });
    // A click on a column title sorts by it, the direction toggling whatever was sorted before.
    connect(grid, &DbGrid::titleClicked, this, [this](const QString &field) {
        RunReportingErrors([this, field] {
            m_dm.tblVorgang.setSortText(SortList::toggledText(m_dm.tblVorgang.sort().toText(), field));
        });
    });

    // The navigator's insert, delete, edit, post and cancel are the screen's own operations.
    auto *navigator = new DbNavigator(&dm.tblVorgang, this);
    navigator->setObjectName(QStringLiteral("dbnavVorgang"));
    navigator->setBeforeAction([this](NavigatorButton button) {
        std::function<void()> operation;
        switch (button) {
        case NavigatorButton::Insert:
            operation = [this] {
                NewVorgang();
            };
            break;
        case NavigatorButton::Edit:
            operation = [this] {
                EditVorgang();
            };
            break;
        case NavigatorButton::Post:
            operation = [this] {
                SaveVorgang();
            };
            break;
        case NavigatorButton::Delete:
            operation = [this] {
                DeleteVorgang();
            };
            break;
        case NavigatorButton::Cancel:
            operation = [this] {
                m_dm.tblVorgang.cancel();
                EnableVorgangControls(false);
            };
            break;
        default:
            return false;
        }
        RunReportingErrors(operation);
        return true;
    });
    contentLayout()->addWidget(grid, 1);
    contentLayout()->addWidget(navigator);
}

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
    m_years->setMinimumContentsLength(14);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Filtertext :"), this));
    bar->addWidget(m_search, 1);
    bar->addWidget(clear);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Jahrgangsfilter :"), this));
    bar->addWidget(m_years);
    contentLayout()->addLayout(bar);

    // Every change of the text or of the year filters the list again; clearing
    // only empties the text, the year stays.
    connect(m_search, &QLineEdit::textChanged, this, [this] { applyFilterFromControls(); });
    connect(m_years, &QComboBox::activated, this, [this] { applyFilterFromControls(); });
    connect(clear, &QPushButton::clicked, m_search, &QLineEdit::clear);
}

void TframeVorgang::fillYearList()
{
    const QSignalBlocker quiet(m_years);
    m_years->clear();
    m_years->addItems(VorgangYearList(m_dm.today()));
    m_years->setCurrentIndex(0);
}

void TframeVorgang::applyFilterFromControls()
{
    RunReportingErrors([this] {
        const QString text = m_search->text().trimmed();
        ApplyVorgangFilter(text.isEmpty() ? QStringLiteral("*") : text, m_years->currentIndex());
    });
}

bool TframeVorgang::ApplyVorgangFilter(const QString &searchText, int yearIndex)
{
    QStringList years;
    for (int i = 0; i < m_years->count(); ++i)
        years.append(m_years->itemText(i));
    Dataset &vorgang = m_dm.tblVorgang;
    const std::optional<DatasetFilter> filter = VorgangFilter(searchText, yearIndex, years, m_dm.today());
    if (!filter) {
        vorgang.setFilter(DatasetFilter());
        vorgang.setFiltered(false);
        return false;
    }
    vorgang.setFilter(*filter);
    vorgang.setFiltered(true);
    if (vorgang.isEmpty()) {
        dialogs().showMessage(QStringLiteral("Es wurde kein Vorgang gefunden."));
        return false;
    }
    return true;
}

void TframeVorgang::EnableVorgangControls(bool enabled)
{
    // The detail tabs come with the documents screen's own build-out.
    Q_UNUSED(enabled);
}

void TframeVorgang::RefreshVorgang()
{
    m_dm.tblVorgang.refresh();
}

void TframeVorgang::OpenVorgangsartikel()
{
    Dataset &vorgang = m_dm.tblVorgang;
    // Line items need a stored document to belong to.
    if (!vorgang.hasCurrentRow() || !CanEditVorgang())
        return;
    if (vorgang.state() == Dataset::State::Browse)
        vorgang.edit();
    EnableVorgangControls(true);
    if (m_lineItems) {
        m_lineItems->UpdateVorgangsartikelHeader();
        showScreen(m_lineItems, true);
    }
}

void TframeVorgang::NewVorgang()
{
    m_workflow->NewVorgang();
}

bool TframeVorgang::CanEditVorgang()
{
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
    m_workflow->CarryForwardVorgang();
}

int TframeVorgang::SelectTargetVorgangsart(int selected)
{
    return m_chooser ? m_chooser->choose(selected) : 0;
}
