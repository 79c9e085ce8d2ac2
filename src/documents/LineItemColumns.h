#pragma once

#include "datastore/DatasetTableModel.h"

#include <QList>

// The two lists of a document's line items: on the documents screen's "Artikeldaten" tab, and on
// the line-item screen. They show the same columns; a few titles and widths differ.
enum class LineItemList { DocumentTab, LineItemScreen };

QList<GridColumn> LineItemColumns(LineItemList list);
