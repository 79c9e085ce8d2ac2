#pragma once

#include <QHash>
#include <QString>

class Database;

// The lookup rows and settings that demo and generated documents copy from: salutation, unit, VAT
// rate, type and status texts, the info texts of the VAT exemptions and the document counter.
struct DemoLookups
{
    QHash<int, QString> anrede;
    QHash<int, QString> einheit;
    QHash<int, double> ustSatz;
    QHash<int, QString> vorgangsart;
    QHash<int, QString> status;
    double defaultUstSatz = 0.0; // the rate of tblUSt row 3
    QString ustFreiEUInfotext;
    QString ustFreiAuslandInfotext;
    qint64 letzteRechnungsnummer = 0;

    static DemoLookups read(const Database &db);
};

// Throws DatabaseError when the database already holds customers, articles or documents: sample data
// goes into a new database only, never into one that someone works with.
void ensureNoBusinessData(const Database &db);
