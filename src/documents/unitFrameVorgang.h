#pragma once

#include "widgets/ScreenFrame.h"

#include <memory>

class DocumentWorkflow;
class Tdm;
class TfrmSelectVorgangsart;

// The documents screen: the list of all documents and the operations that
// move a document through its life.
class TframeVorgang : public ScreenFrame
{
    Q_OBJECT
public:
    TframeVorgang(Tdm &dm, QWidget *parent = nullptr);
    ~TframeVorgang() override;

    // The window that asks for the target type of a carry-forward.
    void setTypeChooser(TfrmSelectVorgangsart *chooser) { m_chooser = chooser; }

    // Browse state (false) or editing one row (true).
    void EnableVorgangControls(bool enabled);
    // Re-reads the list and stands on the current document again.
    void RefreshVorgang();

    void NewVorgang();
    bool CanEditVorgang();
    void EditVorgang();
    void SaveVorgang();
    void DeleteVorgang();
    void BookVorgang();
    void UnbookVorgang();
    void CarryForwardVorgang();
    int SelectTargetVorgangsart(int selected);

private:
    Tdm &m_dm;
    TfrmSelectVorgangsart *m_chooser = nullptr;
    std::unique_ptr<DocumentWorkflow> m_workflow;
};
