#include "unitFrameVorgang.h"

#include "datastore/Tdm.h"

#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"
#include <QVBoxLayout>

TframeVorgang::TframeVorgang(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameVorgang"), QStringLiteral("Vorgänge"), parent)
    , m_dm(dm)
{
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
    auto *navigator = new DbNavigator(&dm.tblVorgang, this);
    navigator->setObjectName(QStringLiteral("dbnavVorgang"));
    contentLayout()->addWidget(grid, 1);
    contentLayout()->addWidget(navigator);
}

void TframeVorgang::EnableVorgangControls(bool enabled)
{
    // The detail tabs come with the documents screen's own build-out.
    Q_UNUSED(enabled);
}
