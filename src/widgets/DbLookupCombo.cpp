/*
 * Binds a combo box to one dataset field through a FieldLink and fills its entries from a second,
 * list dataset: each entry shows the display text of the shown field and carries the key field's
 * value as item data. Picking an entry writes that data straight into the field. When key and
 * shown field name the same column, the box is editable, and typed text stays a pending edit in
 * the link until a commit or leaving the box hands it over. The link calls showValue whenever the
 * field should be shown again, and fillList rebuilds the entries on each reset, row change or
 * state change of the list dataset.
 */
#include "DbLookupCombo.h"

#include "FieldLink.h"
#include "FieldText.h"
#include "datastore/Dataset.h"
#include "datastore/DatasetTableModel.h"

#include <QFocusEvent>
#include <QLineEdit>

DbLookupCombo::DbLookupCombo(Dataset *dataset, const QString &field, Dataset *list, const QString &keyField,
                             const QString &shownField, QWidget *parent)
    : QComboBox(parent)
    , m_list(list)
    , m_keyField(keyField)
    , m_shownField(shownField)
    , m_storesText(keyField.compare(shownField, Qt::CaseInsensitive) == 0)
{
    // Only a box that stores text is editable; NoInsert keeps typed text out of the entries, so
    // they stay exactly the list dataset's rows.
    setEditable(m_storesText);
    setInsertPolicy(QComboBox::NoInsert);
    m_link = new FieldLink(
        dataset, field, this, [this] { showValue(); },
        [this](QString *error) {
            // A number typed into the list is read in the user's format ("7,5").
            return FieldText::parse(currentText(), m_link->kind(), error);
        });
    // textEdited comes only from keystrokes, so the setEditText calls in showValue and fillList
    // never mark the link dirty or start an edit.
    if (m_storesText)
        connect(lineEdit(), &QLineEdit::textEdited, m_link, &FieldLink::userEdited);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::onActivated);
    if (m_list) {
        connect(m_list, &Dataset::rowsReset, this, &DbLookupCombo::fillList);
        connect(m_list, &Dataset::rowChanged, this, &DbLookupCombo::fillList);
        connect(m_list, &Dataset::stateChanged, this, &DbLookupCombo::fillList);
    }
    fillList();
}

Dataset *DbLookupCombo::dataset() const
{
    return m_link->dataset();
}

QString DbLookupCombo::field() const
{
    return m_link->field();
}

void DbLookupCombo::commit()
{
    m_link->commit();
}

void DbLookupCombo::fillList()
{
    const QSignalBlocker blocker(this);
    // clear() also empties the edit text, so a typed text not yet handed over is saved here and
    // put back below; a box storing keys has no typed text to keep.
    const QString typed = m_storesText && m_link->isDirty() ? currentText() : QString();
    clear();
    if (m_list && m_list->isActive()) {
        const int key = m_list->fieldIndex(m_keyField);
        const int shown = m_list->fieldIndex(m_shownField);
        for (int row = 0; row < m_list->recordCount(); ++row)
            addItem(DatasetTableModel::displayText(m_list->valueAt(row, shown)), m_list->valueAt(row, key));
    }
    // A pending edit survives the refill; otherwise the entry matching the field's value is
    // selected again, since clear() dropped the selection.
    if (m_link->isDirty())
        setEditText(typed);
    else
        showValue();
}

void DbLookupCombo::showValue()
{
    const QSignalBlocker blocker(this);
    const QVariant value = m_link->value();
    if (m_storesText) {
        if (const FieldInfo *info = m_link->fieldInfo(); info && info->maxLength > 0)
            lineEdit()->setMaxLength(info->maxLength);
        const QString text = FieldText::display(value, m_link->kind());
        // MatchFixedString compares without case, so a stored "bar" selects an entry "Bar"; an
        // empty text selects no entry.
        setCurrentIndex(text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString));
        setEditText(text); // also a text the list does not offer
        return;
    }
    int found = -1;
    if (!value.isNull()) {
        // Keys are compared as variants and then as strings, so an integer key 7 still matches a
        // field value of "7"; a null value or an unknown key leaves found at -1, which shows no
        // entry.
        for (int i = 0; i < count() && found < 0; ++i) {
            const QVariant key = itemData(i);
            if (key == value || key.toString() == value.toString())
                found = i;
        }
    }
    setCurrentIndex(found);
}

void DbLookupCombo::onActivated(int index)
{
    if (index < 0)
        return;
    // The entry's own value: for a list of texts the text, for a list of rates the rate.
    m_link->write(itemData(index));
}

void DbLookupCombo::focusOutEvent(QFocusEvent *event)
{
    // The base handler runs whatever the commit's outcome; exited follows only when a real leaving
    // handed the text over, because a refused text sends the focus back into the box.
    const bool leaving = FieldLink::isLeaving(event);
    const bool handedOver = leaving && m_link->commitOnLeave();
    QComboBox::focusOutEvent(event);
    if (handedOver)
        emit exited();
}
