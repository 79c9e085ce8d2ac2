/*
 * Maps the data-set names a template may use onto the data store's table cursors, and walks a
 * cursor over its current row or over all rows. Ranges set for the list data sets are kept in a
 * hash and read back by range, which answers CurrentRow for the document data set whatever was
 * set. walk is static and needs no instance; callers pair it with the cursor and the range looked
 * up under the same name.
 */
#include "ReportDataSets.h"

#include "datastore/Tdm.h"

#include <QScopeGuard>

ReportDataSets::ReportDataSets(Tdm &dm)
    : m_dm(dm)
{}

QStringList ReportDataSets::names()
{
    return {ReportDataSetName::Vorgang, ReportDataSetName::VorgangsArtikel, ReportDataSetName::Kunden,
            ReportDataSetName::Artikel, ReportDataSetName::OffenePosten,    ReportDataSetName::Zahlungen};
}

Dataset *ReportDataSets::cursor(const QString &name) const
{
    if (name == ReportDataSetName::Vorgang)
        return &m_dm.tblVorgang;
    if (name == ReportDataSetName::VorgangsArtikel)
        return &m_dm.tblVorgangsArtikel;
    if (name == ReportDataSetName::Kunden)
        return &m_dm.tblKunden;
    if (name == ReportDataSetName::Artikel)
        return &m_dm.tblArtikel;
    if (name == ReportDataSetName::OffenePosten)
        return &m_dm.tblOP;
    if (name == ReportDataSetName::Zahlungen)
        return &m_dm.tblZahlung;
    return nullptr;
}

ReportDataSets::Range ReportDataSets::range(const QString &name) const
{
    // The document data set always stands on the current document only.
    if (name == ReportDataSetName::Vorgang)
        return Range::CurrentRow;
    return m_ranges.value(name, Range::AllRows);
}

void ReportDataSets::setRange(const QString &name, Range range)
{
    // Any other name is dropped, so range keeps giving CurrentRow for the document data set and
    // AllRows for the rest.
    if (name == ReportDataSetName::Kunden || name == ReportDataSetName::Artikel ||
        name == ReportDataSetName::OffenePosten)
        m_ranges.insert(name, range);
}

void ReportDataSets::walk(Dataset &cursor, Range range, const std::function<bool()> &visit)
{
    // An inactive cursor visits nothing, not even its current row.
    if (!cursor.isActive())
        return;
    if (range == Range::CurrentRow) {
        // This never moves the cursor, so nothing has to be put back, and visit's result is
        // ignored.
        if (cursor.hasCurrentRow())
            visit();
        return;
    }
    // The start row is taken before first() moves the cursor. The guard also runs when visit
    // throws, and it moves back only to an index still inside the record count, so a negative
    // start leaves the cursor where the walk ended.
    const int start = cursor.currentIndex();
    const auto restore = qScopeGuard([&cursor, start] {
        if (start >= 0 && start < cursor.recordCount() && cursor.currentIndex() != start)
            cursor.moveTo(start);
    });
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        if (!visit())
            break;
    }
}
