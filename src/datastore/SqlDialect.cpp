#include "SqlDialect.h"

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

QString SqlDialect::containsAnyIndexed(const QString &keyColumn, const QString &ftsTable, const QStringList &ftsColumns,
                                       const QString &needle, QVariantList &binds) const
{
    // An FTS5 string in double quotes is one phrase; with the trigram tokenizer
    // that is a substring match. Doubling inner quotes keeps every character literal.
    QString phrase = needle;
    phrase.replace(u'"', QStringLiteral("\"\""));
    binds.append(QString(u'{' + ftsColumns.join(u' ') + QStringLiteral("} : \"") + phrase + u'"'));
    return keyColumn + QStringLiteral(" IN (SELECT rowid FROM ") + ftsTable + u' ' + QStringLiteral("WHERE ") +
           ftsTable + QStringLiteral(" MATCH ?)");
}
