#pragma once

#include <QSplitter>

// The vertical splitter of a master-data screen: the list on top, the panel with
// the detail fields below. The panel has the height it needs, or the one the user
// last gave it (remembered from one run to the next); the list takes the rest.
// While the panel is fixed (the screen serves as a chooser) the handle is hidden
// and cannot be dragged, whatever the splitter itself decides about its handles.
class DetailPanelSplitter : public QSplitter
{
    Q_OBJECT
public:
    // The splitter's name keys the remembered height.
    DetailPanelSplitter(const QString &name, QWidget *list, QWidget *panel, QWidget *parent = nullptr);

    // The height the panel has outside a choice: the user's, else what its fields need.
    int panelHeight() const;

    // Gives the panel this height and the list the rest.
    void setPanelHeight(int height);
    // Fixes the panel to height and hides the handle (true), or frees the panel
    // again at its own height and shows the handle (false).
    void setPanelFixed(bool fixed, int height = 0);
    bool isPanelFixed() const { return m_fixed; }

protected:
    QSplitterHandle *createHandle() override;

private:
    QWidget *m_panel;
    int m_naturalHeight;
    bool m_fixed = false;
};
