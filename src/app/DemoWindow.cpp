/*
 * Builds a window with a bold heading over a table of the documents in tblVorgang, shown through a
 * DatasetTableModel with seven chosen columns. Each column entry gives the field name, the header
 * caption and a width in pixels, and the gross-amount column is right-aligned. The widths are
 * applied to the view after the model has been set.
 */
#include "DemoWindow.h"

#include "datastore/DatasetTableModel.h"
#include "datastore/Tdm.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

DemoWindow::DemoWindow(Tdm &dm, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Belvaro"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *header = new QLabel(QStringLiteral("Vorgänge"), central);
    QFont font = header->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    header->setFont(font);
    layout->addWidget(header);

    auto *view = new QTableView(central);
    // The model is parented to the view, so it is destroyed together with the view.
    auto *model = new DatasetTableModel(
        &dm.tblVorgang,
        {{QStringLiteral("Vorgangsnummer"), QStringLiteral("Nummer"), 120},
         {QStringLiteral("Vorgangsart"), QStringLiteral("Vorgangsart"), 130},
         {QStringLiteral("Vorgangsdatum"), QStringLiteral("Datum"), 90},
         {QStringLiteral("VorgangsStatus"), QStringLiteral("Status"), 80},
         {QStringLiteral("VorgangsKdFirma"), QStringLiteral("Firma"), 200},
         {QStringLiteral("VorgangsKdName"), QStringLiteral("Name"), 140},
         {QStringLiteral("VorgangsBrutto"), QStringLiteral("Brutto"), 100, Qt::AlignRight | Qt::AlignVCenter}},
        view);
    view->setModel(model);
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    // The widths come from the model's own column list, so column c of the view and entry c of the
    // list always match.
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnWidth(c, model->columns().at(c).width);
    layout->addWidget(view);
    setCentralWidget(central);
    resize(1000, 600);
}
