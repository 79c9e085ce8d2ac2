/*
 * Resolves the three report variables from the data store's current rows and formats field values
 * for templates. value() dispatches on the exact name: the unit and the VAT rate are looked up
 * through the current article's keys, and the open amount is computed from the current open item
 * and its payments. Each path returns an empty text when a row, key or looked-up value is missing.
 */
#include "ReportVariables.h"

#include "datastore/DatasetTableModel.h"
#include "datastore/Tdm.h"

#include <QLocale>
#include <cmath>

namespace ReportVariables {

bool isVariable(const QString &name)
{
    return name == ArtikelEinheit || name == ArtikelUStSatz || name == OffenerBetrag;
}

QString value(Tdm &dm, const QString &name)
{
    if (name == ArtikelEinheit) {
        if (!dm.tblArtikel.hasCurrentRow())
            return {};
        const QVariant id = dm.tblArtikel.value(QStringLiteral("IDEinheit"));
        if (id.isNull())
            return {};
        // The unit's text is looked up in the unit table by the article's key.
        return Tdm::LookupFieldValue(dm.tblEinheit, QStringLiteral("IDEinheit"), ResultType::String, id,
                                     QStringLiteral("Einheit"))
            .toString();
    }
    if (name == ArtikelUStSatz) {
        if (!dm.tblArtikel.hasCurrentRow())
            return {};
        const QVariant id = dm.tblArtikel.value(QStringLiteral("IDUst"));
        if (id.isNull())
            return {};
        const QVariant rate = dm.tblUst.lookup(QStringLiteral("IDUST"), id, QStringLiteral("UStSatz"));
        // A rate that is not found or is stored as Null gives an empty text, not 0.
        if (!rate.isValid() || rate.isNull())
            return {};
        // The shortest text that gives the number back: 19 stays 19, 7.5 becomes 7,5.
        return QLocale().toString(rate.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    if (name == OffenerBetrag)
        return QStringLiteral("Noch offener Restbetrag: ") + formatAmountField(CalcOffenerBetrag(dm));
    return {};
}

double CalcOffenerBetrag(Tdm &dm)
{
    // Without a current open item the amount is 0, which value() writes as a zero amount after its
    // prefix.
    if (!dm.tblOP.hasCurrentRow())
        return 0.0;
    const double brutto =
        Tdm::ReadFieldValue(dm.tblOP, QStringLiteral("VorgangsBrutto"), ResultType::Double).toDouble();
    const int id = Tdm::ReadFieldValue(dm.tblOP, QStringLiteral("IDVorgang"), ResultType::Integer).toInt();
    // Key 0 is never given to a payment, so every payment of the invoice counts.
    return brutto - dm.SumZahlungen(id, 0);
}

QString formatAmountField(double amount)
{
    // A settled invoice leaves a remainder like -1e-13 from the binary fractions: that is 0,00, not -0,00.
    double cents = std::round(amount * 100.0) / 100.0;
    // Rounding -1e-13 gives -0.0, which compares equal to 0.0, so assigning 0.0 drops the sign.
    if (cents == 0.0)
        cents = 0.0;
    // Padding never cuts: a text longer than ten characters comes back whole. In a locale grouping
    // with '.', 1234.5 becomes "1.234,50" with two spaces before it.
    return QLocale().toString(cents, 'f', 2).rightJustified(10, u' ');
}

QString displayText(const QVariant &value, const FieldInfo &field)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (field.kind == FieldInfo::Kind::Real)
        return QLocale().toString(value.toDouble(), 'f', 2);
    return DatasetTableModel::displayText(value);
}

QString rawText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        // Shortest form that reads back to the same number, always with a point whatever the
        // locale: 7.5 gives "7.5" and 19.0 gives "19".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

} // namespace ReportVariables
