/*
 * Builds the German message shown when saving a row is refused because another program changed it.
 * It describes the row by table, using the caller's getter for the stored values, adds the changed
 * field names when there are any, and ends with fixed text saying the user's input stays on
 * screen. Table names are compared case-insensitively, and an unknown table gets a generic
 * subject.
 */
#include "ChangedElsewhere.h"

#include <QDate>
#include <QLocale>

namespace {

// Reads one field by name through the getter, converts it to a string and trims it, so a null or
// blank value becomes an empty string.
QString text(const std::function<QVariant(const QString &)> &value, const char16_t *field)
{
    return value(QString::fromUtf16(field)).toString().trimmed();
}

QString withName(const QString &what, const QString &name)
{
    // An empty name leaves the description unchanged; otherwise the name follows in German
    // quotation marks.
    return name.isEmpty() ? what : what + QStringLiteral(" („") + name + QStringLiteral("“)");
}

// "Der Kunde 10023 („Müller GmbH“)": the row as a user knows it.
QString describeRow(const QString &table, const std::function<QVariant(const QString &)> &value)
{
    if (table.compare(u"tblKunden", Qt::CaseInsensitive) == 0) {
        QString name = text(value, u"Firma");
        // With no company, the first and last names are joined. The trim removes the space a
        // missing part leaves: an empty first name and Meier give " Meier", then "Meier".
        if (name.isEmpty())
            name = QString(text(value, u"Vorname") + u' ' + text(value, u"Name")).trimmed();
        return withName(QStringLiteral("Der Kunde ") + text(value, u"IDKunden"), name);
    }
    if (table.compare(u"tblArtikel", Qt::CaseInsensitive) == 0) {
        QString number = text(value, u"Artikelnummer");
        // Without an article number the row's key is shown instead, prefixed with "Nr. ".
        if (number.isEmpty())
            number = QStringLiteral("Nr. ") + text(value, u"IDArtikel");
        return withName(QStringLiteral("Der Artikel ") + number, text(value, u"Artikelbezeichnung"));
    }
    if (table.compare(u"tblVorgang", Qt::CaseInsensitive) == 0) {
        QString number = text(value, u"Vorgangsnummer");
        if (number.isEmpty())
            number = QStringLiteral("Nr. ") + text(value, u"IDVorgang");
        const QString type = text(value, u"Vorgangsart");
        return QStringLiteral("Der Vorgang ") + number +
               (type.isEmpty() ? QString() : QStringLiteral(" (") + type + u')');
    }
    if (table.compare(u"tblZahlung", Qt::CaseInsensitive) == 0) {
        QString what = QStringLiteral("Die Zahlung");
        const QDate date = value(QStringLiteral("Zahlungsdatum")).toDate();
        // An invalid or missing date is left out, not printed as an empty date.
        if (date.isValid())
            what += QStringLiteral(" vom ") + date.toString(QStringLiteral("dd.MM.yyyy"));
        const QVariant amount = value(QStringLiteral("Zahlungsbetrag"));
        // A null amount is left out. Otherwise it is formatted with the current locale to two
        // decimals: 1234.5 becomes "1.234,50" under a German locale.
        if (!amount.isNull())
            what += QStringLiteral(" über ") + QLocale().toString(amount.toDouble(), 'f', 2);
        return what;
    }
    return QStringLiteral("Der Datensatz");
}

} // namespace

QString ChangedElsewhereMessage(const QString &table, const std::function<QVariant(const QString &)> &value,
                                const QStringList &changedFields)
{
    QString message =
        describeRow(table, value) + QStringLiteral(" wurde inzwischen in einem anderen Programm geändert");
    // The field list is added only when at least one field name was passed.
    if (!changedFields.isEmpty())
        message += QStringLiteral(" (geänderte Felder: ") + changedFields.join(QStringLiteral(", ")) + u')';
    return message + QStringLiteral(". Ihre Eingaben wurden nicht gespeichert und stehen weiter auf dem Bildschirm; "
                                    "die übrigen Felder zeigen jetzt den gespeicherten Stand. Speichern Sie erneut, "
                                    "um Ihre Eingaben zu übernehmen, oder brechen Sie ab, um den gespeicherten Stand "
                                    "zu behalten.");
}
