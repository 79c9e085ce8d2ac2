#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class Dataset;
class Tdm;

// The six data sets a report template can walk, each a table cursor of the data
// store in its current filter and sort. The three list data sets walk all rows or
// only the current one; the range stays as the last list print of the same kind set it.
class ReportDataSets
{
public:
    enum class Range { AllRows, CurrentRow };

    explicit ReportDataSets(Tdm &dm);

    static QStringList names();
    // The cursor behind a data set name (compared exactly), or nullptr.
    Dataset *cursor(const QString &name) const;
    Range range(const QString &name) const;
    // Only the three list data sets take a range; the others ignore it.
    void setRange(const QString &name, Range range);

    Tdm &dm() const { return m_dm; }

    // Runs visit on each row of the range, the cursor standing on it, until it
    // returns false, and puts the cursor back on the row it stood on before.
    // Rows are read as the cursor moves, a page at a time.
    static void walk(Dataset &cursor, Range range, const std::function<bool()> &visit);

private:
    Tdm &m_dm;
    QHash<QString, Range> m_ranges;
};

namespace ReportDataSetName {
inline const QString Vorgang = QStringLiteral("frDBDataSetVorgang");
inline const QString VorgangsArtikel = QStringLiteral("frDBDataSetVorgangsArtikel");
inline const QString Kunden = QStringLiteral("frDBDataSetKunden");
inline const QString Artikel = QStringLiteral("frDBDataSetArtikel");
inline const QString OffenePosten = QStringLiteral("frDBDataSetOffenePosten");
inline const QString Zahlungen = QStringLiteral("frDBDataSetZahlungen");
} // namespace ReportDataSetName
