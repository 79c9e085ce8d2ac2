#include "SqlDialect.h"

#include "Database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <iterator>

namespace {

// The letters the sort key folds, with what they fold to. SQLite's lower()
// folds ASCII letters only, so every other letter needs a replace() of its
// own, in both cases. SQLite 3.40's parser takes about 25 nested calls inside
// an ORDER BY; the list stays a few short of that.
struct SortFold
{
    const char16_t *letter;
    const char16_t *base;
};
constexpr SortFold SortFolds[] = {{u"Ä", u"a"},  {u"ä", u"a"},  {u"Ö", u"o"}, {u"ö", u"o"}, {u"Ü", u"u"}, {u"ü", u"u"},
                                  {u"ß", u"ss"}, {u"ẞ", u"ss"}, {u"é", u"e"}, {u"è", u"e"}, {u"ê", u"e"}, {u"á", u"a"},
                                  {u"à", u"a"},  {u"ç", u"c"},  {u"ñ", u"n"}, {u"ó", u"o"}, {u"É", u"e"}, {u"Ç", u"c"},
                                  {u"Ş", u"s"},  {u"ş", u"s"},  {u"š", u"s"}, {u"č", u"c"}};
static_assert(std::size(SortFolds) <= 22, "deeper nesting than SQLite 3.40's parser takes in an ORDER BY");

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
        if (f.name.compare(QStringView(ChangeCounterField), Qt::CaseInsensitive) == 0) {
            schema.hasChangeCounter = true;
            continue;
        }
        f.kind = kindOfDeclaredType(columns.value(2).toString());
        f.maxLength = lengths.value(f.name.toLower(), 0);
        if (columns.value(5).toInt() == 1)
            schema.keyIndex = static_cast<int>(schema.fields.size());
        schema.fields.append(f);
    }

    // The search index over the table, when the schema has one.
    QSqlQuery index =
        db.prepare(QStringLiteral("SELECT f.Feld, (SELECT name FROM sqlite_master WHERE name = ? COLLATE NOCASE), "
                                  "(SELECT name FROM sqlite_master WHERE name = ? COLLATE NOCASE) FROM tblSuchfelder f "
                                  "WHERE f.Tabelle = ? ORDER BY f.Position"));
    db.exec(index, {QVariant(name + QStringLiteral("_fts")), QVariant(name + QStringLiteral("_suche")), name});
    while (index.next()) {
        if (index.value(1).isNull() || index.value(2).isNull())
            break;
        schema.search.table = index.value(1).toString();
        schema.search.textTable = index.value(2).toString();
        schema.search.columns.append(index.value(0).toString());
    }
    if (schema.search.table.isEmpty())
        schema.search = {};
    return schema;
}

QString SqlDialect::quoteIdentifier(const QString &name) const
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString SqlDialect::sortKey(const QString &quotedColumn) const
{
    QString folded = quotedColumn;
    for (const SortFold &fold : SortFolds) {
        folded = QStringLiteral("replace(") + folded + QStringLiteral(", '") + QStringView(fold.letter) +
                 QStringLiteral("', '") + QStringView(fold.base) + QStringLiteral("')");
    }
    // Most texts are plain ASCII; only the others pay for the replacements,
    // which change nothing in a plain ASCII text.
    return QStringLiteral("CASE WHEN ") + quotedColumn + QStringLiteral(" GLOB '*[^ -~]*' THEN lower(") + folded +
           QStringLiteral(") ELSE lower(") + quotedColumn + QStringLiteral(") END");
}

QString SqlDialect::expandSortKeys(const QString &script) const
{
    static const QRegularExpression marker(QStringLiteral(R"(SORTKEY\((\w+)\))"));
    QString expanded;
    qsizetype done = 0;
    for (auto it = marker.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        expanded += QStringView(script).mid(done, m.capturedStart() - done) + sortKey(quoteIdentifier(m.captured(1)));
        done = m.capturedEnd();
    }
    return expanded + QStringView(script).mid(done);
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

QString SqlDialect::searchIndexKeys(const SearchIndex &index, const QString &needle, QVariantList &binds) const
{
    if (needle.toUcs4().size() >= MinIndexedNeedle) {
        // An FTS5 string in double quotes is one phrase; with the trigram
        // tokenizer that is a substring match. Doubling inner quotes keeps
        // every character literal.
        const QString table = quoteIdentifier(index.table);
        QString phrase = needle;
        phrase.replace(u'"', QStringLiteral("\"\""));
        binds.append(QString(u'"' + phrase + u'"'));
        return QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" WHERE ") + table +
               QStringLiteral(" MATCH ? ORDER BY rowid");
    }
    // Too short for trigrams: scan the narrow table of joined texts.
    return QStringLiteral("SELECT ID FROM ") + quoteIdentifier(index.textTable) + QStringLiteral(" WHERE ") +
           containsAny({QStringLiteral("Suchtext")}, needle, binds) + QStringLiteral(" ORDER BY ID");
}
