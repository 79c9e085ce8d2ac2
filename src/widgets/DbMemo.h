#pragma once

#include <QPlainTextEdit>

class Dataset;
class FieldLink;

// A multi-line text bound to a field of a dataset. Lines are stored ended by CR LF,
// as the program's texts have always been; Tab moves on to the next control.
class DbMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    DbMemo(Dataset *dataset, const QString &field, QWidget *parent = nullptr);

    Dataset *dataset() const;
    QString field() const;
    // Hands the pending text over to the field.
    void commit();

signals:
    // The user left the memo and the text was handed over.
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();

    FieldLink *m_link = nullptr;
    bool m_loading = false;
};
