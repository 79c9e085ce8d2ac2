#include "LookupUsage.h"

#include "datastore/Database.h"
#include "datastore/Dataset.h"
#include "support/DialogService.h"

#include <QLocale>
#include <QStringList>

namespace LookupUsage {

namespace {

qint64 count(Database &db, const QString &sql, const QVariantList &values)
{
    return db.scalar(sql, values).toLongLong();
}

void addUse(QStringList &uses, qint64 number, const QString &one, const QString &many)
{
    if (number > 0)
        uses.append(QString::number(number) + u' ' + (number == 1 ? one : many));
}

QString message(const QString &what, const QStringList &uses)
{
    if (uses.isEmpty())
        return {};
    return what + QStringLiteral(" wird noch verwendet (") + uses.join(QStringLiteral(", ")) +
           QStringLiteral(") und kann nicht gelöscht werden.");
}

// Line items keep a unit's text or a rate itself: they still find it while another row of the list
// holds the same one.
qint64 lineItemUses(Database &db, const QString &othersSql, const QString &lineItemsSql, const QVariant &value,
                    qint64 key)
{
    if (value.isNull() || value.toString().isEmpty() || count(db, othersSql, {value, key}) > 0)
        return 0;
    return count(db, lineItemsSql, {value});
}

QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

// What uses the rows of one list: its value (the text or the rate), the rows that name it by key, and
// the line items that keep the value itself (none for salutations).
struct Rule
{
    LookupList list;
    const char16_t *what;
    const char16_t *valueSql;
    const char16_t *byKeySql;
    const char16_t *byKeyOne;
    const char16_t *byKeyMany;
    const char16_t *sameValueSql;
    const char16_t *lineItemsSql;
};

const Rule Rules[] = {
    {LookupList::Einheit, u"Die Einheit ", u"SELECT Einheit FROM tblEinheit WHERE IDEinheit = ?",
     u"SELECT count(*) FROM tblArtikel WHERE IDEinheit = ?", u"Artikel", u"Artikel",
     u"SELECT count(*) FROM tblEinheit WHERE Einheit = ? AND IDEinheit <> ?",
     u"SELECT count(*) FROM tblVorgangsArtikel WHERE ArtEinh = ?"},
    {LookupList::Anrede, u"Die Anrede ", u"SELECT Anrede FROM tblAnrede WHERE IDAnrede = ?",
     u"SELECT count(*) FROM tblKunden WHERE IDAnrede = ?", u"Kunde", u"Kunden", nullptr, nullptr},
    {LookupList::USt, u"Der Umsatzsteuersatz ", u"SELECT UStSatz FROM tblUSt WHERE IDUST = ?",
     u"SELECT count(*) FROM tblArtikel WHERE IDUst = ?", u"Artikel", u"Artikel",
     u"SELECT count(*) FROM tblUSt WHERE abs(UStSatz - ?) < 1e-9 AND IDUST <> ?",
     u"SELECT count(*) FROM tblVorgangsArtikel WHERE abs(ArtUstSatz - ?) < 1e-9"},
};

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// A rate as the lists show it, a text as it is.
QString shown(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        return QLocale().toString(value.toDouble(), 'f', 2);
    return value.toString();
}

} // namespace

QString Blocker(Database &db, LookupList list, qint64 key)
{
    for (const Rule &rule : Rules) {
        if (rule.list != list)
            continue;
        const QVariant value = db.scalar(s(rule.valueSql), {key});
        QStringList uses;
        addUse(uses, count(db, s(rule.byKeySql), {key}), s(rule.byKeyOne), s(rule.byKeyMany));
        if (rule.lineItemsSql)
            addUse(uses, lineItemUses(db, s(rule.sameValueSql), s(rule.lineItemsSql), value, key),
                   QStringLiteral("Vorgangsartikel"), QStringLiteral("Vorgangsartikel"));
        return message(s(rule.what) + quoted(shown(value)), uses);
    }
    return {};
}

bool DeleteCurrentRow(Database &db, Dataset &cursor, LookupList list)
{
    if (!cursor.isActive() || !cursor.hasCurrentRow())
        return false;
    // A row not stored yet goes without a question.
    if (cursor.state() == Dataset::State::Insert) {
        cursor.cancel();
        return false;
    }
    const QString blocker = Blocker(db, list, cursor.currentKey());
    if (!blocker.isEmpty()) {
        dialogs().showMessage(blocker);
        return false;
    }
    if (AskBox(QStringLiteral("Datensatz löschen?"), QStringLiteral("Belvaro"), AskOkCancel) != AnswerYes)
        return false;
    cursor.remove();
    return true;
}

} // namespace LookupUsage
