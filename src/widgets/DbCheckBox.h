#pragma once

#include <QCheckBox>

class Dataset;
class FieldLink;

// A check box bound to a Yes/No field of a dataset; a click writes the field at once
// (and puts the dataset into edit). An empty field shows unchecked.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    DbCheckBox(Dataset *dataset, const QString &field, const QString &text, QWidget *parent = nullptr);

    Dataset *dataset() const;
    QString field() const;

signals:
    // The user left the check box.
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    FieldLink *m_link = nullptr;
};
