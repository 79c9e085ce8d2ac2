#pragma once

#include "datastore/Dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QFocusEvent;

// Ties one control to one field of a dataset: shows the field of the current row
// whenever the dataset moves or changes, puts the dataset into edit as soon as the
// user changes the control, and hands the control's pending input over when the
// user leaves the control and before the row is written or left.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    // Puts the field's value into the control.
    using ShowFunction = std::function<void()>;
    // The control's content as a value of the field; sets error to a German message
    // when the content is no such value.
    using InputFunction = std::function<QVariant(QString *error)>;

    FieldLink(Dataset *dataset, const QString &field, QObject *control, ShowFunction show, InputFunction input);

    Dataset *dataset() const { return m_dataset; }
    QString field() const { return m_field; }
    // The field's description; nullptr while the dataset does not know its fields yet.
    const FieldInfo *fieldInfo() const;
    FieldInfo::Kind kind() const;
    // The field of the current row; Null without an open dataset or a row.
    QVariant value() const;

    // Shows the field again, dropping nothing the user typed.
    void refresh();
    // The user changed the control's content: the dataset goes into edit at once,
    // so the screen's state follows the first keystroke.
    void userEdited();
    // Whether the control holds input that the field does not have yet.
    bool isDirty() const { return m_dirty; }
    // Writes the pending input into the field. Throws DatabaseError with a German
    // message when it is no value of the field; the input stays in the control and
    // the dataset in edit, so a post that asked for it stops and nothing is lost.
    void commit();
    // The user left the control: hands the input over; a refused one is shown in
    // the error box once and the focus goes back into the control with its text
    // selected (Escape there brings the stored value back). Returns false when the
    // input stays pending.
    bool commitOnLeave();
    // Writes a value the user chose (a check box, an entry of a list) at once.
    void write(const QVariant &value);
    // Throws the pending input away and shows the field again.
    void revert();

    // Whether a focus change means that the user left the control, rather than a
    // popup or another window taking the focus for a while, or the program putting
    // it back into a control with refused input.
    static bool isLeaving(const QFocusEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    // commit() for a post: a refused input stops it and the focus goes to the control.
    void commitBeforePost();
    void returnFocus();
    void onRowMoved();
    void onStateChanged(Dataset::State state);
    void onRowChanged(int row);
    void onFieldChanged(const QString &field);

    QPointer<Dataset> m_dataset;
    QString m_field;
    ShowFunction m_show;
    InputFunction m_input;
    bool m_dirty = false;
    bool m_busy = false; // our own calls into the dataset; its signals must not overwrite the input
    static bool s_returningFocus;
};
