/*
 * Keeps a line item's amounts and a document's totals in step with the data store's line-item and
 * document cursors. CalcPosition and NewPosition both store any pending line edit before they put
 * a line back into edit. They leave the amount computation to UpdateLineAmounts, which reads the
 * VAT exemption from the document cursor's current values. CalcVorgangSummen adds up the stored
 * lines into the document while the document is in edit.
 */
#include "PositionCalculation.h"

#include "Amounts.h"
#include "DocumentRecalculation.h"
#include "datastore/Tdm.h"

namespace {

bool flag(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::Boolean).toBool();
}

double number(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::Double).toDouble();
}

} // namespace

void CalcPosition(Tdm &dm)
{
    Dataset &position = dm.tblVorgangsArtikel;
    // The pending line is stored first, so the user's input is kept and the amounts below are
    // computed on the row that stays current.
    if (position.isEditing())
        position.post();
    position.edit();
    UpdateLineAmounts(dm);
}

void NewPosition(Tdm &dm)
{
    Dataset &positions = dm.tblVorgangsArtikel;
    // Stores the current line item; in a document without line items this already opens the new one.
    CalcPosition(dm);
    if (!positions.isEmpty())
        positions.append();
    positions.setValue(QStringLiteral("ArtPosDatum"), dm.today());
    const int idVorgang = Tdm::ReadFieldValue(dm.tblVorgang, QStringLiteral("IDVorgang"), ResultType::Integer).toInt();
    // Example: if the highest position number stored for this document is 30, the new line gets
    // 40.
    positions.setValue(QStringLiteral("ArtPosNr"), dm.MaxArtPosNr(idVorgang) + 10);
    // The row is stored at once, so its number and date are in the table before the user types
    // anything; edit() then reopens it for input.
    positions.post();
    positions.edit();
}

void UpdateLineAmounts(Tdm &dm)
{
    Dataset &position = dm.tblVorgangsArtikel;
    if (!position.isEditing())
        return;
    // The document's check boxes count as the user has set them, stored or not.
    const bool exempt = IsVatExempt(flag(dm.tblVorgang, QStringLiteral("VorgangsUstFreiEU")),
                                    flag(dm.tblVorgang, QStringLiteral("VorgangsUstFreiAusland")));
    LineAmounts line;
    line.menge = number(position, QStringLiteral("ArtMenge"));
    line.ep = number(position, QStringLiteral("ArtEP"));
    line.ustSatz = number(position, QStringLiteral("ArtUstSatz"));
    CalcLineAmounts(line, exempt);
    position.setValue(QStringLiteral("ArtGBNetto"), line.gbNetto);
    position.setValue(QStringLiteral("ArtUst"), line.ust);
    position.setValue(QStringLiteral("ArtGBBrutto"), line.gbBrutto);
}

void CalcVorgangSummen(Tdm &dm)
{
    Dataset &vorgang = dm.tblVorgang;
    if (!vorgang.isEditing())
        return;
    // The sums come only from stored line items, so a line that is still in edit is not counted;
    // BackToVorgangsliste stores the line first for this reason.
    const int id = Tdm::ReadFieldValue(vorgang, QStringLiteral("IDVorgang"), ResultType::Integer).toInt();
    const DocumentTotals totals = StoredLineTotals(dm, id);
    vorgang.setValue(QStringLiteral("VorgangsNettosumme"), totals.netto);
    vorgang.setValue(QStringLiteral("VorgangsUSt"), totals.ust);
    vorgang.setValue(QStringLiteral("VorgangsBrutto"), totals.brutto);
}
