#pragma once

#include "widgets/ScreenFrame.h"

class TframeEditVorgangsartikel;
class Tdm;

// The articles screen.
class TframeArtikel : public ScreenFrame
{
    Q_OBJECT
public:
    TframeArtikel(Tdm &dm, QWidget *parent = nullptr);

    // Browse state (false) or editing one row (true).
    void EnableArtikelControls(bool enabled);
    // The screen serves as the chooser for the line item being edited.
    // The screen that takes the chosen row over.
    void setLineItemScreen(TframeEditVorgangsartikel *lineItems) { m_lineItems = lineItems; }

    void NewArtikel();
    void EditArtikel();
    void SaveArtikel();
    void DeleteArtikel();

    bool takeMode() const { return m_takeMode; }
    void SetTakeArtikelMode(bool on);

private:
    Tdm &m_dm;
    TframeEditVorgangsartikel *m_lineItems = nullptr;
    bool m_takeMode = false;
};
