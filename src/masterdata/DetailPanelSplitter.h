#pragma once

#include <QSplitter>

// The vertical splitter of a master-data screen: the list on top, the panel with
// the detail fields below. The list takes whatever height the panel leaves. While
// the panel is fixed (the screen serves as a chooser) the handle is hidden and
// cannot be dragged, whatever the splitter itself decides about its handles.
class DetailPanelSplitter : public QSplitter
{
    Q_OBJECT
public:
    DetailPanelSplitter(QWidget *list, QWidget *panel, QWidget *parent = nullptr);

    // Gives the panel this height and the list the rest.
    void setPanelHeight(int height);
    // Fixes the panel to height and hides the handle (true), or frees the panel
    // again at height and shows the handle (false).
    void setPanelFixed(bool fixed, int height);
    bool isPanelFixed() const { return m_fixed; }

protected:
    QSplitterHandle *createHandle() override;

private:
    QWidget *m_panel;
    bool m_fixed = false;
};
