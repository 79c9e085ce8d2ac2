/*
 * Parses the two order files a shop system hands over. The customer file is read as lines carrying
 * keys such as "FIRMA:", and the article file as lines of "|"-separated fields. Both readers fill
 * their output from scratch and stop at the first faulty line, giving its 1-based number and a
 * German message.
 */
#include "OrderFiles.h"

#include "support/NumberText.h"

#include <QLocale>

namespace {

// A number of the article file after the point became a comma: the German form, whatever the
// language of the system, since shop systems write the same files for every customer.
std::optional<double> readNumber(const QString &field)
{
    // Built once. With group separators rejected, only a plain German decimal is read: "12,5"
    // gives 12.5.
    static const QLocale german = [] {
        QLocale locale(QLocale::German, QLocale::Germany);
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    const double value = german.toDouble(TrimControl(field), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

const QStringList &OrderCustomer::keys()
{
    static const QStringList names = {
        QStringLiteral("FIRMA:"),   QStringLiteral("ANREDE:"),  QStringLiteral("VORNAME:"), QStringLiteral("NACHNAME:"),
        QStringLiteral("STRASSE:"), QStringLiteral("PLZ:"),     QStringLiteral("ORT:"),     QStringLiteral("LAND:"),
        QStringLiteral("EMAIL:"),   QStringLiteral("TELEFON:"),
    };
    return names;
}

QString TrimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character up to U+0020 counts here: blanks, tabs, line breaks and other control
    // characters. " \tABC\r" gives "ABC".
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}

bool ReadOrderCustomer(const QStringList &lines,
                       const std::function<std::optional<int>(const QString &)> &salutationKey, OrderCustomer *customer,
                       OrderFileError *error)
{
    *customer = OrderCustomer();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Every key is looked for anywhere in every line, ignoring case. A key found on a later
        // line overwrites the earlier value and its line number.
        for (int key = 0; key < OrderCustomer::KeyCount; ++key) {
            const QString &name = OrderCustomer::keys().at(key);
            if (!line.contains(name, Qt::CaseInsensitive))
                continue;
            // The key is removed and the rest trimmed: "FIRMA:  Beispiel " gives "Beispiel".
            const QString value = TrimControl(ReplaceAllText(line, name, QString()));
            customer->value[key] = value;
            customer->line[key] = int(i) + 1;
            if (key != OrderCustomer::Anrede)
                continue;
            // Only the salutation is checked, through the caller's salutationKey. An unknown one
            // stops the read at its line.
            const std::optional<int> id = salutationKey(value);
            if (!id) {
                *error = {int(i) + 1, QStringLiteral("Die Anrede \"") + value +
                                          QStringLiteral("\" steht nicht in der Tabelle der Anreden.")};
                return false;
            }
            customer->idAnrede = *id;
        }
    }
    return true;
}

bool ReadOrderArticles(const QStringList &lines, QList<OrderArticleLine> *articles, OrderFileError *error)
{
    articles->clear();
    QStringList fields;
    QStringList written;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Blank lines are skipped but still counted, so the numbers match the file.
        if (TrimControl(lines.at(i)).isEmpty())
            continue;
        const int number = int(i) + 1;
        QString line = lines.at(i);
        // Every point in the line becomes a comma before splitting, so "1.5" reads as the German
        // "1,5".
        line.replace(u'.', u',');
        // At least 5 fields are needed: quantity at 0, article number at 1, unit price at 2 and
        // tax rate at 4; field 3 is not read.
        if (SplitQuoted(line, u'|', u'"', fields) < 5) {
            *error = {
                number,
                QStringLiteral("Die Zeile hat %1 statt mindestens 5 durch \"|\" getrennte Felder.").arg(fields.size())};
            return false;
        }
        // The fields as the file writes them, for the messages.
        SplitQuoted(lines.at(i), u'|', u'"', written);
        OrderArticleLine article;
        article.line = number;
        article.artikelnummer = fields.at(1);
        static const char *const names[] = {"Die Menge", "Der Einzelpreis", "Der Steuersatz"};
        const int positions[] = {0, 2, 4};
        double *targets[] = {&article.menge, &article.ep, &article.ustSatz};
        // The three numbers are read in turn; the first that fails names itself and stops the
        // read.
        for (int n = 0; n < 3; ++n) {
            const std::optional<double> value = readNumber(fields.at(positions[n]));
            if (!value) {
                *error = {number, QString::fromLatin1(names[n]) + QStringLiteral(" \"") + written.at(positions[n]) +
                                      QStringLiteral("\" ist keine Zahl.")};
                return false;
            }
            *targets[n] = *value;
        }
        articles->append(article);
    }
    return true;
}
