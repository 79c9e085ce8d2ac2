#pragma once

#include "DbEdit.h"

#include <QCalendarWidget>
#include <QPointer>

// A date field that may stay empty: the user types "24.12.2010", "24.12.10" or
// nothing, or picks the day from a calendar (the button in the field, F4 or
// Alt+Down). A picked day is handed over at once.
class DbDateEdit : public DbEdit
{
    Q_OBJECT
public:
    DbDateEdit(Dataset *dataset, const QString &field, QWidget *parent = nullptr);

    // Opens the calendar on the field's date, or on today for an empty field.
    void showCalendar();
    // The open calendar, if any.
    QCalendarWidget *calendar() const { return m_calendar; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(const QDate &date);

    QAction *m_calendarAction = nullptr;
    QPointer<QCalendarWidget> m_calendar;
};
