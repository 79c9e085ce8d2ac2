#pragma once

#include <QDialog>

class Dataset;
class QListWidget;
class QPushButton;

// The small window that asks for the target type of a carry-forward: all
// document types in a list, the next stage after the source preselected.
class TfrmSelectVorgangsart : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectVorgangsart(Dataset &vorgangsarten, QWidget *parent = nullptr);

    // Shows the window modally with the type after selected preselected; gives
    // the chosen type id, or 0 when the user cancelled.
    int choose(int selected);

    // Shared with the documents screen: the source's type before the window
    // shows, the chosen type when it closes with OK.
    int SelectedVorgangsart = 0;

    QListWidget *list() const { return m_list; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void accept() override;

    Dataset &m_types;
    QListWidget *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
