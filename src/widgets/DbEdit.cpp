/*
 * Binds a line edit to a dataset field through a FieldLink. The link calls showValue to display
 * the field and input to parse the text back, both through FieldText: the edit form while the edit
 * has focus, the display form otherwise. Typing marks the link as edited, leaving commits the
 * input, and Escape reverts it.
 */
#include "DbEdit.h"

#include "FieldLink.h"
#include "FieldText.h"

#include <QFocusEvent>
#include <QKeyEvent>

DbEdit::DbEdit(Dataset *dataset, const QString &field, QWidget *parent)
    : DbEdit(dataset, field, std::nullopt, parent)
{}

DbEdit::DbEdit(Dataset *dataset, const QString &field, std::optional<FieldInfo::Kind> kind, QWidget *parent)
    : QLineEdit(parent)
    , m_kind(kind)
{
    m_link = new FieldLink(
        dataset, field, this, [this] { showValue(); }, [this](QString *error) { return input(error); });
    connect(this, &QLineEdit::textEdited, m_link, &FieldLink::userEdited);
    showValue();
}

Dataset *DbEdit::dataset() const
{
    return m_link->dataset();
}

QString DbEdit::field() const
{
    return m_link->field();
}

void DbEdit::commit()
{
    m_link->commit();
}

FieldInfo::Kind DbEdit::kind() const
{
    // A kind given to the protected constructor overrides the kind the field declares.
    return m_kind.value_or(m_link->kind());
}

void DbEdit::applyFieldLimits()
{
    // The dataset knows its fields once it is open, which may be after this edit was made.
    const FieldInfo *info = m_link->fieldInfo();
    // Runs once, on the first refresh after the dataset can describe the field; later calls return
    // here.
    if (m_limitsApplied || !info)
        return;
    m_limitsApplied = true;
    if (kind() == FieldInfo::Kind::Text && info->maxLength > 0)
        setMaxLength(info->maxLength);
    if (kind() == FieldInfo::Kind::Real || kind() == FieldInfo::Kind::Integer)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The key is given by the database.
    if (info->name.compare(dataset()->keyField(), Qt::CaseInsensitive) == 0)
        setReadOnly(true);
}

void DbEdit::showValue()
{
    applyFieldLimits();
    const QVariant value = m_link->value();
    const QString shown = hasFocus() ? FieldText::edit(value, kind()) : FieldText::display(value, kind());
    // setText would move the cursor even for identical text, so an unchanged value is not set
    // again.
    if (shown != text())
        setText(shown);
}

QVariant DbEdit::input(QString *error) const
{
    return FieldText::parse(text(), kind(), error);
}

void DbEdit::focusInEvent(QFocusEvent *event)
{
    // hasFocus is already true here, so showValue picks the edit form.
    m_link->refresh(); // the plain form for editing
    QLineEdit::focusInEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    // A focus loss that isLeaving rejects neither commits nor reformats the text.
    if (!FieldLink::isLeaving(event)) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // The refresh after the commit shows the stored value in display form. exited is sent only
    // when commitOnLeave reports that the input was handed over.
    const bool handedOver = m_link->commitOnLeave();
    m_link->refresh();
    QLineEdit::focusOutEvent(event);
    if (handedOver)
        emit exited();
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape reverts only pending input in a writable edit; otherwise the key goes to QLineEdit.
    if (event->key() == Qt::Key_Escape && m_link->isDirty() && !isReadOnly()) {
        m_link->revert();
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
