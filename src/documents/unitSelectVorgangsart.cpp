/*
 * Offers the document types of the given dataset in a modal list and hands the chosen type id
 * back. choose stores the source type in SelectedVorgangsart and runs the dialog. showEvent
 * refills the list, preselects the row whose id is one above the source, and clears the field.
 * accept writes the current row's id back, so the field holds a type id only after OK with a row
 * selected.
 */
#include "unitSelectVorgangsart.h"

#include "datastore/Dataset.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The dataset is held by reference, so it must outlive the dialog; it is read again on every show.
TfrmSelectVorgangsart::TfrmSelectVorgangsart(Dataset &vorgangsarten, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_types(vorgangsarten)
    , m_list(new QListWidget(this))
    , m_ok(new QPushButton(QStringLiteral("&OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Ab&brechen"), this))
{
    setObjectName(QStringLiteral("frmSelectVorgangsart"));
    setWindowTitle(QStringLiteral("Auswahl Vorgangsart"));
    setModal(true);
    m_list->setObjectName(QStringLiteral("listVorgangsart"));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_ok->setDefault(true);

    auto *group = new QGroupBox(QStringLiteral("Bitte wählen Sie eine Vorgangsart aus"), this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    groupLayout->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    resize(320, 300);

    connect(m_ok, &QPushButton::clicked, this, &TfrmSelectVorgangsart::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click confirms like OK and goes through the overridden accept, so the clicked row's
    // id is stored.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmSelectVorgangsart::accept);
}

void TfrmSelectVorgangsart::fill()
{
    // The types in the order of their table, keyed by their id.
    m_list->clear();
    const int name = m_types.fieldIndex(QStringLiteral("Vorgangsart"));
    const int key = m_types.fieldIndex(QStringLiteral("IDVorgangsart"));
    for (int row = 0; row < m_types.recordCount(); ++row) {
        auto *item = new QListWidgetItem(m_types.valueAt(row, name).toString(), m_list);
        // The id rides in Qt::UserRole, so a chosen row maps back to its type without relying on
        // the displayed name.
        item->setData(Qt::UserRole, m_types.valueAt(row, key));
    }
}

void TfrmSelectVorgangsart::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    fill();
    m_list->setFocus();
    // The next stage after the source is offered first.
    for (int i = 0; i < m_list->count(); ++i) {
        // Example: a source type of 2 makes the row with id 3 current; when no row has that id, no
        // row is current.
        if (m_list->item(i)->data(Qt::UserRole).toInt() == SelectedVorgangsart + 1) {
            m_list->setCurrentRow(i);
            break;
        }
    }
    // Cleared after the preselection, so OK with no current row leaves 0, which choose reports the
    // same way as a cancel.
    SelectedVorgangsart = 0;
}

void TfrmSelectVorgangsart::accept()
{
    if (QListWidgetItem *item = m_list->currentItem())
        SelectedVorgangsart = item->data(Qt::UserRole).toInt();
    QDialog::accept();
}

int TfrmSelectVorgangsart::choose(int selected)
{
    SelectedVorgangsart = selected;
    // Any result other than Accepted gives 0, whatever the field holds at that moment.
    return exec() == QDialog::Accepted ? SelectedVorgangsart : 0;
}
