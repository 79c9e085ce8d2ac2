/*
 * Builds a screen as a margin-free vertical stack: the header band on top, then a padded content
 * layout with stretch 1 that takes the remaining height.
 */
#include "ScreenFrame.h"

#include "HeaderBand.h"

#include <QVBoxLayout>

ScreenFrame::ScreenFrame(const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_header(new HeaderBand(caption, this))
    , m_content(new QVBoxLayout)
{
    setObjectName(objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    m_content->setContentsMargins(10, 10, 10, 10);
    m_content->setSpacing(8);
    layout->addLayout(m_content, 1);
}
