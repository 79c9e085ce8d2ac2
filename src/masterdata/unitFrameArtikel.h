#pragma once

#include "MasterDataTakeOver.h"
#include "widgets/ScreenFrame.h"

class DbGrid;
class DetailPanelSplitter;
class DbNavigator;
class QGroupBox;
class QLineEdit;
class Tdm;
enum class NavigatorButton;

// The articles screen: the list of all articles with search and sorting, the
// detail area of one article below it, and the chooser that copies an article
// into the line item being edited.
class TframeArtikel : public ScreenFrame
{
    Q_OBJECT
public:
    TframeArtikel(Tdm &dm, QWidget *parent = nullptr);

    // Height of the lower panel while the details show: what they need, or what the user gave them.
    int detailPanelHeight() const;

    // Browse state (false) or editing one row (true).
    void EnableArtikelControls(bool enabled);

    void NewArtikel();
    void EditArtikel();
    // Stores the article being edited, with the default VAT key when it has none.
    void SaveArtikel();
    void DeleteArtikel();
    // Filters the list by a search text; true when a filter is in force and the list is not empty.
    bool ApplyArtikelFilter(const QString &searchText);

    // The screen serves as the chooser for the line item being edited, which it
    // notes as the one to write into.
    bool takeMode() const { return m_takeMode; }
    void SetTakeArtikelMode(bool on);

    QLineEdit *searchEdit() const { return m_search; }

signals:
    // Entering or leaving take-over mode: the articles' action group shows only outside it.
    void takeModeChanged(bool on);
    // The choice is over: the line item it was made for is to be shown again.
    void articleTakenOver();

private:
    void createFilterBar();
    QWidget *createList();
    QWidget *createPanel();
    void createDetailFields();

    void dbgridArtikelDblClick();
    void cmdTakeArtikelClick();
    void edSearchChange();
    void cmdClearFilterClick();

    Tdm &m_dm;
    bool m_takeMode = false;
    TakeOverTarget m_takeTarget;

    QLineEdit *m_search = nullptr;
    DetailPanelSplitter *m_splitter = nullptr;
    DbGrid *m_grid = nullptr;
    DbNavigator *m_navigator = nullptr;
    QWidget *m_panel = nullptr;
    QGroupBox *m_details = nullptr;
    QGroupBox *m_takeGroup = nullptr;
    QLineEdit *m_artikelnummer = nullptr;
};
