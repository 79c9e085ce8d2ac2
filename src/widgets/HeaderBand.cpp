/*
 * A QLabel that paints its own tinted band and a highlight-coloured bottom line behind the text.
 * Its font is the parent's, bold and 1.4 times larger, and is set again after each reparenting.
 */
#include "HeaderBand.h"

#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>

HeaderBand::HeaderBand(const QString &caption, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(caption);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(12, 8, 12, 10);
    applyFont();
}

void HeaderBand::applyFont()
{
    // Set while setFont runs, so changeEvent does not re-enter applyFont.
    const QScopedValueRollback guard(m_applyingFont, true);
    QFont f = parentWidget() ? parentWidget()->font() : font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 1.4 : 14);
    setFont(f);
}

void HeaderBand::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ParentChange && !m_applyingFont)
        applyFont();
}

void HeaderBand::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        const QPalette &pal = palette();
        const QColor window = pal.color(QPalette::Window);
        // Darkens a light window colour and lightens a dark one, so the band stands apart in
        // either palette.
        const QColor band = window.lightness() > 128 ? window.darker(104) : window.lighter(130);
        p.fillRect(rect(), band);
        const int line = 2;
        p.fillRect(QRect(0, height() - line, width(), line), pal.color(QPalette::Highlight));
    }
    QLabel::paintEvent(event);
}
