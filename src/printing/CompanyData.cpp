/*
 * Moves the company's own data between the CompanyData struct and the single row of tblFirma with
 * ID 1, and normalizes, groups and checks IBANs. One table of column names paired with member
 * pointers drives reading, writing and the name/value list, so the SELECT, the UPDATE and
 * textFields follow the same column order. The logo is handled apart from that table and comes
 * after the text columns. load and save both address only row 1, and save first makes sure that
 * row exists.
 */
#include "CompanyData.h"

#include "datastore/Database.h"

#include <QSqlQuery>

namespace {

// The columns in table order, each with the member it maps to.
struct Column
{
    const char16_t *name;
    QString CompanyData::*member;
};

// The order here is the order of the SELECT's result columns, so load reads value i for entry i;
// with these 18 entries the logo follows at index 18.
const Column Columns[] = {
    {u"FirmaName", &CompanyData::name},
    {u"FirmaRechtsform", &CompanyData::rechtsform},
    {u"FirmaStrasse", &CompanyData::strasse},
    {u"FirmaPLZ", &CompanyData::plz},
    {u"FirmaOrt", &CompanyData::ort},
    {u"FirmaLand", &CompanyData::land},
    {u"FirmaTelefon", &CompanyData::telefon},
    {u"FirmaEmail", &CompanyData::email},
    {u"FirmaInternet", &CompanyData::internet},
    {u"FirmaSteuernummer", &CompanyData::steuernummer},
    {u"FirmaUStID", &CompanyData::ustId},
    {u"FirmaBank", &CompanyData::bank},
    {u"FirmaIBAN", &CompanyData::iban},
    {u"FirmaBIC", &CompanyData::bic},
    {u"FirmaGeschaeftsfuehrer", &CompanyData::geschaeftsfuehrer},
    {u"FirmaRegistergericht", &CompanyData::registergericht},
    {u"FirmaRegisternummer", &CompanyData::registernummer},
    {u"FirmaZahlungstext", &CompanyData::zahlungstext},
};

// An empty text becomes a null QVariant, so the column is stored as SQL NULL and not as an empty
// string.
QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QList<QPair<QString, QString>> CompanyData::textFields() const
{
    QList<QPair<QString, QString>> fields;
    for (const Column &c : Columns)
        fields.append({QString::fromUtf16(c.name), this->*c.member});
    return fields;
}

// zahlungstext and logo are left empty in the sample data.
CompanyData CompanyData::demo()
{
    CompanyData data;
    data.name = QStringLiteral("Korvent Bürotechnik");
    data.rechtsform = QStringLiteral("GmbH");
    data.strasse = QStringLiteral("Hafenstraße 12");
    data.plz = QStringLiteral("20457");
    data.ort = QStringLiteral("Hamburg");
    data.land = QStringLiteral("DE");
    data.telefon = QStringLiteral("040 123456-0");
    data.email = QStringLiteral("info@korvent-buerotechnik.de");
    data.internet = QStringLiteral("www.korvent-buerotechnik.de");
    data.steuernummer = QStringLiteral("22/123/45678");
    data.ustId = QStringLiteral("DE123456789");
    data.bank = QStringLiteral("Hamburger Sparkasse");
    data.iban = QStringLiteral("DE89370400440532013000");
    data.bic = QStringLiteral("HASPDEHHXXX");
    data.geschaeftsfuehrer = QStringLiteral("Anna Korvent");
    data.registergericht = QStringLiteral("Amtsgericht Hamburg");
    data.registernummer = QStringLiteral("HRB 123456");
    return data;
}

CompanyData CompanyData::load(const Database &db)
{
    CompanyData data;
    QStringList names;
    for (const Column &c : Columns)
        names.append(QString::fromUtf16(c.name));
    QSqlQuery query = db.prepare(QStringLiteral("SELECT ") + names.join(u", ") +
                                 QStringLiteral(", FirmaLogo FROM tblFirma WHERE ID = 1"));
    db.exec(query);
    // Without row 1, every text field stays empty and logo stays an empty byte array.
    if (!query.next())
        return data;
    int i = 0;
    // i runs over the text columns in Columns order; after the loop it points at FirmaLogo.
    for (const Column &c : Columns)
        data.*c.member = query.value(i++).toString();
    data.logo = query.value(i).toByteArray();
    return data;
}

void CompanyData::save(const Database &db, const CompanyData &data)
{
    QStringList assignments;
    QVariantList values;
    for (const Column &c : Columns) {
        assignments.append(QString::fromUtf16(c.name) + QStringLiteral(" = ?"));
        values.append(nullIfEmpty(data.*c.member));
    }
    assignments.append(QStringLiteral("FirmaLogo = ?"));
    // An empty logo is stored as NULL, like the empty texts.
    values.append(data.logo.isEmpty() ? QVariant() : QVariant(data.logo));
    // The row exists from the schema step on; INSERT OR IGNORE keeps a file whose row was removed by hand usable.
    db.execute(QStringLiteral("INSERT OR IGNORE INTO tblFirma (ID) VALUES (1)"));
    // Positional placeholders: values was filled in the same order as assignments, with the logo
    // last in both.
    db.execute(QStringLiteral("UPDATE tblFirma SET ") + assignments.join(u", ") + QStringLiteral(" WHERE ID = 1"),
               values);
}

namespace Iban {

// Drops whitespace anywhere in the text, not only at the ends, and upper-cases the rest; " de89
// 3704 " becomes "DE893704".
QString normalized(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c.toUpper());
    }
    return result;
}

QString grouped(const QString &text)
{
    const QString plain = normalized(text);
    QString result;
    // Starts a new group after every fourth character, so the last group may be shorter: 22
    // characters give five groups of four and one of two.
    for (qsizetype i = 0; i < plain.size(); i += 4) {
        if (i > 0)
            result.append(u' ');
        result.append(plain.mid(i, 4));
    }
    return result;
}

bool isValid(const QString &text)
{
    const QString iban = normalized(text);
    // Only 15 to 34 characters starting with two letters and two digits reach the checksum;
    // anything else fails here.
    if (iban.size() < 15 || iban.size() > 34)
        return false;
    if (!iban.at(0).isLetter() || !iban.at(1).isLetter() || !iban.at(2).isDigit() || !iban.at(3).isDigit())
        return false;
    // Country and check digits go to the end; letters count as 10 to 35; the number mod 97 must be 1.
    const QString moved = iban.mid(4) + iban.left(4);
    // The remainder is carried character by character, so the long number never has to fit an int;
    // a letter stands for two decimal digits, hence the factor 100, e.g. "A" turns r into (r * 100
    // + 10) % 97.
    int remainder = 0;
    for (const QChar c : moved) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            remainder = (remainder * 10 + (u - u'0')) % 97;
        } else if (u >= u'A' && u <= u'Z') {
            remainder = (remainder * 100 + (u - u'A' + 10)) % 97;
        } else {
            // Any character other than A to Z or 0 to 9, such as a hyphen or a non-ASCII letter,
            // makes the text invalid.
            return false;
        }
    }
    return remainder == 1;
}

} // namespace Iban
