/*
 * Finds a document by its number, renders it through the template of its document type and passes
 * the laid-out pages on; run's consumer writes them as a PDF. Each step reports failure as false
 * with a message in error, and run stops at the first failure. locate moves the tblVorgang cursor,
 * and printCurrent reads that cursor's type and builds its own data sets and report for the one
 * print.
 */
#include "ExportPdfJob.h"

#include "Report.h"
#include "ReportDataSets.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "TemplatePaths.h"
#include "datastore/Tdm.h"

#include <QFileInfo>

namespace ExportPdfJob {

bool locate(Tdm &dm, const QString &vorgangsnummer, QString *error)
{
    // An empty number or an inactive table fails without searching; on success the cursor stays on
    // the found row, which printCurrent reads.
    if (vorgangsnummer.isEmpty() || !dm.tblVorgang.isActive() ||
        !dm.tblVorgang.locate(QStringLiteral("Vorgangsnummer"), vorgangsnummer)) {
        *error = QStringLiteral("Es gibt keinen Vorgang mit der Nummer \"") + vorgangsnummer + QStringLiteral("\".");
        return false;
    }
    return true;
}

bool printCurrent(Tdm &dm, const std::function<bool(const ReportLayout &layout, QString *error)> &use, QString *error)
{
    const int type =
        Tdm::ReadFieldValue(dm.tblVorgang, QStringLiteral("VorgangsIDVorgangsart"), ResultType::Integer).toInt();
    const QString path = TemplatePaths::forType(dm, type);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        *error = QStringLiteral("Die Reportdatei \"") + path + QStringLiteral("\" wurde nicht gefunden.");
        return false;
    }
    ReportDataSets dataSets(dm);
    Report report(dataSets);
    // load and prepare write their own messages into error, so nothing is added here.
    if (!report.load(path, error) || !report.prepare(error))
        return false;
    return use(*report.layout(), error);
}

bool run(Tdm &dm, const QString &vorgangsnummer, const QString &file, QString *error)
{
    // The && short-circuits: nothing is rendered or written when locate fails.
    return locate(dm, vorgangsnummer, error) && printCurrent(
                                                    dm,
                                                    [&file](const ReportLayout &layout, QString *failure) {
                                                        return ReportExport::writePdf(layout, file, failure);
                                                    },
                                                    error);
}

} // namespace ExportPdfJob
