#pragma once

#include "MasterDataTakeOver.h"
#include "widgets/ScreenFrame.h"

#include <functional>

class DbGrid;
class DetailPanelSplitter;
class DbNavigator;
class QGroupBox;
class QLineEdit;
class QPushButton;
class Tdm;
enum class NavigatorButton;

// The customers screen: the list of all customers with search and sorting, the
// detail fields of one customer below it, and the chooser that copies a customer
// into the document being edited.
class TframeKunden : public ScreenFrame
{
    Q_OBJECT
public:
    TframeKunden(Tdm &dm, QWidget *parent = nullptr);

    // Height of the lower panel while the details show: what they need, or what the user gave them.
    int detailPanelHeight() const;

    // Browse state (false) or editing one row (true).
    void EnableKundenControls(bool enabled);

    void NewKunde();
    void EditKunde();
    // Stores the customer; an empty postal address is generated, a filled one stays.
    void SaveKunde();
    void DeleteKunde();
    // Adds customers from a CSV file the user chooses, all of them or none.
    void ImportKundenCsv();
    // Chooses the CSV file for the import; "" when the user cancelled.
    void setCsvFileChooser(std::function<QString()> chooser) { m_chooseCsvFile = std::move(chooser); }
    // Filters the list by a search text; true when a filter is in force and the list is not empty.
    bool ApplyKundenFilter(const QString &searchText);

    // The screen serves as the chooser for the document being edited, which it
    // notes as the one to write into.
    bool takeMode() const { return m_takeMode; }
    void SetTakeKundeMode(bool on);

    QLineEdit *searchEdit() const { return m_search; }

signals:
    // Entering or leaving take-over mode: the customers' action group shows only outside it.
    void takeModeChanged(bool on);
    // The choice is over: the document it was made for is to be shown again.
    void customerTakenOver();

private:
    void createFilterBar();
    QWidget *createList();
    QWidget *createPanel();
    void createDetailFields();

    void dbgridKundenDblClick();
    void cmdMachPostanschriftClick();
    void cmdTakeKundeClick();
    void edSearchChange();
    void cmdClearFilterClick();

    Tdm &m_dm;
    bool m_takeMode = false;
    std::function<QString()> m_chooseCsvFile;
    TakeOverTarget m_takeTarget;

    QLineEdit *m_search = nullptr;
    DetailPanelSplitter *m_splitter = nullptr;
    DbGrid *m_grid = nullptr;
    DbNavigator *m_navigator = nullptr;
    QWidget *m_panel = nullptr;
    QGroupBox *m_details = nullptr;
    QGroupBox *m_takeGroup = nullptr;
    QLineEdit *m_firma = nullptr;
};
