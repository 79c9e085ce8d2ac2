#pragma once

#include "widgets/ScreenFrame.h"

#include <memory>

class DbGrid;
class DbLookupCombo;
class DocumentWorkflow;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSplitter;
class QTabWidget;
class Tdm;
class TfrmSelectVorgangsart;

// The documents screen: the list of all documents with its search and year
// filter, the three tabs of the current document, and the operations that move
// a document through its life.
class TframeVorgang : public ScreenFrame
{
    Q_OBJECT
public:
    TframeVorgang(Tdm &dm, QWidget *parent = nullptr);
    ~TframeVorgang() override;

    // The window that asks for the target type of a carry-forward.
    void setTypeChooser(TfrmSelectVorgangsart *chooser) { m_chooser = chooser; }

    // Browse state (false) or editing one document (true): the detail controls
    // follow, the reminder group only for reminders.
    void EnableVorgangControls(bool enabled);
    // Re-reads the list and stands on the current document again.
    void RefreshVorgang();
    // Opens the line-item screen of the current document, when it may be edited.
    void OpenVorgangsartikel();
    // Opens the customers screen as the chooser of the current document's customer, when it may be edited.
    void ChooseKunde();
    // Filters the list by a search text and the entry of the year list; true
    // when a filter is in force and the list is not empty.
    bool ApplyVorgangFilter(const QString &searchText, int yearIndex);
    // Fills the year list for the current day, "Alle Vorgänge" selected.
    void fillYearList();
    QLineEdit *searchEdit() const { return m_search; }
    QComboBox *yearList() const { return m_years; }
    QTabWidget *pageControl() const { return m_pages; }

    void NewVorgang();
    bool CanEditVorgang();
    void EditVorgang();
    void SaveVorgang();
    void DeleteVorgang();
    void BookVorgang();
    void UnbookVorgang();
    void CarryForwardVorgang();
    int SelectTargetVorgangsart(int selected);

signals:
    // The line items of the current document are to be edited on their screen.
    void lineItemsRequested();
    // A customer is to be chosen for the current document, which is in edit.
    void customerChoiceRequested();
    // A document's status changed (booked, booking undone, carried forward): the open items follow.
    void openItemsChanged();

private:
    void createFilterBar();
    QWidget *createListArea();
    QWidget *createVorgangsdatenTab();
    QWidget *createKundendatenTab();
    QWidget *createArtikeldatenTab();
    void applyFilterFromControls();
    void enableReminderGroup(bool enabled);
    void liftFilterForNewDocument();
    void showNewDocument();

    // Handlers of the screen's own controls.
    void dbgridVorgangDblClick();
    void dbgridVorgangsartikelDblClick();
    void cmdEditVorgangsartikelClick();
    void dbchkUstEUExit();
    void dbchkUstAuslandExit();
    void edSearchChange();
    void comboVorgangsJahrChange();
    void cmdClearFilterClick();
    void cmdCreateVorgangsNrClick();
    void cmdAuswahlKundeClick();
    void cmdMachPostanschriftClick();
    void cmdCalcNewClick();
    void lookupcomboVorgangsartExit();
    void datepickerVorgangsdatumExit();

    Tdm &m_dm;
    QLineEdit *m_search = nullptr;
    QComboBox *m_years = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabWidget *m_pages = nullptr;
    QGroupBox *m_grpVorgangsdaten = nullptr;
    QGroupBox *m_grpMahnung = nullptr;
    QGroupBox *m_grpVorgangsummen = nullptr;
    QGroupBox *m_grpVorgangsKunden = nullptr;
    QWidget *m_grpVorgangsartikelliste = nullptr;
    QGroupBox *m_grpEditVorgangsartikel = nullptr;
    DbLookupCombo *m_typeCombo = nullptr;
    TfrmSelectVorgangsart *m_chooser = nullptr;
    std::unique_ptr<DocumentWorkflow> m_workflow;
    bool m_controlsOn = false; // the detail controls are open for editing
    bool m_creating = false;   // a new document is being created and must stay the current one
};
