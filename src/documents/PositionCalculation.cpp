#include "PositionCalculation.h"

#include "Amounts.h"
#include "datastore/Tdm.h"

namespace {

bool isEditing(const Dataset &cursor)
{
    return cursor.state() == Dataset::State::Edit || cursor.state() == Dataset::State::Insert;
}

bool flag(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::Boolean).toBool();
}

double number(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::Double).toDouble();
}

} // namespace

void CalcPosition(Tdm &dm)
{
    Dataset &position = dm.tblVorgangsArtikel;
    if (isEditing(position))
        position.post();
    position.edit();

    // The document's check boxes count as the user has set them, stored or not.
    const bool exempt = IsVatExempt(flag(dm.tblVorgang, QStringLiteral("VorgangsUstFreiEU")),
                                    flag(dm.tblVorgang, QStringLiteral("VorgangsUstFreiAusland")));
    LineAmounts line;
    line.menge = number(position, QStringLiteral("ArtMenge"));
    line.ep = number(position, QStringLiteral("ArtEP"));
    line.ustSatz = number(position, QStringLiteral("ArtUstSatz"));
    CalcLineAmounts(line, exempt);
    position.setValue(QStringLiteral("ArtGBNetto"), line.gbNetto);
    position.setValue(QStringLiteral("ArtUst"), line.ust);
    position.setValue(QStringLiteral("ArtGBBrutto"), line.gbBrutto);
}

void CalcVorgangSummen(Tdm &dm)
{
    Dataset &vorgang = dm.tblVorgang;
    if (!isEditing(vorgang))
        return;
    const int id = Tdm::ReadFieldValue(vorgang, QStringLiteral("IDVorgang"), ResultType::Integer).toInt();
    vorgang.setValue(
        QStringLiteral("VorgangsNettosumme"),
        dm.SqlResultFloat(
            QStringLiteral("SELECT sum(ArtGBNetto) AS result FROM tblVorgangsartikel WHERE IDVorgang = ?"), {id}));
    vorgang.setValue(
        QStringLiteral("VorgangsUSt"),
        dm.SqlResultFloat(QStringLiteral("SELECT sum(ArtUSt) AS result FROM tblVorgangsartikel WHERE IDVorgang = ?"),
                          {id}));
    vorgang.setValue(
        QStringLiteral("VorgangsBrutto"),
        dm.SqlResultFloat(
            QStringLiteral("SELECT sum(ArtGBBrutto) AS result FROM tblVorgangsartikel WHERE IDVorgang = ?"), {id}));
}
