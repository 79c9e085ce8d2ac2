#include "DetailPanelSplitter.h"

#include "widgets/SplitterMemory.h"

#include <algorithm>

namespace {

// QSplitter shows and hides its handles itself after every layout change; this one
// stays hidden while its splitter's panel is fixed.
class PanelHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

    void setVisible(bool visible) override
    {
        const auto *owner = qobject_cast<const DetailPanelSplitter *>(splitter());
        QSplitterHandle::setVisible(visible && !(owner && owner->isPanelFixed()));
    }
};

} // namespace

DetailPanelSplitter::DetailPanelSplitter(const QString &name, QWidget *list, QWidget *panel, QWidget *parent)
    : QSplitter(Qt::Vertical, parent)
    , m_panel(panel)
    , m_naturalHeight(panel->sizeHint().height())
{
    setObjectName(name);
    setChildrenCollapsible(false);
    addWidget(list);
    addWidget(panel);
    // The list takes what the window gains; the panel keeps its height.
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
    RememberDetailSize(this);
    setPanelHeight(panelHeight());
}

int DetailPanelSplitter::panelHeight() const
{
    return RememberedDetailSize(this, m_naturalHeight);
}

QSplitterHandle *DetailPanelSplitter::createHandle()
{
    return new PanelHandle(orientation(), this);
}

void DetailPanelSplitter::setPanelHeight(int height)
{
    const int handle = handleWidth() > 0 && count() > 1 && !QSplitter::handle(1)->isHidden() ? handleWidth() : 0;
    setSizes({std::max(this->height() - height - handle, 1), height});
}

void DetailPanelSplitter::setPanelFixed(bool fixed, int height)
{
    m_fixed = fixed;
    QSplitter::handle(1)->setVisible(!fixed);
    if (fixed) {
        m_panel->setFixedHeight(height);
    } else {
        m_panel->setMinimumHeight(0);
        m_panel->setMaximumHeight(QWIDGETSIZE_MAX);
        height = panelHeight();
    }
    setPanelHeight(height);
}
