/*
 * Writes the chosen customer into the document being edited, and the chosen article into that
 * document's line item being edited. A chooser records its target ids through KundeTakeOverTarget
 * or ArtikelTakeOverTarget when it opens. The copy functions check those ids against the cursors'
 * current rows with isOpenTarget and currentId before anything is written. Fields are read as text
 * through Tdm::ReadFieldValue. The keys of salutation, unit and VAT rate are resolved to their
 * text or rate, so the target holds the values themselves rather than keys.
 */
#include "MasterDataTakeOver.h"

#include "datastore/Tdm.h"
#include "documents/DocumentKinds.h"
#include "documents/PositionCalculation.h"

namespace {

QString text(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::String).toString();
}

// The target document is the current one, being edited, and may still be changed.
bool isOpenTarget(const Dataset &vorgang, qint64 idVorgang)
{
    // An idVorgang of -1 means no document was current when the chooser opened, so nothing can
    // match it.
    if (idVorgang < 0 || !vorgang.hasCurrentRow() || !vorgang.isEditing())
        return false;
    const qint64 current = Tdm::ReadFieldValue(vorgang, QStringLiteral("IDVorgang"), ResultType::Integer).toLongLong();
    const int status = Tdm::ReadFieldValue(vorgang, QStringLiteral("VorgangsIDStatus"), ResultType::Integer).toInt();
    // The id comparison catches a document the user left meanwhile; the status check refuses a
    // booked or done document even while it is in edit.
    return current == idVorgang && status != DocumentStatus::Booked && status != DocumentStatus::Done;
}

qint64 currentId(const Dataset &cursor, const QString &field)
{
    // -1 when the cursor has no row, the same value TakeOverTarget uses for no target.
    return cursor.hasCurrentRow() ? Tdm::ReadFieldValue(cursor, field, ResultType::Integer).toLongLong() : -1;
}

} // namespace

TakeOverTarget KundeTakeOverTarget(Tdm &dm)
{
    return {currentId(dm.tblVorgang, QStringLiteral("IDVorgang")), -1};
}

TakeOverTarget ArtikelTakeOverTarget(Tdm &dm)
{
    return {currentId(dm.tblVorgang, QStringLiteral("IDVorgang")),
            currentId(dm.tblVorgangsArtikel, QStringLiteral("IDVorgangsArtikel"))};
}

TakeOverResult CopyKundeToVorgang(Tdm &dm, const TakeOverTarget &target)
{
    const Dataset &kunde = dm.tblKunden;
    Dataset &vorgang = dm.tblVorgang;
    // The target is checked before the chosen row, so a stale target reports TargetGone even when
    // the customers list is empty.
    if (!isOpenTarget(vorgang, target.idVorgang))
        return TakeOverResult::TargetGone;
    if (!kunde.hasCurrentRow())
        return TakeOverResult::NothingChosen;

    const int idAnrede = Tdm::ReadFieldValue(kunde, QStringLiteral("IDAnrede"), ResultType::Integer).toInt();
    // The customer stores only the salutation's key; the document gets the text looked up in
    // tblAnrede.
    const QString anrede = Tdm::LookupFieldValue(dm.tblAnrede, QStringLiteral("IDAnrede"), ResultType::String, idAnrede,
                                                 QStringLiteral("Anrede"))
                               .toString();

    // Customer field, document field; the salutation comes from its own table.
    static const char *const copied[][2] = {
        {"Firma", "VorgangsKdFirma"},
        {"Abteilung", "VorgangsKdAbteilung"},
        {"Vorname", "VorgangsKdVorname"},
        {"Name", "VorgangsKdName"},
        {"Strasse", "VorgangsKdStrasse"},
        {"Land", "VorgangsKdLand"},
        {"PLZ", "VorgangsKdPLZ"},
        {"Ort", "VorgangsKdOrt"},
        {"Postfach", "VorgangsKdPostfach"},
        {"Telefon", "VorgangsKdTelefon"},
        {"Fax", "VorgangsKdFax"},
        {"Email", "VorgangsKdEmail"},
        {"Internet", "VorgangsKdInternet"},
        {"Postanschrift", "VorgangsKdPostanschrift"},
        {"Freifeld1", "VorgangsKdFreifeld1"},
        {"Freifeld2", "VorgangsKdFreifeld2"},
        {"Freifeld3", "VorgangsKdFreifeld3"},
        {"Freifeld4", "VorgangsKdFreifeld4"},
        {"Freifeld5", "VorgangsKdFreifeld5"},
        {"KdUstID", "VorgangsKdUstID"},
        {"KdLeitwegID", "VorgangsKdLeitwegID"},
    };
    vorgang.setValue(QStringLiteral("VorgangsKdAnrede"), anrede);
    // The left column is read from the customer and the right one written into the document, so a
    // further copied field needs only one more pair here.
    for (const auto &pair : copied)
        vorgang.setValue(QString::fromLatin1(pair[1]), text(kunde, QString::fromLatin1(pair[0])));
    return TakeOverResult::Copied;
}

