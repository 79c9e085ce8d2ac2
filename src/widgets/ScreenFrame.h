#pragma once

#include <QWidget>

class HeaderBand;
class ScreenHost;
class QVBoxLayout;

// A screen of the main window: its header band on top, its controls below.
class ScreenFrame : public QWidget
{
    Q_OBJECT
public:
    ScreenFrame(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    HeaderBand *header() const { return m_header; }
    QVBoxLayout *contentLayout() const { return m_content; }

    // The window that switches the screens; none while a screen stands alone.
    void setScreenHost(ScreenHost *host) { m_host = host; }
    ScreenHost *screenHost() const { return m_host; }
    // Asks the host to show another screen; false without a host or when the host refused.
    bool showScreen(QWidget *screen, bool force);

private:
    HeaderBand *m_header;
    QVBoxLayout *m_content;
    ScreenHost *m_host = nullptr;
};
