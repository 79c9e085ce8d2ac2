#include "CentredButton.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton *addCentredButton(QWidget *group, const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, group);
    button->setObjectName(objectName);
    button->setMinimumWidth(200);
    // Equal stretches on both sides keep it in the middle.
    auto *layout = new QHBoxLayout(group);
    layout->addStretch(1);
    layout->addWidget(button);
    layout->addStretch(1);
    return button;
}
