#include "Database.h"

#include "DatabaseError.h"

#include <QSqlDriver>
#include <sqlite3.h>

// Every change to the schema is one numbered step here. resources/schema.sql
// creates version 1; a new file and an older one alike run the steps above
// their version, each in its own transaction, so a file is either at the old
// or at the new version, never between. A step only adds: it never drops or
// rewrites what users have stored.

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

constexpr SchemaStep Steps[] = {
    {2, CompanyDataStep},
};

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
    sqlite3 *handle = rawHandleOf(connection());
    for (const SchemaStep &step : Steps) {
        if (step.version <= version)
            continue;
        const QByteArray script = QByteArray("BEGIN IMMEDIATE;\n") + step.sql + QByteArray("\nPRAGMA user_version = ") +
                                  QByteArray::number(step.version) + QByteArray(";\nCOMMIT;");
        char *message = nullptr;
        if (sqlite3_exec(handle, script.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : "unbekannter Fehler");
            sqlite3_free(message);
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw DatabaseError(QStringLiteral("Die Datenbank konnte nicht auf die Schemaversion %1 gebracht werden: ")
                                    .arg(step.version) +
                                text);
        }
    }
}
