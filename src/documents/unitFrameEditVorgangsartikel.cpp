#include "unitFrameEditVorgangsartikel.h"

#include "datastore/Tdm.h"

#include <QVBoxLayout>

TframeEditVorgangsartikel::TframeEditVorgangsartikel(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameEditVorgangsartikel"), QStringLiteral("Vorgangsartikel"), parent)
    , m_dm(dm)
{
    contentLayout()->addStretch();
}

void TframeEditVorgangsartikel::EnablePositionControls(bool enabled)
{
    // The line-item fields come with this screen's own build-out.
    Q_UNUSED(enabled);
}

void TframeEditVorgangsartikel::UpdateVorgangsartikelHeader() {}
void TframeEditVorgangsartikel::NewPosition() {}
void TframeEditVorgangsartikel::EditPosition() {}
void TframeEditVorgangsartikel::SavePosition() {}
void TframeEditVorgangsartikel::DeletePosition() {}
void TframeEditVorgangsartikel::BackToVorgangsliste() {}
void TframeEditVorgangsartikel::focusQuantity() {}
