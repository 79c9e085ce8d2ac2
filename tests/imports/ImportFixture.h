#pragma once

// Helpers of the import tests: the fixture files, and the whole content of a database as text, so a
// test can show that a refused import changed nothing at all.

#include "datastore/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace ImportFixture {

// A file of tests/fixtures/imports.
inline QString path(const QString &name)
{
    return qEnvironmentVariable("BELVARO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/imports/") + name;
}

// Every row of every stored table (the search indexes' own tables included), one line a row, in key order.
inline QStringList databaseRows(Database &db)
{
    QStringList rows;
    QSqlQuery tables =
        db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                  "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name"));
    db.exec(tables);
    QStringList names;
    while (tables.next())
        names.append(tables.value(0).toString());
    for (const QString &table : std::as_const(names)) {
        QSqlQuery query = db.prepare(QStringLiteral("SELECT * FROM \"") + table + QStringLiteral("\" ORDER BY 1"));
        db.exec(query);
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i) {
                const QVariant value = query.value(i);
                if (value.isNull())
                    values.append(QStringLiteral("NULL"));
                else if (value.typeId() == QMetaType::QByteArray)
                    values.append(QString::fromLatin1(value.toByteArray().toHex()));
                else
                    values.append(value.toString());
            }
            rows.append(table + u'|' + values.join(u'|'));
        }
    }
    return rows;
}

} // namespace ImportFixture
