/*
 * Inserts customer, article, document, line item and payment rows through five statements that are
 * prepared once in the constructor and reused on every call. Each insert method turns its struct
 * into a value list whose order matches the column list of its statement. Small helpers turn empty
 * texts, invalid dates and empty optionals into Null. Customer, article and document inserts
 * return the new id, and callers pass the document id as idVorgang to insertLine and
 * insertPayment, so a document goes in before its lines and payments.
 */
#include "DemoRowWriter.h"

#include "datastore/Database.h"

using namespace Qt::StringLiterals;

namespace {

// Only a truly empty string becomes Null; a string holding just spaces is stored as it is.
QVariant text(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// A valid date is stored as ISO yyyy-MM-dd text and an invalid or default QDate as Null.
QVariant date(const QDate &value)
{
    return value.isValid() ? QVariant(value.toString(Qt::ISODate)) : QVariant();
}

// An empty optional becomes Null, but a held zero is stored as 0, so a present zero fee differs
// from a missing one.
template <typename T> QVariant optional(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Reads the id of the row this statement just inserted; an invalid QVariant converts to 0.
qint64 lastId(const QSqlQuery &query)
{
    return query.lastInsertId().toLongLong();
}

} // namespace

// The placeholder count of each statement must match the value list in its insert method, so a
// column added here needs its value added at the same position there.
DemoRowWriter::DemoRowWriter(Database &db)
    : m_db(db)
    , m_customer(db.prepare(
          u"INSERT INTO tblKunden (Firma, Abteilung, IDAnrede, Vorname, Name, Strasse, Land, PLZ, Ort, "
          "Postfach, Telefon, Fax, Email, Internet, Postanschrift, Freifeld1, Freifeld2, Freifeld3, "
          "Freifeld4, Freifeld5, KdUstID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s))
    , m_article(db.prepare(u"INSERT INTO tblArtikel (Artikelnummer, Artikelbezeichnung, Artikelbeschreibung, "
                           "IDEinheit, VK1, IDUst, Freifeld1, Freifeld2, Freifeld3, Freifeld4, Freifeld5) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s))
    , m_document(
          db.prepare(u"INSERT INTO tblVorgang (VorgangsIDStatus, VorgangsStatus, VorgangsIDVorgangsart, Vorgangsart, "
                     "Vorgangsnummer, Vorgangsdatum, VorgangsNettosumme, VorgangsUSt, VorgangsBrutto, "
                     "VorgangsBemerkung, "
                     "VorgangsZahlungsziel, VorgangsUstFreiEU, VorgangsUstFreiAusland, VorgangsUStInfo, "
                     "VorgangsKdFirma, "
                     "VorgangsKdAbteilung, VorgangsKdAnrede, VorgangsKdVorname, VorgangsKdName, VorgangsKdStrasse, "
                     "VorgangsKdLand, VorgangsKdPLZ, VorgangsKdOrt, VorgangsKdPostfach, VorgangsKdTelefon, "
                     "VorgangsKdFax, "
                     "VorgangsKdEmail, VorgangsKdInternet, VorgangsKdPostanschrift, VorgangsKdFreifeld1, "
                     "VorgangsKdFreifeld2, VorgangsKdFreifeld3, VorgangsKdFreifeld4, VorgangsKdFreifeld5, "
                     "VorgangsKdUstID, "
                     "VorgangsMahnungsNr, VorgangsMahnungsdatum, VorgangsMahnungstext, VorgangsMahngebuehr, "
                     "VorgangsMahnfrist) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, "
                     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s))
    , m_line(db.prepare(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtPosDatum, ArtNr, ArtBez, "
                        "ArtBeschr, ArtFreifeld1, ArtFreifeld2, ArtFreifeld3, ArtFreifeld4, ArtFreifeld5, ArtEinh, "
                        "ArtMenge, ArtEP, ArtGBNetto, ArtUstSatz, ArtUst, ArtGBBrutto) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s))
    , m_payment(db.prepare(u"INSERT INTO tblZahlung (IDVorgang, Zahlungsdatum, Zahlungsbetrag, Zahlungsbemerkung) "
                           "VALUES (?, ?, ?, ?)"_s))
{}

qint64 DemoRowWriter::insertCustomer(const DemoCustomer &c)
{
    // The 21 values follow the column order; an idAnrede of 0 or below is stored as Null, while 0
    // is DemoCustomer's default.
    m_db.exec(m_customer, {text(c.firma),       text(c.abteilung),   c.idAnrede > 0 ? QVariant(c.idAnrede) : QVariant(),
                           text(c.vorname),     text(c.name),        text(c.strasse),
                           text(c.land),        text(c.plz),         text(c.ort),
                           text(c.postfach),    text(c.telefon),     text(c.fax),
                           text(c.email),       text(c.internet),    text(c.postanschrift),
                           text(c.freifeld[0]), text(c.freifeld[1]), text(c.freifeld[2]),
                           text(c.freifeld[3]), text(c.freifeld[4]), text(c.ustId)});
    return lastId(m_customer);
}

qint64 DemoRowWriter::insertArticle(const DemoArticle &a)
{
    // idEinheit, vk1 and idUst are bound as given, even when 0, unlike idAnrede in customers.
    m_db.exec(m_article, {text(a.artikelnummer), text(a.bezeichnung), text(a.beschreibung), a.idEinheit, a.vk1, a.idUst,
                          text(a.freifeld[0]), text(a.freifeld[1]), text(a.freifeld[2]), text(a.freifeld[3]),
                          text(a.freifeld[4])});
    return lastId(m_article);
}

qint64 DemoRowWriter::insertDocument(const DemoDocument &d)
{
    // The customer fields are copied into the document row, so later changes to tblKunden do not
    // alter the document.
    const DemoCustomer &k = d.kunde;
    // These 40 values follow the column order. The two exemption flags go in as 1 or 0. The
    // salutation comes from the text kdAnrede, not from kunde.idAnrede, and the reminder fields
    // are Null when left empty.
    m_db.exec(m_document, {optional(d.idStatus),
                           text(d.status),
                           d.idVorgangsart,
                           text(d.vorgangsart),
                           text(d.nummer),
                           date(d.datum),
                           d.netto,
                           d.ust,
                           d.brutto,
                           text(d.bemerkung),
                           optional(d.zahlungsziel),
                           d.ustFreiEU ? 1 : 0,
                           d.ustFreiAusland ? 1 : 0,
                           text(d.ustInfo),
                           text(k.firma),
                           text(k.abteilung),
                           text(d.kdAnrede),
                           text(k.vorname),
                           text(k.name),
                           text(k.strasse),
                           text(k.land),
                           text(k.plz),
                           text(k.ort),
                           text(k.postfach),
                           text(k.telefon),
                           text(k.fax),
                           text(k.email),
                           text(k.internet),
                           text(k.postanschrift),
                           text(k.freifeld[0]),
                           text(k.freifeld[1]),
                           text(k.freifeld[2]),
                           text(k.freifeld[3]),
                           text(k.freifeld[4]),
                           text(k.ustId),
                           text(d.mahnungsNr),
                           date(d.mahnungsdatum),
                           text(d.mahnungstext),
                           optional(d.mahngebuehr),
                           optional(d.mahnfrist)});
    return lastId(m_document);
}

void DemoRowWriter::insertLine(qint64 idVorgang, const DemoLine &l)
{
    // The 18 values are stored as given: the totals, VAT and rate are not recomputed from menge
    // and ep here, so the caller keeps them consistent.
    m_db.exec(m_line, {idVorgang, l.posNr, date(l.posDatum), text(l.artNr), text(l.bez), text(l.beschr),
                       text(l.freifeld[0]), text(l.freifeld[1]), text(l.freifeld[2]), text(l.freifeld[3]),
                       text(l.freifeld[4]), text(l.einheit), l.menge, l.ep, l.gbNetto, l.ustSatz, l.ust, l.gbBrutto});
}

void DemoRowWriter::insertPayment(qint64 idVorgang, const QDate &datum, double betrag, const QString &bemerkung)
{
    // An empty remark is stored as Null and an invalid date as Null.
    m_db.exec(m_payment, {idVorgang, date(datum), betrag, text(bemerkung)});
}
