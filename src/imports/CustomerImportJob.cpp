#include "CustomerImportJob.h"

#include "CustomerCsvImport.h"

#include <cstdio>

namespace CustomerImportJob {

bool run(Tdm &dm, const QString &file, QString *error)
{
    CustomerCsvImport import(dm);
    if (!import.load(file, error))
        return false;
    // A header without records is a file with nothing to add; a file without even a header is none.
    if (!import.hasHeader()) {
        *error =
            QStringLiteral("Die Datei \"") + file + QStringLiteral("\" ist leer; es wurde kein Kunde hinzugefügt.");
        return false;
    }
    if (import.recordCount() > 0 && import.run({}, error) != CustomerCsvImport::Result::Imported)
        return false;
    const QByteArray line = QStringLiteral("%1 Kunden importiert\n").arg(import.recordCount()).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace CustomerImportJob
