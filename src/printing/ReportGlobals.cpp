#include "ReportGlobals.h"

#include "CompanyData.h"
#include "datastore/Tdm.h"

#include <QLocale>
#include <QSqlQuery>

namespace ReportGlobals {

QHash<QString, QString> make(Tdm &dm, const CompanyData &company)
{
    const QLocale locale;
    QHash<QString, QString> values;
    values.insert(QStringLiteral("Datum"), dm.today().toString(QStringLiteral("dd.MM.yyyy")));
    values.insert(QStringLiteral("Seite"), QString(ReportPageMarker::Number));
    values.insert(QStringLiteral("Seiten"), QString(ReportPageMarker::Count));
    for (const auto &[name, value] : company.textFields())
        values.insert(name, value);
    values.insert(QStringLiteral("FirmaIBAN"), Iban::grouped(company.iban));
    values.insert(QStringLiteral("FirmaIBAN_roh"), Iban::normalized(company.iban));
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
            if (!customer.next())
                values.insert(QStringLiteral("KundenNr"), id);
        }
        const QDate reminderDate = dm.tblVorgang.value(QStringLiteral("VorgangsMahnungsdatum")).toDate();
        const QVariant days = dm.tblVorgang.value(QStringLiteral("VorgangsMahnfrist"));
        if (reminderDate.isValid() && !days.isNull())
            values.insert(QStringLiteral("MahnfristDatum"),
                          reminderDate.addDays(days.toInt()).toString(QStringLiteral("dd.MM.yyyy")));
    }
    return values;
}

MustacheData vatRates(Tdm &dm)
{
    MustacheData list(MustacheData::type::list);
    if (!dm.tblVorgang.hasCurrentRow())
        return list;
    const QLocale locale;
    QSqlQuery query = dm.db.prepare(
        QStringLiteral("SELECT coalesce(ArtUstSatz, 0) AS Satz, sum(coalesce(ArtGBNetto, 0)), sum(coalesce(ArtUst, 0)) "
                       "FROM tblVorgangsArtikel WHERE IDVorgang = ? GROUP BY Satz ORDER BY Satz"));
    dm.db.exec(query, {dm.tblVorgang.value(QStringLiteral("IDVorgang"))});
    while (query.next()) {
        MustacheData item;
        item.set("UStSatz",
                 locale.toString(query.value(0).toDouble(), 'f', QLocale::FloatingPointShortest).toStdString());
        item.set("UStNetto", locale.toString(query.value(1).toDouble(), 'f', 2).toStdString());
        item.set("UStBetrag", locale.toString(query.value(2).toDouble(), 'f', 2).toStdString());
        list.push_back(item);
    }
    return list;
}

} // namespace ReportGlobals
