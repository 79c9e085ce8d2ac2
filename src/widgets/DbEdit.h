#pragma once

#include "datastore/Dataset.h"

#include <QLineEdit>
#include <optional>

class FieldLink;

// A one-line edit bound to a field of a dataset. Amounts show as "#,,0.00" in the
// user's locale while the user is not editing them, dates as the short date; text
// fields take no more characters than the field holds. The first keystroke puts the
// dataset into edit; the input is handed over on leaving the edit and before the row
// is written. Escape throws away what was typed since.
class DbEdit : public QLineEdit
{
    Q_OBJECT
public:
    DbEdit(Dataset *dataset, const QString &field, QWidget *parent = nullptr);

    Dataset *dataset() const;
    QString field() const;
    // Hands the pending input over; throws DatabaseError when it is no value of the field.
    void commit();

signals:
    // The user left the edit and the input was handed over.
    void exited();

protected:
    // For an edit that reads its text as the given kind, whatever the field declares.
    DbEdit(Dataset *dataset, const QString &field, std::optional<FieldInfo::Kind> kind, QWidget *parent);

    FieldLink *link() const { return m_link; }
    FieldInfo::Kind kind() const;
    void showValue();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyFieldLimits();
    QVariant input(QString *error) const;

    FieldLink *m_link = nullptr;
    std::optional<FieldInfo::Kind> m_kind;
    bool m_limitsApplied = false;
};
