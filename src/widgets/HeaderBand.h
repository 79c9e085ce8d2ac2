#pragma once

#include <QLabel>

// The caption band across the top of a screen: the caption in a larger bold face on
// a quiet band, underlined by a line in the highlight colour.
class HeaderBand : public QLabel
{
    Q_OBJECT
public:
    explicit HeaderBand(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyFont();
    bool m_applyingFont = false;
};
