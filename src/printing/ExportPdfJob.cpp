#include "ExportPdfJob.h"

#include "Report.h"
#include "ReportDataSets.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "TemplatePaths.h"
#include "datastore/Tdm.h"

#include <QFileInfo>

namespace ExportPdfJob {

bool run(Tdm &dm, const QString &vorgangsnummer, const QString &file, QString *error)
{
    if (vorgangsnummer.isEmpty() || !dm.tblVorgang.isActive() ||
        !dm.tblVorgang.locate(QStringLiteral("Vorgangsnummer"), vorgangsnummer)) {
        *error = QStringLiteral("Es gibt keinen Vorgang mit der Nummer \"") + vorgangsnummer + QStringLiteral("\".");
        return false;
    }
    const int type =
        Tdm::ReadFieldValue(dm.tblVorgang, QStringLiteral("VorgangsIDVorgangsart"), ResultType::Integer).toInt();
    const QString path = TemplatePaths::forType(dm, type);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        *error = QStringLiteral("Die Reportdatei \"") + path + QStringLiteral("\" wurde nicht gefunden.");
        return false;
    }
    ReportDataSets dataSets(dm);
    Report report(dataSets);
    if (!report.load(path, error) || !report.prepare(error))
        return false;
    return ReportExport::writePdf(*report.layout(), file, error);
}

} // namespace ExportPdfJob
