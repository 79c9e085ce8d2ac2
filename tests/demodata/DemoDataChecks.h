#pragma once

#include "datastore/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

// Invariants that every database filled with demo or generated data must hold. Each check returns a
// list of readable problems; an empty list means the data is consistent.
namespace DemoDataChecks {

inline bool sameAmount(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a));
}

inline std::vector<QVariantList> rows(const Database &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = db.prepare(sql);
    db.exec(query, values);
    std::vector<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        result.push_back(row);
    }
    return result;
}

// The first few problems as one line for a test failure message.
inline QByteArray summary(const QStringList &problems)
{
    QStringList shown = problems.mid(0, 5);
    if (problems.size() > shown.size())
        shown << QStringLiteral("... %1 insgesamt").arg(problems.size());
    return shown.join(QStringLiteral("; ")).toUtf8();
}

inline QString describe(const QVariant &id, const QString &what, double actual, double expected)
{
    return QStringLiteral("Vorgang %1: %2 %3 statt %4")
        .arg(id.toString(), what, QString::number(actual, 'g', 17), QString::number(expected, 'g', 17));
}

// Document totals are the sums of the stored line items in position order; the gross total also
// carries the reminder fee.
inline QStringList totalsProblems(const Database &db)
{
    QStringList problems;
    const auto documents = rows(db, QStringLiteral("SELECT IDVorgang, VorgangsNettosumme, VorgangsUSt, "
                                                   "VorgangsBrutto, VorgangsMahngebuehr FROM tblVorgang"));
    QSqlQuery lines = db.prepare(QStringLiteral(
        "SELECT ArtGBNetto, ArtUst, ArtGBBrutto FROM tblVorgangsArtikel WHERE IDVorgang = ? ORDER BY ArtPosNr"));
    for (const QVariantList &doc : documents) {
        db.exec(lines, {doc[0]});
        double netto = 0.0, ust = 0.0, brutto = 0.0;
        while (lines.next()) {
            netto += lines.value(0).toDouble();
            ust += lines.value(1).toDouble();
            brutto += lines.value(2).toDouble();
        }
        brutto += doc[4].toDouble();
        if (!sameAmount(doc[1].toDouble(), netto))
            problems << describe(doc[0], QStringLiteral("Netto"), doc[1].toDouble(), netto);
        if (!sameAmount(doc[2].toDouble(), ust))
            problems << describe(doc[0], QStringLiteral("USt"), doc[2].toDouble(), ust);
        if (!sameAmount(doc[3].toDouble(), brutto))
            problems << describe(doc[0], QStringLiteral("Brutto"), doc[3].toDouble(), brutto);
    }
    return problems;
}

// Line net is quantity times price, gross is net plus VAT. The VAT is net × rate / 100 held to six
// decimals; exempt documents carry neither VAT nor rate, the others always a rate.
inline QStringList lineProblems(const Database &db)
{
    QStringList problems;
    const auto lines = rows(db, QStringLiteral("SELECT a.IDVorgangsArtikel, a.ArtMenge, a.ArtEP, a.ArtGBNetto, "
                                               "a.ArtUstSatz, a.ArtUst, a.ArtGBBrutto, "
                                               "v.VorgangsUstFreiEU + v.VorgangsUstFreiAusland "
                                               "FROM tblVorgangsArtikel a JOIN tblVorgang v USING (IDVorgang)"));
    for (const QVariantList &line : lines) {
        const QString id = QStringLiteral("Position %1: ").arg(line[0].toString());
        const double menge = line[1].toDouble(), ep = line[2].toDouble(), netto = line[3].toDouble();
        const double satz = line[4].toDouble(), ust = line[5].toDouble(), brutto = line[6].toDouble();
        if (netto != menge * ep)
            problems << id + QStringLiteral("Netto ist nicht Menge mal Preis");
        if (brutto != netto + ust)
            problems << id + QStringLiteral("Brutto ist nicht Netto plus USt");
        if (line[7].toInt() > 0) {
            if (ust != 0.0 || satz != 0.0)
                problems << id + QStringLiteral("steuerfreier Vorgang mit USt");
            continue;
        }
        if (satz <= 0.0)
            problems << id + QStringLiteral("ohne Steuersatz");
        const double micro = ust * 1e6;
        if (std::abs(micro - std::round(micro)) > 1e-6)
            problems << id + QStringLiteral("USt hat mehr als sechs Nachkommastellen");
        if (std::abs(ust - netto * satz / 100.0) > 0.5e-6 + 1e-12)
            problems << id + QStringLiteral("USt weicht von Netto mal Satz ab");
    }
    return problems;
}

