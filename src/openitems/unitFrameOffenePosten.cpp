#include "unitFrameOffenePosten.h"

#include "datastore/Tdm.h"

#include <QVBoxLayout>

TframeOffenePosten::TframeOffenePosten(Tdm &dm, QWidget *parent)
    : ScreenFrame(QStringLiteral("frameOffenePosten"), QStringLiteral("Offene Posten"), parent)
    , m_dm(dm)
{
    contentLayout()->addStretch();
}

void TframeOffenePosten::EnableZahlungControls(bool enabled)
{
    // The payment fields come with the open-items screen.
    Q_UNUSED(enabled);
}
