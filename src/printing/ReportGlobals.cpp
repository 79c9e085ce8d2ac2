/*
 * Builds the text values a report template reads by name: the date, the page markers, the company
 * fields and IBAN, and, when there is a current document, its customer number, totals, payment
 * code and reminder deadline. make fills the hash once and calls addAmounts for the document's
 * figures. vatRates builds the per-rate list separately as mustache data. Amounts are held in
 * cents and shown as locale text with two decimals.
 */
#include "ReportGlobals.h"

#include "CompanyData.h"
#include "datastore/Tdm.h"
#include "einvoice/GiroCode.h"
#include "einvoice/InvoiceAmounts.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

QString shownAmount(Cents cents)
{
    // 12345 cents is shown as 123.45 in the default locale's number format, for example 123,45 in
    // a German locale.
    return QLocale().toString(double(cents) / 100.0, 'f', 2);
}

} // namespace

namespace ReportGlobals {

QHash<QString, QString> make(Tdm &dm, const CompanyData &company)
{
    const QLocale locale;
    QHash<QString, QString> values;
    values.insert(QStringLiteral("Datum"), dm.today().toString(QStringLiteral("dd.MM.yyyy")));
    values.insert(QStringLiteral("Seite"), QString(ReportPageMarker::Number));
    values.insert(QStringLiteral("Seiten"), QString(ReportPageMarker::Count));
    // These inserts replace any value already stored under the same name, so a company field named
    // like the date or a marker overrides it. The IBAN entries set next win over the company
    // fields in turn.
    for (const auto &[name, value] : company.textFields())
        values.insert(name, value);
    values.insert(QStringLiteral("FirmaIBAN"), Iban::grouped(company.iban));
    values.insert(QStringLiteral("FirmaIBAN_roh"), Iban::normalized(company.iban));
    // FirmaLogo holds only the address, and ReportDocument answers that address with the logo
    // bytes.
    if (!company.logo.isEmpty())
        values.insert(QStringLiteral("FirmaLogo"), LogoUrl);

    if (dm.tblVorgang.hasCurrentRow()) {
        // A document keeps a copy of the customer's address, not the customer's key: the number
        // is the one customer with the same name and postcode, when there is exactly one.
        QSqlQuery customer = dm.db.prepare(QStringLiteral(
            "SELECT IDKunden FROM tblKunden WHERE Firma IS ? AND Vorname IS ? AND Name IS ? AND PLZ IS ? LIMIT 2"));
        dm.db.exec(customer, {dm.tblVorgang.value(QStringLiteral("VorgangsKdFirma")),
                              dm.tblVorgang.value(QStringLiteral("VorgangsKdVorname")),
                              dm.tblVorgang.value(QStringLiteral("VorgangsKdName")),
                              dm.tblVorgang.value(QStringLiteral("VorgangsKdPLZ"))});
        if (customer.next()) {
            const QString id = customer.value(0).toString();
            // A second row means the match is ambiguous, so KundenNr is left out rather than
            // guessed.
            if (!customer.next())
                values.insert(QStringLiteral("KundenNr"), id);
        }
        addAmounts(values, dm, company);
        const QDate reminderDate = dm.tblVorgang.value(QStringLiteral("VorgangsMahnungsdatum")).toDate();
        const QVariant days = dm.tblVorgang.value(QStringLiteral("VorgangsMahnfrist"));
        // A reminder date plus a period of 14 days gives the date two weeks later. If either value
        // is missing, MahnfristDatum is not set.
        if (reminderDate.isValid() && !days.isNull())
            values.insert(QStringLiteral("MahnfristDatum"),
                          reminderDate.addDays(days.toInt()).toString(QStringLiteral("dd.MM.yyyy")));
    }
    return values;
}

void addAmounts(QHash<QString, QString> &values, Tdm &dm, const CompanyData &company)
{
    // This reads the current document row, so make calls it only when one exists.
    const qint64 id = dm.tblVorgang.value(QStringLiteral("IDVorgang")).toLongLong();
    const InvoiceAmounts amounts = LoadInvoiceAmounts(dm.db, id);
    values.insert(QStringLiteral("SummeNetto"), shownAmount(amounts.net));
    values.insert(QStringLiteral("SummeUSt"), shownAmount(amounts.tax));
    // Cents lost to the fractions of stored amounts; a stored total that no longer belongs to the
    // lines (changed behind the program's back) is not passed off as rounding.
    if (amounts.rounding != 0 && amounts.matchesStoredTotal())
        values.insert(QStringLiteral("Rundungsbetrag"), shownAmount(amounts.rounding));
    // What is still to pay: the amount of the document less the payments made against it.
    const Cents open = amounts.payable - CentsShown(dm.SumZahlungen(int(id), 0));
    const QByteArray giroCode = GiroCode::payload(company.name, company.iban, company.bic, open,
                                                  dm.tblVorgang.value(QStringLiteral("Vorgangsnummer")).toString());
    if (!giroCode.isEmpty())
        values.insert(QStringLiteral("GiroCode"), GiroCode::imageUrl(giroCode));
}

MustacheData vatRates(Tdm &dm)
{
    MustacheData list(MustacheData::type::list);
    // With no current document the list is empty, so a section over it renders nothing.
    if (!dm.tblVorgang.hasCurrentRow())
        return list;
    const QLocale locale;
    const InvoiceAmounts amounts =
        LoadInvoiceAmounts(dm.db, dm.tblVorgang.value(QStringLiteral("IDVorgang")).toLongLong());
    for (const RateAmounts &rate : amounts.rates) {
        MustacheData item;
        // FloatingPointShortest prints 19 as 19 and 7.5 as 7,5 in a German locale, without padding
        // zeros.
        item.set("UStSatz", locale.toString(rate.ratePercent, 'f', QLocale::FloatingPointShortest).toStdString());
        item.set("UStNetto", shownAmount(rate.taxable).toStdString());
        item.set("UStBetrag", shownAmount(rate.tax).toStdString());
        list.push_back(item);
    }
    return list;
}

} // namespace ReportGlobals
