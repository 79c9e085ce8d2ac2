#include "FuzzEnvironment.h"

#include "TestSandbox.h"

#include <QCoreApplication>
#include <QLocale>

namespace FuzzEnvironment {

void start(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // The program reads and writes numbers as a German user sees them.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both live as long as the process: the fuzzer ends it without returning.
    static QCoreApplication application(*argc, *argv);
    static TestSandbox sandbox;
}

QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace FuzzEnvironment
