#include "MasterDataTakeOver.h"

#include "datastore/Tdm.h"

namespace {

QString text(const Dataset &cursor, const QString &field)
{
    return Tdm::ReadFieldValue(cursor, field, ResultType::String).toString();
}

} // namespace

bool CopyKundeToVorgang(Tdm &dm)
{
    const Dataset &kunde = dm.tblKunden;
    Dataset &vorgang = dm.tblVorgang;
    if (!kunde.hasCurrentRow() || !vorgang.hasCurrentRow())
        return false;

    const int idAnrede = Tdm::ReadFieldValue(kunde, QStringLiteral("IDAnrede"), ResultType::Integer).toInt();
    const QString anrede = Tdm::LookupFieldValue(dm.tblAnrede, QStringLiteral("IDAnrede"), ResultType::String, idAnrede,
                                                 QStringLiteral("Anrede"))
                               .toString();

    // Customer field, document field; the salutation comes from its own table.
    static const char *const copied[][2] = {
        {"Firma", "VorgangsKdFirma"},
        {"Abteilung", "VorgangsKdAbteilung"},
        {"Vorname", "VorgangsKdVorname"},
        {"Name", "VorgangsKdName"},
        {"Strasse", "VorgangsKdStrasse"},
        {"Land", "VorgangsKdLand"},
        {"PLZ", "VorgangsKdPLZ"},
        {"Ort", "VorgangsKdOrt"},
        {"Postfach", "VorgangsKdPostfach"},
        {"Telefon", "VorgangsKdTelefon"},
        {"Fax", "VorgangsKdFax"},
        {"Email", "VorgangsKdEmail"},
        {"Internet", "VorgangsKdInternet"},
        {"Postanschrift", "VorgangsKdPostanschrift"},
        {"Freifeld1", "VorgangsKdFreifeld1"},
        {"Freifeld2", "VorgangsKdFreifeld2"},
        {"Freifeld3", "VorgangsKdFreifeld3"},
        {"Freifeld4", "VorgangsKdFreifeld4"},
        {"Freifeld5", "VorgangsKdFreifeld5"},
        {"KdUstID", "VorgangsKdUstID"},
    };
    vorgang.edit();
    vorgang.setValue(QStringLiteral("VorgangsKdAnrede"), anrede);
    for (const auto &pair : copied)
        vorgang.setValue(QString::fromLatin1(pair[1]), text(kunde, QString::fromLatin1(pair[0])));
    return true;
}
