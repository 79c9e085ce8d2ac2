#include "DbGridCellDelegate.h"

#include "FieldText.h"
#include "datastore/DatabaseError.h"
#include "datastore/Dataset.h"
#include "datastore/DatasetTableModel.h"
#include "support/DialogService.h"

#include <QLineEdit>

DbGridCellDelegate::DbGridCellDelegate(Dataset *dataset, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_dataset(dataset)
{}

QString DbGridCellDelegate::fieldOf(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const DatasetTableModel *>(index.model());
    return model ? model->fieldOfColumn(index.column()) : QString();
}

QWidget *DbGridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("cellEditor"));
    editor->setFrame(false);
    if (const FieldInfo *info = m_dataset ? m_dataset->field(fieldOf(index)) : nullptr) {
        if (info->kind == FieldInfo::Kind::Text && info->maxLength > 0)
            editor->setMaxLength(info->maxLength);
        if (info->kind == FieldInfo::Kind::Real || info->kind == FieldInfo::Kind::Integer)
            editor->setAlignment(Qt::AlignRight);
    }
    // Like a bound edit: the row is being edited from the first keystroke on, so that its record bar
    // offers to store or to throw away.
    connect(editor, &QLineEdit::textEdited, this, [this] {
        if (m_dataset && m_dataset->state() == Dataset::State::Browse)
            m_dataset->edit();
    });
    return editor;
}

void DbGridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const FieldInfo *info = m_dataset ? m_dataset->field(fieldOf(index)) : nullptr;
    if (!line || !info)
        return;
    line->setText(FieldText::edit(index.data(Qt::EditRole), info->kind));
}

void DbGridCellDelegate::write(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const QString field = fieldOf(index);
    const FieldInfo *info = m_dataset ? m_dataset->field(field) : nullptr;
    if (!line || !info || !m_dataset->isActive())
        return;
    // An untouched cell writes nothing: leaving it never rounds or changes a value.
    if (!line->isModified())
        return;
    QString error;
    const QVariant value = FieldText::parse(line->text(), info->kind, &error);
    if (!error.isEmpty())
        throw DatabaseError(error);
    if (m_dataset->currentIndex() != index.row() && m_dataset->state() != Dataset::State::Insert)
        m_dataset->moveTo(index.row());
    m_dataset->setValue(field, value);
    line->setModified(false);
}

void DbGridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    // Called by the view as the cell is left; an error must not run through it.
    try {
        write(editor, index);
    } catch (const DatabaseError &error) {
        dialogs().showError(error.text());
    }
}
