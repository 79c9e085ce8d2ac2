#include "Database.h"

#include "DatabaseError.h"
#include "SqlDialect.h"

#include <QSqlDriver>
#include <algorithm>
#include <iterator>
#include <sqlite3.h>

// Every change to the schema is one numbered step here. resources/schema.sql
// creates version 1; a new file and an older one alike run the steps above
// their version, all of them in one transaction, so a file is either at its old
// version or at the program's, never between. A step only adds or rebuilds: it
// never drops or rewrites what users have stored. In a step's text,
// SORTKEY(column) stands for the sort key of that column (SqlDialect::sortKey).

namespace {

struct SchemaStep
{
    int version; // the version the file has after the step
    const char *sql;
};

// Version 2: the company data every letterhead and electronic invoice needs,
// one row, kept field by field.
constexpr char CompanyDataStep[] = R"sql(
CREATE TABLE tblFirma (
    ID INTEGER PRIMARY KEY CHECK (ID = 1),
    FirmaName TEXT CONSTRAINT "Feld FirmaName: höchstens 255 Zeichen" CHECK (FirmaName IS NULL OR length(FirmaName) <= 255),
    FirmaRechtsform TEXT CONSTRAINT "Feld FirmaRechtsform: höchstens 50 Zeichen" CHECK (FirmaRechtsform IS NULL OR length(FirmaRechtsform) <= 50),
    FirmaStrasse TEXT CONSTRAINT "Feld FirmaStrasse: höchstens 255 Zeichen" CHECK (FirmaStrasse IS NULL OR length(FirmaStrasse) <= 255),
    FirmaPLZ TEXT CONSTRAINT "Feld FirmaPLZ: höchstens 20 Zeichen" CHECK (FirmaPLZ IS NULL OR length(FirmaPLZ) <= 20),
    FirmaOrt TEXT CONSTRAINT "Feld FirmaOrt: höchstens 255 Zeichen" CHECK (FirmaOrt IS NULL OR length(FirmaOrt) <= 255),
    FirmaLand TEXT CONSTRAINT "Feld FirmaLand: zwei Buchstaben" CHECK (FirmaLand IS NULL OR length(FirmaLand) = 2),
    FirmaTelefon TEXT CONSTRAINT "Feld FirmaTelefon: höchstens 100 Zeichen" CHECK (FirmaTelefon IS NULL OR length(FirmaTelefon) <= 100),
    FirmaEmail TEXT CONSTRAINT "Feld FirmaEmail: höchstens 255 Zeichen" CHECK (FirmaEmail IS NULL OR length(FirmaEmail) <= 255),
    FirmaInternet TEXT CONSTRAINT "Feld FirmaInternet: höchstens 255 Zeichen" CHECK (FirmaInternet IS NULL OR length(FirmaInternet) <= 255),
    FirmaSteuernummer TEXT CONSTRAINT "Feld FirmaSteuernummer: höchstens 50 Zeichen" CHECK (FirmaSteuernummer IS NULL OR length(FirmaSteuernummer) <= 50),
    FirmaUStID TEXT CONSTRAINT "Feld FirmaUStID: höchstens 50 Zeichen" CHECK (FirmaUStID IS NULL OR length(FirmaUStID) <= 50),
    FirmaBank TEXT CONSTRAINT "Feld FirmaBank: höchstens 255 Zeichen" CHECK (FirmaBank IS NULL OR length(FirmaBank) <= 255),
    FirmaIBAN TEXT CONSTRAINT "Feld FirmaIBAN: höchstens 34 Zeichen" CHECK (FirmaIBAN IS NULL OR length(FirmaIBAN) <= 34),
    FirmaBIC TEXT CONSTRAINT "Feld FirmaBIC: höchstens 11 Zeichen" CHECK (FirmaBIC IS NULL OR length(FirmaBIC) <= 11),
    FirmaGeschaeftsfuehrer TEXT CONSTRAINT "Feld FirmaGeschaeftsfuehrer: höchstens 255 Zeichen" CHECK (FirmaGeschaeftsfuehrer IS NULL OR length(FirmaGeschaeftsfuehrer) <= 255),
    FirmaRegistergericht TEXT CONSTRAINT "Feld FirmaRegistergericht: höchstens 255 Zeichen" CHECK (FirmaRegistergericht IS NULL OR length(FirmaRegistergericht) <= 255),
    FirmaRegisternummer TEXT CONSTRAINT "Feld FirmaRegisternummer: höchstens 50 Zeichen" CHECK (FirmaRegisternummer IS NULL OR length(FirmaRegisternummer) <= 50),
    FirmaLogo BLOB,
    FirmaZahlungstext TEXT
);
INSERT INTO tblFirma (ID) VALUES (1);
)sql";

