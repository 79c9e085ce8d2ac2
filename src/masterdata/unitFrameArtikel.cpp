#include "unitFrameArtikel.h"

#include "datastore/Tdm.h"

#include <QVBoxLayout>

TframeArtikel::TframeArtikel(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameArtikel"), QStringLiteral("Artikel"), parent)
    , m_dm(dm)
{
    // Moving to another row leaves the editing state.
    connect(&dm.tblArtikel, &Dataset::afterScroll, this, [this] { EnableArtikelControls(false); });
    contentLayout()->addStretch();
}

void TframeArtikel::EnableArtikelControls(bool enabled)
{
    // The detail area comes with the article list; until then there is nothing to enable.
    Q_UNUSED(enabled);
}

void TframeArtikel::SetTakeArtikelMode(bool on)
{
    // The chooser's own controls come with this screen's build-out; the flag
    // already decides which action group the main window shows.
    m_takeMode = on;
}

void TframeArtikel::NewArtikel() {}
void TframeArtikel::EditArtikel() {}
void TframeArtikel::SaveArtikel() {}
void TframeArtikel::DeleteArtikel() {}
