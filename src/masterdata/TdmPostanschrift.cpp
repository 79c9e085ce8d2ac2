// The data store's operations that generate postal addresses.

#include "PostalAddress.h"
#include "datastore/Tdm.h"

namespace {

// A Null field reads as an empty text, so PostanschriftText only ever gets strings.
QString text(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::String).toString();
}

// Writes the address into the current row and stores it with every other pending change of that row.
void storeAddress(Dataset &cursor, const QString &targetField, const QString &address)
{
    // The row is put into edit here, so callers need not do it; the post ends the edit again, and
    // afterwards the row is no longer being edited.
    cursor.edit();
    cursor.setValue(targetField, address);
    cursor.post();
}

} // namespace

// A cursor without a row is left alone: an address alone makes no customer or document.
void Tdm::MakeKundenPostanschrift()
{
    if (!tblKunden.hasCurrentRow())
        return;
    PostalAddress address;
    address.firma = text(tblKunden, QStringLiteral("Firma"));
    address.abteilung = text(tblKunden, QStringLiteral("Abteilung"));
    // Unlike the document version, the salutation here is looked up in tblAnrede by the customer's
    // key.
    const int idAnrede = ReadFieldValue(tblKunden, QStringLiteral("IDAnrede"), ResultType::Integer).toInt();
    address.anrede =
        LookupFieldValue(tblAnrede, QStringLiteral("IDAnrede"), ResultType::String, idAnrede, QStringLiteral("Anrede"))
            .toString();
    address.vorname = text(tblKunden, QStringLiteral("Vorname"));
    address.name = text(tblKunden, QStringLiteral("Name"));
    address.strasse = text(tblKunden, QStringLiteral("Strasse"));
    address.land = text(tblKunden, QStringLiteral("Land"));
    address.plz = text(tblKunden, QStringLiteral("PLZ"));
    address.ort = text(tblKunden, QStringLiteral("Ort"));
    // Example: Firma "A", Anrede "Herr", Vorname "C", Name "B", Strasse "S", PLZ "1", Ort "O" and
    // nothing else gives the lines "A", "Z.Hd. Herrn C B", "S", " ", "1 O", each ended by CR LF.
    storeAddress(tblKunden, QStringLiteral("Postanschrift"), PostanschriftText(address));
}

void Tdm::MakeVorgangsPostanschrift()
{
    if (!tblVorgang.hasCurrentRow())
        return;
    PostalAddress address;
    address.firma = text(tblVorgang, QStringLiteral("VorgangsKdFirma"));
    address.abteilung = text(tblVorgang, QStringLiteral("VorgangsKdAbteilung"));
    // The document keeps the salutation as text, so it is read like the other fields.
    address.anrede = text(tblVorgang, QStringLiteral("VorgangsKdAnrede"));
    address.vorname = text(tblVorgang, QStringLiteral("VorgangsKdVorname"));
    address.name = text(tblVorgang, QStringLiteral("VorgangsKdName"));
    address.strasse = text(tblVorgang, QStringLiteral("VorgangsKdStrasse"));
    address.land = text(tblVorgang, QStringLiteral("VorgangsKdLand"));
    address.plz = text(tblVorgang, QStringLiteral("VorgangsKdPLZ"));
    address.ort = text(tblVorgang, QStringLiteral("VorgangsKdOrt"));
    storeAddress(tblVorgang, QStringLiteral("VorgangsKdPostanschrift"), PostanschriftText(address));
}
