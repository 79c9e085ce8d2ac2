#pragma once

#include <QComboBox>
#include <QPointer>

class Dataset;
class FieldLink;

// A drop-down list bound to a field of a dataset, filled from a list dataset: it
// shows the shown field of the list's rows and writes the key field of the chosen
// row into the bound field. When key field and shown field are the same, the field
// holds the text itself; the list then only offers texts and the user may type
// another one. The list follows every change of the list dataset.
class DbLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    DbLookupCombo(Dataset *dataset, const QString &field, Dataset *list, const QString &keyField,
                  const QString &shownField, QWidget *parent = nullptr);

    Dataset *dataset() const;
    QString field() const;
    Dataset *listDataset() const { return m_list; }
    // Whether the field holds the shown text rather than a key.
    bool storesText() const { return m_storesText; }
    // Hands typed text over to the field.
    void commit();

signals:
    // The user left the list and the choice was handed over.
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fillList();
    void showValue();
    void onActivated(int index);

    FieldLink *m_link = nullptr;
    QPointer<Dataset> m_list;
    QString m_keyField;
    QString m_shownField;
    bool m_storesText = false;
};
