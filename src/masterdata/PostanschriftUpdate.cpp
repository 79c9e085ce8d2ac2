/*
 * Builds a postal address from the address fields of the current customer or document and stores
 * it in that row. Each function reads the fields as text into a PostalAddress and passes it to
 * PostanschriftText. The resulting text goes to storeAddress, which puts the row into edit, sets
 * the target field and posts. The customer's salutation is a key resolved in tblAnrede, while the
 * document keeps the salutation text itself.
 */
#include "PostanschriftUpdate.h"

#include "PostalAddress.h"
#include "datastore/Tdm.h"

namespace {

QString text(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::String).toString();
}

// Writes the address into the current row and stores it with every other pending change of that row.
void storeAddress(Dataset &cursor, const QString &targetField, const QString &address)
{
    cursor.edit();
    cursor.setValue(targetField, address);
    cursor.post();
}

} // namespace

void MakeKundenPostanschrift(Tdm &dm)
{
    Dataset &kunde = dm.tblKunden;
    if (!kunde.hasCurrentRow())
        return;
    PostalAddress address;
    address.firma = text(kunde, QStringLiteral("Firma"));
    address.abteilung = text(kunde, QStringLiteral("Abteilung"));
    // The key is resolved in tblAnrede so that the address carries the salutation's text rather
    // than its number.
    const int idAnrede = Tdm::ReadFieldValue(kunde, QStringLiteral("IDAnrede"), ResultType::Integer).toInt();
    address.anrede =
        Tdm::LookupFieldValue(dm.tblAnrede, QStringLiteral("IDAnrede"), ResultType::String, idAnrede, QStringLiteral("Anrede"))
            .toString();
    address.vorname = text(kunde, QStringLiteral("Vorname"));
    address.name = text(kunde, QStringLiteral("Name"));
    address.strasse = text(kunde, QStringLiteral("Strasse"));
    address.land = text(kunde, QStringLiteral("Land"));
    address.plz = text(kunde, QStringLiteral("PLZ"));
    address.ort = text(kunde, QStringLiteral("Ort"));
    storeAddress(kunde, QStringLiteral("Postanschrift"), PostanschriftText(address));
}

void MakeVorgangsPostanschrift(Tdm &dm)
{
    Dataset &vorgang = dm.tblVorgang;
    if (!vorgang.hasCurrentRow())
        return;
    PostalAddress address;
    address.firma = text(vorgang, QStringLiteral("VorgangsKdFirma"));
    address.abteilung = text(vorgang, QStringLiteral("VorgangsKdAbteilung"));
    // The document holds the salutation as text, written there by CopyKundeToVorgang, so it is
    // read directly without a lookup.
    address.anrede = text(vorgang, QStringLiteral("VorgangsKdAnrede"));
    address.vorname = text(vorgang, QStringLiteral("VorgangsKdVorname"));
    address.name = text(vorgang, QStringLiteral("VorgangsKdName"));
    address.strasse = text(vorgang, QStringLiteral("VorgangsKdStrasse"));
    address.land = text(vorgang, QStringLiteral("VorgangsKdLand"));
    address.plz = text(vorgang, QStringLiteral("VorgangsKdPLZ"));
    address.ort = text(vorgang, QStringLiteral("VorgangsKdOrt"));
    storeAddress(vorgang, QStringLiteral("VorgangsKdPostanschrift"), PostanschriftText(address));
}
