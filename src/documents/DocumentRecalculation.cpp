/*
 * Recomputes a stored document from its line items. RecalcVorgang stores pending edits, reads the
 * exemption flags from the file and makes the document current. Then, in one transaction, it
 * rewrites each line item through RecalcLineAmounts and refreshes the type name, status name and
 * VAT info text. Last it sums the just-posted line items with an SQL query to set the totals;
 * StoredLineTotals is that query on its own.
 */
#include "DocumentRecalculation.h"

#include "Amounts.h"
#include "datastore/Tdm.h"

#include <QSqlQuery>

namespace {

double number(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::Double).toDouble();
}

// Null gives nullopt, which TotalsWithReminderFee treats as no fee.
std::optional<double> optionalNumber(const Dataset &cursor, const QString &field)
{
    const QVariant value = cursor.value(field);
    if (value.isNull())
        return std::nullopt;
    return Tdm::ReadFieldValue(cursor, field, ResultType::Double).toDouble();
}

// An empty text is stored as Null, like a field the user left blank.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

DocumentTotals StoredLineTotals(Tdm &dm, int idVorgang)
{
    QSqlQuery query = dm.db.prepare(QStringLiteral("SELECT sum(ArtGBNetto), sum(ArtUSt), sum(ArtGBBrutto) "
                                                   "FROM tblVorgangsartikel WHERE IDVorgang = ?"));
    dm.db.exec(query, {idVorgang});
    DocumentTotals totals;
    if (query.next()) {
        // A document without line items sums to Null: no amounts, so 0.
        totals.netto = query.value(0).toDouble();
        totals.ust = query.value(1).toDouble();
        totals.brutto = query.value(2).toDouble();
    }
    return totals;
}

void RecalcVorgang(Tdm &dm, int idVorgang)
{
    Dataset &vorgang = dm.tblVorgang;
    Dataset &positionen = dm.tblVorgangsArtikel;
    // Pending input is stored on its own first, so that a failure further down never takes it back.
    if (vorgang.isEditing())
        vorgang.post();
    positionen.checkBrowseMode();

    // The flags are read from the file by id, not from the cursor, so they apply even while the
    // cursor stands on another document; the post above has already stored any change to them.
    const bool euFree =
        dm.SqlResult(QStringLiteral("SELECT VorgangsUStFreiEU AS result FROM tblVorgang WHERE IDVorgang = ?"),
                     ResultType::Boolean, {idVorgang})
            .toBool();
    const bool auslandFree =
        dm.SqlResult(QStringLiteral("SELECT VorgangsUStFreiAusland AS result FROM tblVorgang WHERE IDVorgang = ?"),
                     ResultType::Boolean, {idVorgang})
            .toBool();
    const bool exempt = IsVatExempt(euFree, auslandFree);

    // The amounts are written to the document with this id and to no other one.
    if (Tdm::ReadFieldValue(vorgang, QStringLiteral("IDVorgang"), ResultType::Integer).toInt() != idVorgang &&
        !vorgang.locate(QStringLiteral("IDVorgang"), idVorgang))
        return;

    // A failure takes everything back; the cursors then show what the file holds.
    Transaction transaction(dm.db);
    // The fallback rate is the rate of VAT row DefaultUstId, looked up once for all line items.
    const double defaultRate = Tdm::LookupFieldValue(dm.tblUst, QStringLiteral("IDUST"), ResultType::Double,
                                                     DefaultUstId, QStringLiteral("UStSatz"))
                                   .toDouble();
    // Walks the rows the line-item cursor holds, while the totals below come from the file by id;
    // each row is posted before the next, so the sum query sees every new amount.
    for (positionen.first(); !positionen.eof(); positionen.next()) {
        positionen.edit();
        LineAmounts line;
        line.menge = number(positionen, QStringLiteral("ArtMenge"));
        line.ep = number(positionen, QStringLiteral("ArtEP"));
        line.ustSatz = number(positionen, QStringLiteral("ArtUstSatz"));
        RecalcLineAmounts(line, exempt, defaultRate);
        positionen.setValue(QStringLiteral("ArtGBNetto"), line.gbNetto);
        // The rate is written back too: an exempt document stores 0, and a line without a rate
        // stores the default it was computed with.
        positionen.setValue(QStringLiteral("ArtUstSatz"), line.ustSatz);
        positionen.setValue(QStringLiteral("ArtUst"), line.ust);
        positionen.setValue(QStringLiteral("ArtGBBrutto"), line.gbBrutto);
        positionen.post();
    }

    vorgang.edit();
    const int type = Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsIDVorgangsart"), ResultType::Integer).toInt();
    const int status = Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsIDStatus"), ResultType::Integer).toInt();
    // The stored type and status names are refreshed from their lookup tables; an empty lookup
    // result becomes Null through textOrNull.
    vorgang.setValue(QStringLiteral("Vorgangsart"),
                     textOrNull(Tdm::LookupFieldValue(dm.tblVorgangsArt, QStringLiteral("IDVorgangsart"),
                                                      ResultType::String, type, QStringLiteral("Vorgangsart"))
                                    .toString()));
    vorgang.setValue(QStringLiteral("VorgangsStatus"),
                     textOrNull(Tdm::LookupFieldValue(dm.tblStatus, QStringLiteral("IDStatus"), ResultType::String,
                                                      status, QStringLiteral("Status"))
                                    .toString()));

    const QString currentInfo =
        Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsUStInfo"), ResultType::String).toString();
    const QString info = UStInfoText(
        euFree, auslandFree, currentInfo,
        Tdm::ReadFieldValue(dm.tblSettings, QStringLiteral("UStFreiEUInfotext"), ResultType::String).toString(),
        Tdm::ReadFieldValue(dm.tblSettings, QStringLiteral("UStFreiAuslandInfotext"), ResultType::String).toString());
    // Written only when the text changes, so a document that is not exempt keeps its stored info
    // untouched.
    if (info != currentInfo)
        vorgang.setValue(QStringLiteral("VorgangsUStInfo"), textOrNull(info));

    const DocumentTotals totals = TotalsWithReminderFee(StoredLineTotals(dm, idVorgang),
                                                        optionalNumber(vorgang, QStringLiteral("VorgangsMahngebuehr")));
    vorgang.setValue(QStringLiteral("VorgangsNettosumme"), totals.netto);
    vorgang.setValue(QStringLiteral("VorgangsUSt"), totals.ust);
    vorgang.setValue(QStringLiteral("VorgangsBrutto"), totals.brutto);

    if (vorgang.isEditing())
        vorgang.post();
    transaction.commit();
    // Emitted only after the commit, so a throw anywhere above leaves the signal unsent.
    emit dm.vorgangRecalculated(idVorgang);
}
