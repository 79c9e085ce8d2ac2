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

QString einheitBlocker(Database &db, qint64 key)
{
    const QVariant name = db.scalar(QStringLiteral("SELECT Einheit FROM tblEinheit WHERE IDEinheit = ?"), {key});
    QStringList uses;
    addUse(uses, count(db, QStringLiteral("SELECT count(*) FROM tblArtikel WHERE IDEinheit = ?"), {key}),
           QStringLiteral("Artikel"), QStringLiteral("Artikel"));
    addUse(uses,
           lineItemUses(db, QStringLiteral("SELECT count(*) FROM tblEinheit WHERE Einheit = ? AND IDEinheit <> ?"),
                        QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE ArtEinh = ?"), name, key),
           QStringLiteral("Vorgangsartikel"), QStringLiteral("Vorgangsartikel"));
    return message(QStringLiteral("Die Einheit ") + quoted(name.toString()), uses);
}

QString anredeBlocker(Database &db, qint64 key)
{
    const QVariant name = db.scalar(QStringLiteral("SELECT Anrede FROM tblAnrede WHERE IDAnrede = ?"), {key});
    QStringList uses;
    addUse(uses, count(db, QStringLiteral("SELECT count(*) FROM tblKunden WHERE IDAnrede = ?"), {key}),
           QStringLiteral("Kunde"), QStringLiteral("Kunden"));
    return message(QStringLiteral("Die Anrede ") + quoted(name.toString()), uses);
}

QString ustBlocker(Database &db, qint64 key)
{
    const QVariant rate = db.scalar(QStringLiteral("SELECT UStSatz FROM tblUSt WHERE IDUST = ?"), {key});
    QStringList uses;
    addUse(uses, count(db, QStringLiteral("SELECT count(*) FROM tblArtikel WHERE IDUst = ?"), {key}),
           QStringLiteral("Artikel"), QStringLiteral("Artikel"));
    addUse(uses,
           lineItemUses(db, QStringLiteral("SELECT count(*) FROM tblUSt WHERE abs(UStSatz - ?) < 1e-9 AND IDUST <> ?"),
                        QStringLiteral("SELECT count(*) FROM tblVorgangsArtikel WHERE abs(ArtUstSatz - ?) < 1e-9"),
                        rate, key),
           QStringLiteral("Vorgangsartikel"), QStringLiteral("Vorgangsartikel"));
    const QString shown = rate.isNull() ? QString() : QLocale().toString(rate.toDouble(), 'f', 2);
    return message(QStringLiteral("Der Umsatzsteuersatz ") + quoted(shown), uses);
}

} // namespace

QString Blocker(Database &db, LookupList list, qint64 key)
{
    switch (list) {
    case LookupList::Einheit:
        return einheitBlocker(db, key);
    case LookupList::Anrede:
        return anredeBlocker(db, key);
    case LookupList::USt:
        return ustBlocker(db, key);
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