// Line items and payments belong to existing documents, payments only to booked or done invoices and
// never beyond the gross amount; the stored type and status names are copies of the lookup rows.
inline QStringList referenceProblems(const Database &db)
{
    QStringList problems;
    const auto count = [&db](const QString &sql) {
        return db.scalar(sql).toLongLong();
    };
    if (count(QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel a WHERE NOT EXISTS "
                             "(SELECT 1 FROM tblVorgang v WHERE v.IDVorgang = a.IDVorgang)")) > 0)
        problems << QStringLiteral("Positionen ohne Vorgang");
    if (count(QStringLiteral("SELECT count(*) FROM tblZahlung z LEFT JOIN tblVorgang v USING (IDVorgang) "
                             "WHERE v.IDVorgang IS NULL OR v.VorgangsIDVorgangsart <> 4 "
                             "OR v.VorgangsIDStatus NOT IN (1, 2)")) > 0)
        problems << QStringLiteral("Zahlungen ohne gebuchte Rechnung");
    if (count(QStringLiteral("SELECT count(*) FROM tblVorgang v LEFT JOIN tblVorgangsart a "
                             "ON a.IDVorgangsart = v.VorgangsIDVorgangsart WHERE v.Vorgangsart IS NOT a.Vorgangsart")) >
        0)
        problems << QStringLiteral("Vorgangsart passt nicht zur Nummer der Vorgangsart");
    if (count(QStringLiteral("SELECT count(*) FROM tblVorgang v LEFT JOIN tblStatus s "
                             "ON s.IDStatus = v.VorgangsIDStatus WHERE coalesce(v.VorgangsStatus, '') <> "
                             "coalesce(s.Status, '')")) > 0)
        problems << QStringLiteral("VorgangsStatus passt nicht zum Status");
    if (count(QStringLiteral("SELECT count(*) FROM tblVorgang v WHERE NOT EXISTS (SELECT 1 FROM tblKunden k "
                             "WHERE k.Postanschrift = v.VorgangsKdPostanschrift AND k.Name IS v.VorgangsKdName "
                             "AND k.Firma IS v.VorgangsKdFirma)")) > 0)
        problems << QStringLiteral("Kundendaten im Vorgang gehören zu keinem Kunden");
    const auto invoices = rows(db, QStringLiteral("SELECT v.IDVorgang, v.VorgangsBrutto, sum(z.Zahlungsbetrag) "
                                                  "FROM tblVorgang v JOIN tblZahlung z USING (IDVorgang) "
                                                  "GROUP BY v.IDVorgang"));
    for (const QVariantList &invoice : invoices) {
        const double due = std::round(invoice[1].toDouble() * 100.0) / 100.0;
        if (invoice[2].toDouble() > due + 1e-9)
            problems << QStringLiteral("Rechnung %1 ist überzahlt").arg(invoice[0].toString());
    }
    return problems;
}

} // namespace DemoDataChecks

// Fails the current test with the first problems found when the check reports any.
#define VERIFY_NO_PROBLEMS(check)                                                                                      \
    do {                                                                                                               \
        const QStringList problems = (check);                                                                          \
        QVERIFY2(problems.isEmpty(), DemoDataChecks::summary(problems).constData());                                   \
    } while (false)
