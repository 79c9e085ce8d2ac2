#pragma once

class QWidget;

// The window that holds the screens: a screen asks it to show another one.
class ScreenHost
{
public:
    virtual ~ScreenHost() = default;

    // Makes screen the visible one. Unless force is true, a pending edit keeps the
    // current screen, with a message. Returns whether the switch happened.
    virtual bool ShowScreen(QWidget *screen, bool force) = 0;
};