// Version 3: the lists sort text by its sort key (Ä with A, ß as ss) instead of
// its plain value, so the indexes on the plain text of the sortable columns
// give way to indexes on exactly the key the lists' ORDER BY says. The plain
// index on the document number stays for look-ups by number.
constexpr char SortKeyStep[] = R"sql(
DROP INDEX IF EXISTS idxVorgangStatus;
DROP INDEX IF EXISTS idxVorgangArtText;
DROP INDEX IF EXISTS idxVorgangKdFirma;
DROP INDEX IF EXISTS idxVorgangKdName;
DROP INDEX IF EXISTS idxKundenFirma;
DROP INDEX IF EXISTS idxKundenAbteilung;
DROP INDEX IF EXISTS idxKundenVorname;
DROP INDEX IF EXISTS idxKundenName;
DROP INDEX IF EXISTS idxKundenStrasse;
DROP INDEX IF EXISTS idxKundenLand;
DROP INDEX IF EXISTS idxKundenPLZ;
DROP INDEX IF EXISTS idxKundenOrt;
DROP INDEX IF EXISTS idxKundenPostfach;
DROP INDEX IF EXISTS idxKundenTelefon;
DROP INDEX IF EXISTS idxKundenFax;
DROP INDEX IF EXISTS idxKundenEmail;
DROP INDEX IF EXISTS idxKundenInternet;
DROP INDEX IF EXISTS idxArtikelNummer;
DROP INDEX IF EXISTS idxArtikelBezeichnung;
DROP INDEX IF EXISTS idxArtikelBeschreibung;
CREATE INDEX idxVorgangStatusSort ON tblVorgang (SORTKEY(VorgangsStatus));
CREATE INDEX idxVorgangArtTextSort ON tblVorgang (SORTKEY(Vorgangsart));
CREATE INDEX idxVorgangNummerSort ON tblVorgang (SORTKEY(Vorgangsnummer));
CREATE INDEX idxVorgangKdFirmaSort ON tblVorgang (SORTKEY(VorgangsKdFirma));
CREATE INDEX idxVorgangKdNameSort ON tblVorgang (SORTKEY(VorgangsKdName));
CREATE INDEX idxKundenFirmaSort ON tblKunden (SORTKEY(Firma));
CREATE INDEX idxKundenAbteilungSort ON tblKunden (SORTKEY(Abteilung));
CREATE INDEX idxKundenVornameSort ON tblKunden (SORTKEY(Vorname));
CREATE INDEX idxKundenNameSort ON tblKunden (SORTKEY(Name));
CREATE INDEX idxKundenStrasseSort ON tblKunden (SORTKEY(Strasse));
CREATE INDEX idxKundenLandSort ON tblKunden (SORTKEY(Land));
CREATE INDEX idxKundenPLZSort ON tblKunden (SORTKEY(PLZ));
CREATE INDEX idxKundenOrtSort ON tblKunden (SORTKEY(Ort));
CREATE INDEX idxKundenPostfachSort ON tblKunden (SORTKEY(Postfach));
CREATE INDEX idxKundenTelefonSort ON tblKunden (SORTKEY(Telefon));
CREATE INDEX idxKundenFaxSort ON tblKunden (SORTKEY(Fax));
CREATE INDEX idxKundenEmailSort ON tblKunden (SORTKEY(Email));
CREATE INDEX idxKundenInternetSort ON tblKunden (SORTKEY(Internet));
CREATE INDEX idxArtikelNummerSort ON tblArtikel (SORTKEY(Artikelnummer));
CREATE INDEX idxArtikelBezeichnungSort ON tblArtikel (SORTKEY(Artikelbezeichnung));
CREATE INDEX idxArtikelBeschreibungSort ON tblArtikel (SORTKEY(Artikelbeschreibung));
)sql";

// Version 4: what electronic invoices need. Units get their UN/ECE Recommendation 20
// code (the shipped ones filled in, a unit without a code counts as a piece, C62);
// customers and documents get the buyer's reference, the Leitweg-ID of a public buyer.
constexpr char EInvoiceFieldsStep[] = R"sql(
ALTER TABLE tblEinheit ADD COLUMN EinheitCode TEXT COLLATE NOCASE CONSTRAINT "Feld EinheitCode: höchstens 3 Zeichen" CHECK (EinheitCode IS NULL OR length(EinheitCode) <= 3);
UPDATE tblEinheit SET EinheitCode = CASE Einheit
    WHEN 'Stück' THEN 'C62' WHEN 'Stunde' THEN 'HUR' WHEN 'Pauschal' THEN 'LS' WHEN 'kg' THEN 'KGM' WHEN 'm' THEN 'MTR'
    WHEN 'Tag' THEN 'DAY' WHEN 'l' THEN 'LTR' WHEN 'm²' THEN 'MTK' WHEN 'm³' THEN 'MTQ' WHEN 'km' THEN 'KMT'
    WHEN 't' THEN 'TNE' WHEN 'Minute' THEN 'MIN' WHEN 'Monat' THEN 'MON' WHEN 'Jahr' THEN 'ANN' WHEN 'Paar' THEN 'PR'
    WHEN 'Satz' THEN 'SET' END
