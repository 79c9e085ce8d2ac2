#pragma once

#include "widgets/ScreenFrame.h"

class QLabel;

// The info screen: product name, version and the maker's notice with a link.
class TframeInfo : public ScreenFrame
{
    Q_OBJECT
public:
    static const QString MakerWebAddress;

    explicit TframeInfo(QWidget *parent = nullptr);

    // "Version " followed by the program's file version.
    void setVersionLine(const QString &fileVersion);
    QString versionLine() const;

private:
    QLabel *m_version;
};
