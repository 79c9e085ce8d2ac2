/*
 * Keeps the shared document counter in column LetzteRechnungsnummer of settings row 1. A draw
 * reads it, writes it plus one and commits both in one transaction.
 */
#include "DocumentCounter.h"

#include "datastore/Database.h"
#include "datastore/DatabaseError.h"

int StoredDocumentCounter(Database &db)
{
    const QVariant value = db.scalar(QStringLiteral("SELECT LetzteRechnungsnummer FROM tblSettings WHERE ID = ?"), {1});
    return value.isNull() ? 0 : value.toInt();
}

bool WriteDocumentCounter(Database &db, int counter)
{
    return db.execute(QStringLiteral("UPDATE tblSettings SET LetzteRechnungsnummer = ? WHERE ID = ?"), {counter, 1});
}

int DrawDocumentCounter(Database &db)
{
    Transaction transaction(db);
    // Stored 41 gives 42; an empty value gives 1.
    const int counter = StoredDocumentCounter(db) + 1;
    if (!WriteDocumentCounter(db, counter))
        throw DatabaseError(QStringLiteral("Die Vorgangsnummer kann nicht vergeben werden: Die Datenbank enthält "
                                           "keine Einstellungen."));
    transaction.commit();
    return counter;
}
