#include "FieldLink.h"

#include "ShownCursor.h"
#include "datastore/DatabaseError.h"
#include "support/DialogService.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTimer>

FieldLink::FieldLink(Dataset *dataset, const QString &field, QObject *control, ShowFunction show, InputFunction input)
    : QObject(control)
    , m_dataset(dataset)
    , m_field(field)
    , m_show(std::move(show))
    , m_input(std::move(input))
{
    if (!m_dataset)
        return;
    connect(m_dataset, &Dataset::afterScroll, this, &FieldLink::onRowMoved);
    connect(m_dataset, &Dataset::rowsReset, this, &FieldLink::onRowMoved);
    connect(m_dataset, &Dataset::stateChanged, this, &FieldLink::onStateChanged);
    connect(m_dataset, &Dataset::rowChanged, this, &FieldLink::onRowChanged);
    connect(m_dataset, &Dataset::fieldChanged, this, &FieldLink::onFieldChanged);
    connect(m_dataset, &Dataset::beforePost, this, &FieldLink::commitBeforePost);
    if (control)
        control->installEventFilter(this);
}

bool FieldLink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == parent())
        OpenShownCursor(m_dataset);
    return QObject::eventFilter(watched, event);
}

const FieldInfo *FieldLink::fieldInfo() const
{
    return m_dataset ? m_dataset->field(m_field) : nullptr;
}

FieldInfo::Kind FieldLink::kind() const
{
    const FieldInfo *info = fieldInfo();
    return info ? info->kind : FieldInfo::Kind::Text;
}

QVariant FieldLink::value() const
{
    // Nothing to show before a cursor waiting to be asked is opened; it is not asked for it here.
    return m_dataset && !m_dataset->isWaitingToOpen() ? m_dataset->value(m_field) : QVariant();
}

void FieldLink::show()
{
    if (m_show)
        m_show();
}

void FieldLink::refresh()
{
    if (!m_dirty)
        show();
}

void FieldLink::userEdited()
{
    m_dirty = true;
    if (m_dataset && m_dataset->state() == Dataset::State::Browse) {
        // On an empty cursor edit() appends; its afterScroll must not wipe the keystroke.
        const QScopedValueRollback busy(m_busy, true);
        m_dataset->edit();
    }
}

void FieldLink::commit()
{
    if (!m_dirty || !m_dataset || !m_dataset->isActive())
        return;
    QString error;
    const QVariant input = m_input ? m_input(&error) : QVariant();
    if (!error.isEmpty())
        throw DatabaseError(error);
    {
        const QScopedValueRollback busy(m_busy, true);
        m_dataset->setValue(m_field, input);
    }
    m_dirty = false;
    show();
}

void FieldLink::commitBeforePost()
{
    try {
        commit();
    } catch (const DatabaseError &) {
        // The store stops with the message; the user lands in the field that holds the bad input.
        returnFocus();
        throw;
    }
}

bool FieldLink::commitOnLeave()
{
    try {
        commit();
    } catch (const DatabaseError &error) {
        // Focus changes run inside the toolkit; the message is shown here, not thrown through it.
        dialogs().showError(error.text());
        returnFocus();
        return false;
    }
    return true;
}

void FieldLink::returnFocus()
{
    auto *control = qobject_cast<QWidget *>(parent());
    if (!control)
        return;
    // Once the focus change that found the bad input is over: the field that now has the focus was
    // only passed through, so its leaving starts nothing (and asks for the bad input no second time).
    QTimer::singleShot(0, control, [control] {
        const QScopedValueRollback returning(s_returningFocus, true);
        control->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(control))
            line->selectAll();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
            text->selectAll();
    });
}

void FieldLink::write(const QVariant &value)
{
    if (!m_dataset || !m_dataset->isActive())
        return;
    {
        const QScopedValueRollback busy(m_busy, true);
        m_dataset->setValue(m_field, value);
    }
    m_dirty = false;
    show();
}

void FieldLink::revert()
{
    m_dirty = false;
    show();
}

bool FieldLink::s_returningFocus = false;

bool FieldLink::isLeaving(const QFocusEvent *event)
{
    return !s_returningFocus && event->reason() != Qt::PopupFocusReason &&
           event->reason() != Qt::ActiveWindowFocusReason;
}

void FieldLink::onRowMoved()
{
    if (m_busy)
        return;
    m_dirty = false;
    show();
}

void FieldLink::onStateChanged(Dataset::State state)
{
    if (m_busy)
        return;
    if (state == Dataset::State::Browse || state == Dataset::State::Inactive)
        m_dirty = false; // posted or cancelled
    refresh();
}

void FieldLink::onRowChanged(int row)
{
    if (!m_busy && m_dataset && row == m_dataset->currentIndex())
        refresh();
}

void FieldLink::onFieldChanged(const QString &field)
{
    if (m_busy || field.compare(m_field, Qt::CaseInsensitive) != 0)
        return;
    // The program set the field (a take-over, a calculation): its value wins.
    m_dirty = false;
    show();
}
