/*
 * Binds a plain-text editor to a dataset field through a FieldLink, turning the field's CR LF line
 * ends into the editor's LF and back. Each user change marks the link dirty, and commit or leaving
 * the editor hands the text over.
 */
#include "DbMemo.h"

#include "FieldLink.h"

#include <QFocusEvent>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

DbMemo::DbMemo(Dataset *dataset, const QString &field, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    m_link = new FieldLink(
        dataset, field, this, [this] { showValue(); },
        [this](QString *) {
            const QString text = toPlainText();
            // Empty text is stored as null, not as an empty string; "a\nb" is stored as "a\r\nb".
            return text.isEmpty() ? QVariant() : QVariant(QString(text).replace(u'\n', u"\r\n"_s));
        });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // m_loading is true only while showValue sets the text, so a shown value never counts as a
        // user edit.
        if (!m_loading)
            m_link->userEdited();
    });
    showValue();
}

Dataset *DbMemo::dataset() const
{
    return m_link->dataset();
}

QString DbMemo::field() const
{
    return m_link->field();
}

void DbMemo::commit()
{
    m_link->commit();
}

void DbMemo::showValue()
{
    QString text = m_link->value().toString();
    // A lone CR becomes a line break as well; an unchanged text is not set again, which keeps the
    // cursor where it is.
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (text == toPlainText())
        return;
    const QScopedValueRollback loading(m_loading, true);
    setPlainText(text);
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    const bool leaving = FieldLink::isLeaving(event);
    const bool handedOver = leaving && m_link->commitOnLeave();
    QPlainTextEdit::focusOutEvent(event);
    if (handedOver)
        emit exited();
}
