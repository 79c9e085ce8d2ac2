/*
 * Reads the order hand-over switches from the program arguments in either of two forms, and lets a
 * QCommandLineParser accept the GNU-style ones. Each argument is tried as a GNU-style option
 * first; otherwise it is searched for Windows-style switches. Later arguments overwrite earlier
 * values.
 */
#include "OrderCommandLine.h"

#include "OrderFiles.h"

#include <QCommandLineParser>

namespace {

const QString AutoOption = QStringLiteral("auto");
const QString CustomerFileOption = QStringLiteral("customer-file");
const QString ArticleFileOption = QStringLiteral("article-file");

// Blanks and control characters at both ends go, as do the quotes a caller put around a path.
QString cleanPath(QString value)
{
    // Every double quote goes, not only the outer ones.
    return TrimControl(value.remove(u'"'));
}

// The GNU-style option at `index`; its value may follow as the next argument. Returns the number of
// arguments it took, 0 when it is none of them.
int readGnuOption(const QStringList &arguments, qsizetype index, OrderCommandLine &result)
{
    const QString &argument = arguments.at(index);
    if (argument == QStringLiteral("--") + AutoOption) {
        result.autoImport = true;
        return 1;
    }
    for (const QString &name : {CustomerFileOption, ArticleFileOption}) {
        QString *target = name == CustomerFileOption ? &result.customerFile : &result.articleFile;
        const QString option = QStringLiteral("--") + name;
        if (argument == option) {
            // When "--customer-file" is the last argument, it takes only itself and leaves the
            // file unchanged. Otherwise the next argument is the value, even one that looks like
            // an option.
            if (index + 1 < arguments.size())
                *target = arguments.at(index + 1);
            return index + 1 < arguments.size() ? 2 : 1;
        }
        // "--article-file=x.csv" gives "x.csv".
        if (argument.startsWith(option + u'=')) {
            *target = argument.mid(option.size() + 1);
            return 1;
        }
    }
    return 0;
}

void readWindowsSwitch(const QString &argument, OrderCommandLine &result)
{
    const qsizetype autoAt = argument.indexOf(QStringLiteral("/AUTO"), 0, Qt::CaseInsensitive);
    const qsizetype customerAt = argument.indexOf(QStringLiteral("/A:"), 0, Qt::CaseInsensitive);
    const qsizetype articleAt = argument.indexOf(QStringLiteral("/B:"), 0, Qt::CaseInsensitive);
    // The earliest switch in the argument wins, so "/A:/tmp/B:x" gives the customer file
    // "/tmp/B:x".
    qsizetype first = -1;
    for (const qsizetype at : {autoAt, customerAt, articleAt}) {
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    if (first < 0)
        return;
    if (first == autoAt)
        result.autoImport = true;
    else if (first == customerAt)
        result.customerFile = cleanPath(argument.mid(first + 3));
    else
        result.articleFile = cleanPath(argument.mid(first + 3));
}

} // namespace

OrderCommandLine ParseOrderCommandLine(const QStringList &arguments)
{
    OrderCommandLine result;
    for (qsizetype i = 0; i < arguments.size();) {
        // A GNU-style option may consume the next argument as its value, so i advances by what it
        // took.
        if (const int taken = readGnuOption(arguments, i, result)) {
            i += taken;
            continue;
        }
        readWindowsSwitch(arguments.at(i), result);
        ++i;
    }
    return result;
}

void AddOrderImportOptions(QCommandLineParser &parser)
{
    // The third entry makes the two file options expect a value.
    parser.addOption({AutoOption, QStringLiteral("Verarbeitet die Bestellung aus den beiden Bestelldateien.")});
    parser.addOption({CustomerFileOption, QStringLiteral("Die Kundendatei der Bestellung."), QStringLiteral("datei")});
    parser.addOption({ArticleFileOption, QStringLiteral("Die Artikeldatei der Bestellung."), QStringLiteral("datei")});
}
