#pragma once

#include <QWidget>

class HeaderBand;
class QVBoxLayout;

// A screen of the main window: its header band on top, its controls below.
class ScreenFrame : public QWidget
{
    Q_OBJECT
public:
    ScreenFrame(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    HeaderBand *header() const { return m_header; }
    QVBoxLayout *contentLayout() const { return m_content; }

private:
    HeaderBand *m_header;
    QVBoxLayout *m_content;
};
