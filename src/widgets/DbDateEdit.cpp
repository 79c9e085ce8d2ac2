/*
 * Extends a date-kind DbEdit with a popup calendar. The trailing action button, F4 or Alt+Down
 * call showCalendar, which opens a self-deleting popup below the field. A click or activation on a
 * day calls choose, which writes the date as text and commits it straight through the link.
 */
#include "DbDateEdit.h"

#include "FieldLink.h"
#include "FieldText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A small calendar sheet in the text colour of the field.
QIcon calendarIcon(const QColor &color)
{
    QIcon icon;
    // The icon is built at 16 and 32 pixels, and QIcon picks the nearer size. All shapes use a
    // 16-unit grid scaled by u; at 32 pixels u is 2.
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal u = size / 16.0;
        const QRectF sheet(2 * u, 3 * u, 12 * u, 11 * u);
        p.setPen(QPen(color, u));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(sheet, 1.5 * u, 1.5 * u);
        p.fillRect(QRectF(2 * u, 3 * u, 12 * u, 3 * u), color);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col)
                p.fillRect(QRectF((4 + col * 3) * u, (8 + row * 3) * u, 2 * u, 2 * u), color);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

DbDateEdit::DbDateEdit(Dataset *dataset, const QString &field, QWidget *parent)
    : DbEdit(dataset, field, FieldInfo::Kind::Date, parent)
{
    m_calendarAction = addAction(calendarIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    m_calendarAction->setObjectName(u"calendarAction"_s);
    m_calendarAction->setToolTip(u"Kalender öffnen"_s);
    connect(m_calendarAction, &QAction::triggered, this, &DbDateEdit::showCalendar);
}

void DbDateEdit::showCalendar()
{
    if (!isEnabled() || isReadOnly())
        return;
    // Only one calendar is open at a time; an old popup is closed and deletes itself through
    // WA_DeleteOnClose.
    if (m_calendar)
        m_calendar->close();
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(u"calendarPopup"_s);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    // Text that does not parse as a date, empty text included, opens the calendar on today.
    const QDate shown = FieldText::parseDate(text());
    calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    connect(calendar, &QCalendarWidget::clicked, this, &DbDateEdit::choose);
    connect(calendar, &QCalendarWidget::activated, this, &DbDateEdit::choose);
    calendar->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // Clamps x between the screen's left edge and its right edge minus the popup width; the
        // max covers a popup wider than the screen.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - calendar->width())));
        // When there is no room below, the popup opens above the field, its bottom at the field's
        // top.
        if (pos.y() + calendar->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - calendar->height());
    }
    calendar->move(pos);
    m_calendar = calendar;
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void DbDateEdit::choose(const QDate &date)
{
    if (m_calendar)
        m_calendar->close();
    if (!date.isValid() || !isEnabled() || isReadOnly())
        return;
    setText(FieldText::display(date, FieldInfo::Kind::Date));
    // userEdited puts the dataset into edit as a keystroke would; commit then hands the value over
    // at once.
    link()->userEdited();
    link()->commit();
}

void DbDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        event->accept();
        return;
    }
    DbEdit::keyPressEvent(event);
}
