#pragma once

#include "widgets/ScreenFrame.h"

class TframeVorgang;
class Tdm;

// The customers screen.
class TframeKunden : public ScreenFrame
{
    Q_OBJECT
public:
    TframeKunden(Tdm &dm, QWidget *parent = nullptr);

    // Browse state (false) or editing one row (true).
    void EnableKundenControls(bool enabled);
    // The screen serves as the chooser for the document being edited.
    // The screen that takes the chosen row over.
    void setDocumentScreen(TframeVorgang *documents) { m_documents = documents; }

    void NewKunde();
    void EditKunde();
    void SaveKunde();
    void DeleteKunde();

    bool takeMode() const { return m_takeMode; }
    void SetTakeKundeMode(bool on);

private:
    Tdm &m_dm;
    TframeVorgang *m_documents = nullptr;
    bool m_takeMode = false;
};
