#pragma once

#include "widgets/ScreenFrame.h"

class Tdm;

// The documents screen: the list of all documents.
class TframeVorgang : public ScreenFrame
{
    Q_OBJECT
public:
    TframeVorgang(Tdm &dm, QWidget *parent = nullptr);

    // Browse state (false) or editing one row (true).
    void EnableVorgangControls(bool enabled);

private:
    Tdm &m_dm;
};
