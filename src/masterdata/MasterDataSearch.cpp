/*
 * Gives the field lists of the two master-data search boxes and turns a search text into a filter
 * over them, or into none.
 */
#include "MasterDataSearch.h"

QStringList KundenSearchFields()
{
    return {QStringLiteral("Firma"),   QStringLiteral("Abteilung"), QStringLiteral("Name"),
            QStringLiteral("Vorname"), QStringLiteral("Strasse"),   QStringLiteral("Ort"),
            QStringLiteral("PLZ"),     QStringLiteral("Telefon"),   QStringLiteral("Fax"),
            QStringLiteral("Email"),   QStringLiteral("Internet")};
}

QStringList ArtikelSearchFields()
{
    return {QStringLiteral("Artikelnummer"), QStringLiteral("Artikelbezeichnung"),
            QStringLiteral("Artikelbeschreibung")};
}

std::optional<DatasetFilter> MasterDataSearchFilter(const QStringList &fields, const QString &searchText)
{
    const QString text = searchText.trimmed();
    // Trimming comes first, so "  *  " clears the filter just as an empty box does.
    if (text.isEmpty() || text == u"*")
        return std::nullopt;
    return DatasetFilter::containsAny(fields, text);
}
