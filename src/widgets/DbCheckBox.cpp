/*
 * Binds a check box to a dataset field through a FieldLink. The link's show callback sets the
 * check state from the field, and its read callback reports the state back. The constructor's
 * refresh shows the stored value at once.
 */
#include "DbCheckBox.h"

#include "FieldLink.h"

#include <QFocusEvent>

DbCheckBox::DbCheckBox(Dataset *dataset, const QString &field, const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    m_link = new FieldLink(
        dataset, field, this, [this] { setChecked(m_link->value().toBool()); },
        [this](QString *) { return QVariant(isChecked()); });
    // clicked comes from the user only, never from setChecked.
    connect(this, &QCheckBox::clicked, m_link, [this](bool checked) { m_link->write(checked); });
    m_link->refresh();
}

Dataset *DbCheckBox::dataset() const
{
    return m_link->dataset();
}

QString DbCheckBox::field() const
{
    return m_link->field();
}

void DbCheckBox::focusOutEvent(QFocusEvent *event)
{
    QCheckBox::focusOutEvent(event);
    // exited fires only for a focus loss that FieldLink counts as leaving.
    if (FieldLink::isLeaving(event))
        emit exited();
}
