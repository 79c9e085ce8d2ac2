#pragma once

#include "widgets/ScreenFrame.h"

class QLineEdit;
class Tdm;

// The settings screen.
class TframeEinstellungen : public ScreenFrame
{
    Q_OBJECT
public:
    TframeEinstellungen(Tdm &dm, QWidget *parent = nullptr);

    // The data directory, shown read-only.
    void setDataDirectory(const QString &folder);

private:
    Tdm &m_dm;
    QLineEdit *m_dataDirectory;
};
