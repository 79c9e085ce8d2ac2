#pragma once

class QPushButton;
class QString;
class QWidget;

// Puts a push button into group, in the middle at every width of the group.
QPushButton *addCentredButton(QWidget *group, const QString &objectName, const QString &caption);
