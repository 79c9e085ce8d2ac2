#pragma once

#include "datastore/Database.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

// A new database in its own temporary folder, for one test function.
class WidgetTestDatabase
{
public:
    WidgetTestDatabase() { db.open(dir.filePath(QStringLiteral("Belvaro.db"))); }

    // Stores a customer and returns its key.
    int addCustomer(const QString &firma, const QString &ort = {}, const QVariant &idAnrede = {})
    {
        db.execute(QStringLiteral("INSERT INTO tblKunden (Firma, Ort, IDAnrede) VALUES (?, ?, ?)"),
                   {firma, ort.isEmpty() ? QVariant() : QVariant(ort), idAnrede});
        return db.scalar(QStringLiteral("SELECT max(IDKunden) FROM tblKunden")).toInt();
    }

    // Stores a document and returns its key.
    int addVorgang(const QString &nummer, const QVariant &datum = {}, const QVariant &mahngebuehr = {})
    {
        db.execute(QStringLiteral(
                       "INSERT INTO tblVorgang (Vorgangsnummer, Vorgangsdatum, VorgangsMahngebuehr) VALUES (?, ?, ?)"),
                   {nummer, datum, mahngebuehr});
        return db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
    }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) const { return db.scalar(sql, values); }

    QTemporaryDir dir;
    Database db;
};

// The program's numbers and dates are checked as a German user sees them.
inline void useGermanLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}
