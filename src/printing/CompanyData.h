#pragma once

#include <QByteArray>
#include <QString>

class Database;

// The company's own data, kept field by field in the one row of tblFirma: the
// letterhead, the footer of every document and, one day, the seller of an
// electronic invoice read them one by one.
struct CompanyData
{
    QString name;
    QString rechtsform;
    QString strasse;
    QString plz;
    QString ort;
    QString land; // ISO 3166 country code, "DE"
    QString telefon;
    QString email;
    QString internet;
    QString steuernummer;
    QString ustId;
    QString bank;
    QString iban; // without blanks
    QString bic;
    QString geschaeftsfuehrer;
    QString registergericht;
    QString registernummer;
    QByteArray logo; // an image file's bytes (PNG, JPEG, SVG)
    QString zahlungstext;

    // The field names of tblFirma with their values as text, in the table's order (without the logo).
    QList<QPair<QString, QString>> textFields() const;

    // The sample business of the demo database.
    static CompanyData demo();
    // Reads the row; an empty value set when the file has none.
    static CompanyData load(const Database &db);
    // Writes the row in one statement; empty texts are stored as Null.
    static void save(const Database &db, const CompanyData &data);
};

// IBANs as users type them and as the checksum of ISO 13616 decides.
namespace Iban {
// Upper case, without blanks.
QString normalized(const QString &text);
// Groups of four, as printed: "DE89 3704 0044 0532 0130 00".
QString grouped(const QString &text);
// True when the text is an IBAN with a correct checksum (mod 97 equals 1).
bool isValid(const QString &text);
} // namespace Iban
