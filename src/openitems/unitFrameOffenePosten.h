#pragma once

#include "widgets/ScreenFrame.h"

class Tdm;

// The open-items screen: booked invoices and their payments.
class TframeOffenePosten : public ScreenFrame
{
    Q_OBJECT
public:
    TframeOffenePosten(Tdm &dm, QWidget *parent = nullptr);

    // Browse state (false) or editing one row (true).
    void EnableZahlungControls(bool enabled);

private:
    Tdm &m_dm;
};
