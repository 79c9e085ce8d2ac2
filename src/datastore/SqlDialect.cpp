#include "SqlDialect.h"

#include "Database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The program declares dates as DATETEXT and Yes/No as BOOLINT; the rest
// follows SQLite's own rules of type affinity.
FieldInfo::Kind kindOfDeclaredType(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.contains(u"BOOLINT"))
        return FieldInfo::Kind::Bool;
    if (t.contains(u"DATETEXT"))
        return FieldInfo::Kind::Date;
    if (t.contains(u"INT"))
        return FieldInfo::Kind::Integer;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB"))
        return FieldInfo::Kind::Real;
    return FieldInfo::Kind::Text;
}

} // namespace

TableSchema SqlDialect::readTableSchema(const Database &db, const QString &table) const
{
    TableSchema schema;
    const QString catalogue =
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    QSqlQuery definition = db.prepare(catalogue);
    db.exec(definition, {table});
    if (!definition.next())
        return schema;
    const QString name = definition.value(0).toString();

    // Text limits are the named length checks of the table's own definition.
    QHash<QString, int> lengths;
    static const QRegularExpression limit(QStringLiteral(R"(length\((\w+)\)\s*<=\s*(\d+))"));
    for (auto it = limit.globalMatch(definition.value(1).toString()); it.hasNext();) {
        const auto m = it.next();
        lengths.insert(m.captured(1).toLower(), m.captured(2).toInt());
    }
    QSqlQuery columns = db.prepare(QStringLiteral("PRAGMA table_info(") + quoteIdentifier(name) + u')');
    db.exec(columns);
    while (columns.next()) {
        FieldInfo f;
        f.name = columns.value(1).toString();
        f.kind = kindOfDeclaredType(columns.value(2).toString());
        f.maxLength = lengths.value(f.name.toLower(), 0);
        if (columns.value(5).toInt() == 1)
            schema.keyIndex = static_cast<int>(schema.fields.size());
        schema.fields.append(f);
    }

    // A trigram search index <table>_fts, when the schema has one.
    QSqlQuery fts = db.prepare(catalogue);
    db.exec(fts, {QVariant(name + QStringLiteral("_fts"))});
    if (fts.next()) {
        schema.search.table = fts.value(0).toString();
        QSqlQuery ftsColumns =
            db.prepare(QStringLiteral("PRAGMA table_info(") + quoteIdentifier(schema.search.table) + u')');
        db.exec(ftsColumns);
        for (int position = 0; ftsColumns.next(); ++position) {
            const QString column = ftsColumns.value(1).toString();
            if (column.compare(u"Suchtext", Qt::CaseInsensitive) == 0)
                schema.search.combinedColumn = position;
            else
                schema.search.columns.append(column);
        }
    }
    return schema;
}

QString SqlDialect::quoteIdentifier(const QString &name) const
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString SqlDialect::dateSearchText(const QString &quotedColumn) const
{
    return QStringLiteral("strftime('%d.%m.%Y', ") + quotedColumn + u')';
}

QString SqlDialect::containsAny(const QStringList &columnExpressions, const QString &needle, QVariantList &binds) const
{
    // belvaro_contains() is registered on every connection the program opens;
    // it folds case the same way the trigram index does.
    binds.append(needle);
    return QStringLiteral("belvaro_contains(?, ") + columnExpressions.join(QStringLiteral(", ")) + u')';
}

QString SqlDialect::searchIndexKeys(const SearchIndex &index, const QStringList &columns, const QString &needle,
                                    QVariantList &binds) const
{
    if (needle.toUcs4().size() >= MinIndexedNeedle) {
        const QString table = quoteIdentifier(index.table);
        QString phrase = needle;
        phrase.replace(u'"', QStringLiteral("\"\""));
        binds.append(QString(u'{' + columns.join(u' ') + QStringLiteral("} : \"") + phrase + u'"'));
        return QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" WHERE ") + table +
               QStringLiteral(" MATCH ? ORDER BY rowid");
    }
    // Too short for trigrams: scan the index's own copy of the fields, which
    // is far smaller than the table. Its columns are c0, c1, ... by position.
    QStringList scanned;
    if (index.combinedColumn >= 0 && columns.size() == index.columns.size()) {
        scanned.append(QStringLiteral("c%1").arg(index.combinedColumn));
    } else {
        for (const QString &c : columns)
            scanned.append(QStringLiteral("c%1").arg(index.columns.indexOf(c)));
    }
    return QStringLiteral("SELECT id FROM ") + quoteIdentifier(index.table + QStringLiteral("_content")) +
           QStringLiteral(" WHERE ") + containsAny(scanned, needle, binds) + QStringLiteral(" ORDER BY id");
}
