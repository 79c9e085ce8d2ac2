#pragma once

#include <QStyledItemDelegate>

class Dataset;

// Edits the cells of a grid whose list is edited in place: the editor offers the field's value as
// the bound edits do (numbers in the user's format, "7,5"), the first keystroke puts the dataset into
// edit, and the text goes into the current row of the dataset when the cell is left. Text that is no
// value of the field is refused with a German message and changes nothing.
class DbGridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    DbGridCellDelegate(Dataset *dataset, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Writes an editor's text into the field of the dataset's current row. Throws DatabaseError with a
    // German message when the text is no value of the field.
    void write(QWidget *editor, const QModelIndex &index) const;

private:
    QString fieldOf(const QModelIndex &index) const;

    Dataset *m_dataset;
};