WHERE EinheitCode IS NULL;
ALTER TABLE tblKunden ADD COLUMN KdLeitwegID TEXT COLLATE NOCASE CONSTRAINT "Feld KdLeitwegID: höchstens 100 Zeichen" CHECK (KdLeitwegID IS NULL OR length(KdLeitwegID) <= 100);
ALTER TABLE tblVorgang ADD COLUMN VorgangsKdLeitwegID TEXT COLLATE NOCASE CONSTRAINT "Feld VorgangsKdLeitwegID: höchstens 100 Zeichen" CHECK (VorgangsKdLeitwegID IS NULL OR length(VorgangsKdLeitwegID) <= 100);
)sql";

// Version 5: a change counter on every row of the tables two programs on one file may both
// change. A save through a cursor writes "counter + 1" where the counter is still the one it read,
// so a row changed meanwhile by another program is refused instead of overwritten. Any other
// update (another tool, a plain statement) moves the counter through the trigger.
constexpr char ChangeCounterStep[] = R"sql(
ALTER TABLE tblVorgang ADD COLUMN Aenderungszaehler INTEGER NOT NULL DEFAULT 0;
CREATE TRIGGER tblVorgang_aenderung AFTER UPDATE ON tblVorgang WHEN new.Aenderungszaehler IS old.Aenderungszaehler BEGIN
    UPDATE tblVorgang SET Aenderungszaehler = old.Aenderungszaehler + 1 WHERE IDVorgang = new.IDVorgang;
END;
ALTER TABLE tblKunden ADD COLUMN Aenderungszaehler INTEGER NOT NULL DEFAULT 0;
CREATE TRIGGER tblKunden_aenderung AFTER UPDATE ON tblKunden WHEN new.Aenderungszaehler IS old.Aenderungszaehler BEGIN
    UPDATE tblKunden SET Aenderungszaehler = old.Aenderungszaehler + 1 WHERE IDKunden = new.IDKunden;
END;
ALTER TABLE tblArtikel ADD COLUMN Aenderungszaehler INTEGER NOT NULL DEFAULT 0;
CREATE TRIGGER tblArtikel_aenderung AFTER UPDATE ON tblArtikel WHEN new.Aenderungszaehler IS old.Aenderungszaehler BEGIN
    UPDATE tblArtikel SET Aenderungszaehler = old.Aenderungszaehler + 1 WHERE IDArtikel = new.IDArtikel;
END;
ALTER TABLE tblZahlung ADD COLUMN Aenderungszaehler INTEGER NOT NULL DEFAULT 0;
CREATE TRIGGER tblZahlung_aenderung AFTER UPDATE ON tblZahlung WHEN new.Aenderungszaehler IS old.Aenderungszaehler BEGIN
    UPDATE tblZahlung SET Aenderungszaehler = old.Aenderungszaehler + 1 WHERE IDZahlung = new.IDZahlung;
END;
)sql";

constexpr SchemaStep Steps[] = {
    {2, CompanyDataStep},
    {3, SortKeyStep},
    {4, EInvoiceFieldsStep},
    {5, ChangeCounterStep},
};

constexpr bool stepsAscend()
{
    for (std::size_t i = 1; i < std::size(Steps); ++i) {
        if (Steps[i].version <= Steps[i - 1].version)
            return false;
    }
    return true;
}
static_assert(stepsAscend() && Steps[0].version == 2 && Steps[std::size(Steps) - 1].version == Database::SchemaVersion,
              "the steps in ascending order of version, the last one Database::SchemaVersion");

sqlite3 *rawHandleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

} // namespace

void Database::upgradeSchema()
{
    const int version = scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (version > SchemaVersion)
        throw DatabaseError(QStringLiteral("Die Datei hat die Schemaversion %1; dieses Programm kennt nur Versionen "
                                           "bis %2. Bitte verwenden Sie eine neuere Belvaro-Version.")
                                .arg(version)
                                .arg(SchemaVersion));
    if (version == SchemaVersion)
        return;
    sqlite3 *handle = rawHandleOf(connection());
    // Runs sql; the engine's text when it fails, else nothing.
    auto run = [handle](const QByteArray &sql) {
        char *message = nullptr;
        if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return QString();
        const QString text = QString::fromUtf8(message ? message : "unbekannter Fehler");
        sqlite3_free(message);
        return text;
    };
    int reached = version; // the version the file has once the current step is done
    QString failure = run("BEGIN IMMEDIATE");
    for (const SchemaStep &step : Steps) {
        if (step.version <= version || !failure.isEmpty())
            continue;
        reached = step.version;
        failure = run(m_dialect->expandSortKeys(QString::fromUtf8(step.sql)).toUtf8() +
                      QByteArray("\nPRAGMA user_version = ") + QByteArray::number(step.version) + ';');
    }
    if (failure.isEmpty())
        failure = run("COMMIT");
    if (!failure.isEmpty()) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DatabaseError(
            QStringLiteral("Die Datenbank konnte nicht auf die Schemaversion %1 gebracht werden: %2. "
                           "Die Datei bleibt unverändert bei Schemaversion %3.")
                .arg(QString::number(std::max(reached, version + 1)), failure, QString::number(version)));
    }
}
