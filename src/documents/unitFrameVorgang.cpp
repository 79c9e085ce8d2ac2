#include "unitFrameVorgang.h"

#include "DocumentWorkflow.h"
#include "datastore/ErrorReporting.h"
#include "datastore/Tdm.h"
#include "unitSelectVorgangsart.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"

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

void TframeVorgang::EnableVorgangControls(bool enabled)
{
    // The detail tabs come with the documents screen's own build-out.
    Q_UNUSED(enabled);
}

void TframeVorgang::RefreshVorgang()
{
    m_dm.tblVorgang.refresh();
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
