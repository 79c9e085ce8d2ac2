/*
 * Builds the column list that both line-item grids share: eleven columns in a fixed order, from
 * position number to gross amount, each with its field, title and width, and the six amount
 * columns aligned right. Only some titles and widths depend on which list asks.
 */
#include "LineItemColumns.h"

QList<GridColumn> LineItemColumns(LineItemList list)
{
    // Any value other than DocumentTab gets the line-item screen's titles and widths; for example,
    // the date and net columns are 85 wide there instead of 90.
    const bool tab = list == LineItemList::DocumentTab;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("ArtPosNr"), tab ? QStringLiteral("Pos.-Nr.") : QStringLiteral("Pos."), 50},
            {QStringLiteral("ArtPosDatum"), QStringLiteral("Pos.-Datum"), tab ? 90 : 85},
            {QStringLiteral("ArtNr"), QStringLiteral("Art.-Nr."), 90},
            {QStringLiteral("ArtBez"), QStringLiteral("Bezeichnung"), 220},
            {QStringLiteral("ArtEinh"), QStringLiteral("Einheit"), 70},
            {QStringLiteral("ArtMenge"), QStringLiteral("Menge "), 70, right},
            {QStringLiteral("ArtEP"), QStringLiteral("EP "), 80, right},
            {QStringLiteral("ArtGBNetto"), QStringLiteral("GB-Netto "), tab ? 90 : 85, right},
            {QStringLiteral("ArtUstSatz"), tab ? QStringLiteral("USt.-Satz ") : QStringLiteral("USt-Satz "), tab ? 75 : 70,
             right},
            {QStringLiteral("ArtUst"), QStringLiteral("USt. "), tab ? 80 : 75, right},
            {QStringLiteral("ArtGBBrutto"), QStringLiteral("GB-Brutto "), tab ? 70 : 80, right}};
}
