/*
 * Reads the lookup tables and settings row into a DemoLookups value, and tests whether the
 * database already holds business rows. readPairs runs one two-column query and maps the first
 * column, as an int key, to the second converted to T. read calls it once per lookup table and
 * then reads settings row 1. HoldsBusinessData adds three counts in one scalar query, and
 * ensureNoBusinessData turns a positive sum into a DatabaseError.
 */
#include "DemoLookups.h"

#include "DemoData.h"

#include "datastore/Database.h"
#include "datastore/DatabaseError.h"

using namespace Qt::StringLiterals;

namespace {

// An empty table gives an empty hash, and on a duplicate key the later row wins because insert
// replaces.
template <typename T> QHash<int, T> readPairs(const Database &db, const QString &sql)
{
    QHash<int, T> result;
    QSqlQuery query = db.prepare(sql);
    db.exec(query);
    while (query.next())
        result.insert(query.value(0).toInt(), query.value(1).value<T>());
    return result;
}

} // namespace

DemoLookups DemoLookups::read(const Database &db)
{
    DemoLookups lookups;
    lookups.anrede = readPairs<QString>(db, u"SELECT IDAnrede, Anrede FROM tblAnrede"_s);
    lookups.einheit = readPairs<QString>(db, u"SELECT IDEinheit, Einheit FROM tblEinheit"_s);
    lookups.ustSatz = readPairs<double>(db, u"SELECT IDUST, UStSatz FROM tblUSt"_s);
    lookups.vorgangsart = readPairs<QString>(db, u"SELECT IDVorgangsart, Vorgangsart FROM tblVorgangsart"_s);
    lookups.status = readPairs<QString>(db, u"SELECT IDStatus, Status FROM tblStatus"_s);
    // With no tblUSt row whose ID is 3, the default rate stays 0.0.
    lookups.defaultUstSatz = lookups.ustSatz.value(3, 0.0);

    QSqlQuery settings = db.prepare(
        u"SELECT LetzteRechnungsnummer, UStFreiEUInfotext, UStFreiAuslandInfotext FROM tblSettings WHERE ID = 1"_s);
    db.exec(settings);
    // Without a settings row 1 the counter stays 0 and both info texts stay empty.
    if (settings.next()) {
        lookups.letzteRechnungsnummer = settings.value(0).toLongLong();
        lookups.ustFreiEUInfotext = settings.value(1).toString();
        lookups.ustFreiAuslandInfotext = settings.value(2).toString();
    }
    return lookups;
}

bool HoldsBusinessData(const Database &db)
{
    // Any nonempty table makes the sum positive, for example 0 customers, 2 articles and 0
    // documents give 2 and so true.
    return db.scalar(u"SELECT (SELECT count(*) FROM tblKunden) + (SELECT count(*) FROM tblArtikel) + "
                     "(SELECT count(*) FROM tblVorgang)"_s)
               .toLongLong() > 0;
}

void ensureNoBusinessData(const Database &db)
{
    if (HoldsBusinessData(db))
        throw DatabaseError(u"Die Datenbank enthält bereits Kunden, Artikel oder Vorgänge. Beispieldaten können "
                            "nur in eine leere Datenbank geschrieben werden."_s);
}
