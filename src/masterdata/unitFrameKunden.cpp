#include "unitFrameKunden.h"

#include "datastore/Tdm.h"

#include <QVBoxLayout>

TframeKunden::TframeKunden(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameKunden"), QStringLiteral("Kunden"), parent)
    , m_dm(dm)
{
    // Moving to another row leaves the editing state.
    connect(&dm.tblKunden, &Dataset::afterScroll, this, [this] { EnableKundenControls(false); });
    contentLayout()->addStretch();
}

void TframeKunden::EnableKundenControls(bool enabled)
{
    // The detail fields come with the customer list; until then there is nothing to enable.
    Q_UNUSED(enabled);
}

void TframeKunden::SetTakeKundeMode(bool on)
{
    // The chooser's own controls come with this screen's build-out; the flag
    // already decides which action group the main window shows.
    m_takeMode = on;
}

void TframeKunden::NewKunde() {}
void TframeKunden::EditKunde() {}
void TframeKunden::SaveKunde() {}
void TframeKunden::DeleteKunde() {}
