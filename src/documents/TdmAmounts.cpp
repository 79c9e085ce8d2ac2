// The data store's full recalculation of a document.

#include "Amounts.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"

namespace {

// Insert counts as editing too, because both states hold changes that are not yet stored.
bool isEditing(const Dataset &cursor)
{
    return cursor.state() == Dataset::State::Edit || cursor.state() == Dataset::State::Insert;
}

double number(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::Double).toDouble();
}

// Keeps a Null field apart from 0, so TotalsWithReminderFee can tell that no reminder fee was
// entered.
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

// Recomputes every line on the line-item cursor from its quantity, price and rate. It also renews
// the document's type and status names and its VAT info text, then writes the totals including any
// reminder fee. All writes happen in one transaction, and vorgangRecalculated is emitted only
// after it commits.
void Tdm::RecalcVorgang(int idVorgang)
{
    // Pending input is stored on its own first, so that a failure further down never takes it back.
    if (isEditing(tblVorgang))
        tblVorgang.post();
    // Brings the line-item cursor out of any edit before the loop below moves through its rows.
    tblVorgangsArtikel.checkBrowseMode();

    // The exemption flags are read from the stored row, which holds the input just posted above,
    // not from the cursor.
    const bool euFree =
        SqlResult(QStringLiteral("SELECT VorgangsUStFreiEU AS result FROM tblVorgang WHERE IDVorgang = ?"),
                  ResultType::Boolean, {idVorgang})
            .toBool();
    const bool auslandFree =
        SqlResult(QStringLiteral("SELECT VorgangsUStFreiAusland AS result FROM tblVorgang WHERE IDVorgang = ?"),
                  ResultType::Boolean, {idVorgang})
            .toBool();
    const bool exempt = IsVatExempt(euFree, auslandFree);

    // The amounts are written to the document with this id and to no other one.
    if (ReadFieldValue(tblVorgang, QStringLiteral("IDVorgang"), ResultType::Integer).toInt() != idVorgang &&
        !tblVorgang.locate(QStringLiteral("IDVorgang"), idVorgang))
        return;

    try {
        Transaction transaction(db);

        // The rate of the tblUst row whose IDUST is 3 goes to RecalcLineAmounts with each line.
        const double defaultRate =
            LookupFieldValue(tblUst, QStringLiteral("IDUST"), ResultType::Double, 3, QStringLiteral("UStSatz"))
                .toDouble();
        // Each line is posted inside the transaction, so the sum queries further down already see
        // the new amounts.
        for (tblVorgangsArtikel.first(); !tblVorgangsArtikel.eof(); tblVorgangsArtikel.next()) {
            tblVorgangsArtikel.edit();
            LineAmounts line;
            line.menge = number(tblVorgangsArtikel, QStringLiteral("ArtMenge"));
            line.ep = number(tblVorgangsArtikel, QStringLiteral("ArtEP"));
            line.ustSatz = number(tblVorgangsArtikel, QStringLiteral("ArtUstSatz"));
            RecalcLineAmounts(line, exempt, defaultRate);
            tblVorgangsArtikel.setValue(QStringLiteral("ArtGBNetto"), line.gbNetto);
            // The rate is written back as well, because RecalcLineAmounts works on line.ustSatz
            // and may change it.
            tblVorgangsArtikel.setValue(QStringLiteral("ArtUstSatz"), line.ustSatz);
            tblVorgangsArtikel.setValue(QStringLiteral("ArtUst"), line.ust);
            tblVorgangsArtikel.setValue(QStringLiteral("ArtGBBrutto"), line.gbBrutto);
            tblVorgangsArtikel.post();
        }

        tblVorgang.edit();
        const int type =
            ReadFieldValue(tblVorgang, QStringLiteral("VorgangsIDVorgangsart"), ResultType::Integer).toInt();
        const int status = ReadFieldValue(tblVorgang, QStringLiteral("VorgangsIDStatus"), ResultType::Integer).toInt();
        // The names of the type and status ids are copied into the document's text fields; an id
        // with no name in its table stores Null.
        tblVorgang.setValue(QStringLiteral("Vorgangsart"),
                            textOrNull(LookupFieldValue(tblVorgangsArt, QStringLiteral("IDVorgangsart"),
                                                        ResultType::String, type, QStringLiteral("Vorgangsart"))
                                           .toString()));
        tblVorgang.setValue(QStringLiteral("VorgangsStatus"),
                            textOrNull(LookupFieldValue(tblStatus, QStringLiteral("IDStatus"), ResultType::String,
                                                        status, QStringLiteral("Status"))
                                           .toString()));

        const QString currentInfo =
            ReadFieldValue(tblVorgang, QStringLiteral("VorgangsUStInfo"), ResultType::String).toString();
        const QString info = UStInfoText(
            euFree, auslandFree, currentInfo,
            ReadFieldValue(tblSettings, QStringLiteral("UStFreiEUInfotext"), ResultType::String).toString(),
            ReadFieldValue(tblSettings, QStringLiteral("UStFreiAuslandInfotext"), ResultType::String).toString());
        // The info field is written only when the text differs, so an unchanged text leaves the
        // stored value as it is.
        if (info != currentInfo)
            tblVorgang.setValue(QStringLiteral("VorgangsUStInfo"), textOrNull(info));

        DocumentTotals sums;
        sums.netto = SqlResultFloat(
            QStringLiteral("SELECT sum(ArtGBNetto) AS result FROM tblVorgangsartikel WHERE IDVorgang = ?"),
            {idVorgang});
        sums.ust = SqlResultFloat(
            QStringLiteral("SELECT sum(ArtUSt) AS result FROM tblVorgangsartikel WHERE IDVorgang = ?"), {idVorgang});
        sums.brutto = SqlResultFloat(
            QStringLiteral("SELECT sum(ArtGBBrutto) AS result FROM tblVorgangsartikel WHERE IDVorgang = ?"),
            {idVorgang});
        // A Null reminder fee reaches TotalsWithReminderFee as no value, not as 0.
        const DocumentTotals totals =
            TotalsWithReminderFee(sums, optionalNumber(tblVorgang, QStringLiteral("VorgangsMahngebuehr")));
        tblVorgang.setValue(QStringLiteral("VorgangsNettosumme"), totals.netto);
        tblVorgang.setValue(QStringLiteral("VorgangsUSt"), totals.ust);
        tblVorgang.setValue(QStringLiteral("VorgangsBrutto"), totals.brutto);

        if (isEditing(tblVorgang))
            tblVorgang.post();
        // Until this commit, the line writes and the document write are rolled back together on
        // any DatabaseError.
        transaction.commit();
    } catch (const DatabaseError &) {
        // The file is as it was before; the line items must not go on showing amounts taken back.
        tblVorgangsArtikel.cancel();
        tblVorgangsArtikel.refresh();
        // The error goes on to the caller only after the line cursor is reset, so
        // vorgangRecalculated is not emitted for a failed run.
        throw;
    }
    emit vorgangRecalculated(idVorgang);
}