TakeOverResult CopyArtikelToPosition(Tdm &dm, const TakeOverTarget &target)
{
    const Dataset &artikel = dm.tblArtikel;
    Dataset &position = dm.tblVorgangsArtikel;
    // Besides the document, the line item itself must still be in edit and be the row the chooser
    // was opened for.
    if (!isOpenTarget(dm.tblVorgang, target.idVorgang) || !position.isEditing() ||
        currentId(position, QStringLiteral("IDVorgangsArtikel")) != target.idVorgangsArtikel)
        return TakeOverResult::TargetGone;
    if (!artikel.hasCurrentRow())
        return TakeOverResult::NothingChosen;

    const int idEinheit = Tdm::ReadFieldValue(artikel, QStringLiteral("IDEinheit"), ResultType::Integer).toInt();
    const int idUst = Tdm::ReadFieldValue(artikel, QStringLiteral("IDUst"), ResultType::Integer).toInt();
    const QString einheit = Tdm::LookupFieldValue(dm.tblEinheit, QStringLiteral("IDEinheit"), ResultType::String,
                                                  idEinheit, QStringLiteral("Einheit"))
                                .toString();
    // Without a price or a rate there is no number to copy: the field stays empty
    // rather than showing a 0 that nobody entered.
    const QVariant price = artikel.value(QStringLiteral("VK1"));
    // A VK1 of 12.5 is written as the double 12.5; a Null price becomes an invalid QVariant, which
    // is written as it is below.
    const QVariant ep = price.isNull() ? QVariant() : QVariant(price.toDouble());
    // With tblUst not active the lookup is skipped, and the rate stays empty.
    const QVariant rate =
        dm.tblUst.isActive() ? dm.tblUst.lookup(QStringLiteral("IDUST"), idUst, QStringLiteral("UStSatz")) : QVariant();
    // An invalid or a Null lookup result both end as an invalid QVariant.
    const QVariant ustSatz = rate.isValid() && !rate.isNull() ? QVariant(rate.toDouble()) : QVariant();

    position.setValue(QStringLiteral("ArtNr"), text(artikel, QStringLiteral("Artikelnummer")));
    position.setValue(QStringLiteral("ArtEP"), ep);
    position.setValue(QStringLiteral("ArtBez"), text(artikel, QStringLiteral("Artikelbezeichnung")));
    position.setValue(QStringLiteral("ArtBeschr"), text(artikel, QStringLiteral("Artikelbeschreibung")));
    for (int i = 1; i <= 5; ++i)
        position.setValue(QStringLiteral("ArtFreifeld%1").arg(i), text(artikel, QStringLiteral("Freifeld%1").arg(i)));
    position.setValue(QStringLiteral("ArtEinh"), einheit);
    position.setValue(QStringLiteral("ArtUstSatz"), ustSatz);

    position.post();
    // Posting stores the copied values; edit then reopens the row, so CalcPosition works on the
    // row in edit and the user goes on editing it.
    position.edit();
    CalcPosition(dm);
    return TakeOverResult::Copied;
}
