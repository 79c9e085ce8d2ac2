#pragma once

#include "widgets/ScreenFrame.h"

class Tdm;

// The line-item screen of the current document.
class TframeEditVorgangsartikel : public ScreenFrame
{
    Q_OBJECT
public:
    TframeEditVorgangsartikel(Tdm &dm, QWidget *parent = nullptr);

    // Browse state (false) or editing one row (true).
    void EnablePositionControls(bool enabled);

private:
    Tdm &m_dm;
};
