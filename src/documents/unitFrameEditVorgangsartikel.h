#pragma once

#include "widgets/ScreenFrame.h"

class DbEdit;
class DbGrid;
class DbNavigator;
class QGroupBox;
class QPushButton;
class QSplitter;
class Tdm;

// The line-item screen: adds, edits and removes the line items of the document that is being
// edited on the documents screen, and keeps each line's amounts current while the user types.
class TframeEditVorgangsartikel : public ScreenFrame
{
    Q_OBJECT
public:
    TframeEditVorgangsartikel(Tdm &dm, QWidget *parent = nullptr);

    // Browse state (false) or editing one row (true). The way back to the documents is open only
    // while no line item is being edited.
    void EnablePositionControls(bool enabled);

    // Names the current document in the header.
    void UpdateVorgangsartikelHeader();
    // Adds a line item behind the highest position, dated today, stored at once and opened for editing.
    void NewPosition();
    void EditPosition();
    // Computes the current line item's amounts and stores it.
    void SavePosition();
    // Removes the current line item after asking; one that was never stored is just discarded.
    void DeletePosition();
    // Stores the line item, writes the document's totals (without the reminder fee) and shows the documents.
    void BackToVorgangsliste();
    // The amounts of the current line item and the totals of the document.
    void CalcPosition();
    void CalcVorgangSummen();
    // Puts the focus into the quantity with its text selected, after an article was taken over.
    void focusQuantity();

signals:
    // An article is to be chosen for the line item being edited.
    void articleChoiceRequested();
    // The documents screen is to be shown again.
    void backToDocumentsRequested();

private:
    void createList();
    void createDetails();
    void createBackButton();
    // Leaving an amount field or a VAT list brings the line's amounts up to date.
    void amountFieldLeft();
    void edArtMengeExit();
    void edArtEPExit();
    void comboUSTExit();
    void cmdAuswahlArtikelClick();
    void cmdBackToVorgangClick();
    void dbgridEditVorgangsartikelDblClick();

    Tdm &m_dm;

    QSplitter *m_splitter = nullptr;
    QGroupBox *m_listGroup = nullptr;
    QGroupBox *m_detailGroup = nullptr;
    QGroupBox *m_backGroup = nullptr;
    DbGrid *m_grid = nullptr;
    DbNavigator *m_navigator = nullptr;
    DbEdit *m_posNr = nullptr;
    DbEdit *m_menge = nullptr;
    QPushButton *m_back = nullptr;
    // The program itself is moving the focus (controls being enabled or disabled); a field left
    // that way was not left by the user.
    bool m_switchingControls = false;
};
