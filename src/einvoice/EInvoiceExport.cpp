/*
 * Turns the document the documents cursor stands on into XRechnung XML or a ZUGFeRD PDF and writes
 * it to a file. prepare reads the IDVorgang of the current row, builds the model and applies the
 * profile check. The save functions render the complete bytes first and only then hand them to
 * saveFile, so a refusal or a failed print leaves no file. The command-line jobs first move the
 * cursor to the numbered document, then take the same prepare-and-save path.
 */
#include "EInvoiceExport.h"

#include "CiiWriter.h"
#include "EInvoiceBuilder.h"
#include "UblWriter.h"
#include "ZugferdPdf.h"
#include "datastore/Tdm.h"
#include "printing/ExportPdfJob.h"
#include "printing/ReportExport.h"

#include <QBuffer>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// QSaveFile writes to a temporary file and replaces path only on commit, so a short write or a
// failed commit leaves an existing file as it was; error may be null here.
bool saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = u"Die Datei \""_s + path + u"\" kann nicht geschrieben werden: "_s + file.errorString();
    return false;
}

} // namespace

namespace EInvoiceExport {

// error is written without a null check, so callers must pass one.
std::optional<EInvoice> prepare(Tdm &dm, EInvoiceProfile profile, QString *error)
{
    if (!dm.tblVorgang.hasCurrentRow()) {
        *error = u"Es ist kein Vorgang ausgewählt."_s;
        return std::nullopt;
    }
    const qint64 id = Tdm::ReadFieldValue(dm.tblVorgang, u"IDVorgang"_s, ResultType::Integer).toLongLong();
    std::optional<EInvoice> invoice = EInvoiceBuilder::build(dm.db, id, error);
    if (!invoice)
        return std::nullopt;
    // An empty refusal means the profile is satisfied; a non-empty one becomes the error and the
    // built model is dropped.
    if (const QString refusal = EInvoiceBuilder::checkProfile(*invoice, profile); !refusal.isEmpty()) {
        *error = refusal;
        return std::nullopt;
    }
    return invoice;
}

QByteArray xrechnungXml(const EInvoice &invoice, XRechnungSyntax syntax)
{
    // UBL takes no profile, while CII is written with the XRechnung profile here, unlike the EN
    // 16931 CII that zugferdPdf embeds.
    return syntax == XRechnungSyntax::Ubl ? UblWriter::write(invoice)
                                          : CiiWriter::write(invoice, EInvoiceProfile::XRechnung);
}

bool saveXRechnung(const EInvoice &invoice, XRechnungSyntax syntax, const QString &path, QString *error)
{
    return saveFile(path, xrechnungXml(invoice, syntax), error);
}

bool zugferdPdf(Tdm &dm, const EInvoice &invoice, QByteArray *pdf, QString *error)
{
    QByteArray printed;
    // The callback paints the printed layout into printed in memory; ZugferdPdf::finish runs only
    // after the print succeeded and combines it with the EN 16931 CII and the current time into
    // *pdf.
    const bool ok = ExportPdfJob::printCurrent(
        dm,
        [&printed](const ReportLayout &layout, QString *failure) {
            // The buffer writes straight into printed, which outlives the callback.
            QBuffer buffer(&printed);
            if (buffer.open(QIODevice::WriteOnly) && ReportExport::paintPdf(layout, &buffer))
                return true;
            *failure = u"Die Rechnung konnte nicht als PDF gedruckt werden."_s;
            return false;
        },
        error);
    return ok && ZugferdPdf::finish(printed, CiiWriter::write(invoice, EInvoiceProfile::En16931),
                                    QDateTime::currentDateTime(), pdf, error);
}

bool saveZugferd(Tdm &dm, const EInvoice &invoice, const QString &path, QString *error)
{
    QByteArray pdf;
    // saveFile runs only when the PDF was produced.
    return zugferdPdf(dm, invoice, &pdf, error) && saveFile(path, pdf, error);
}

bool runXRechnungJob(Tdm &dm, const QStringList &arguments, QString *error)
{
    // arguments hold the document number, the target path and optionally --syntax with cii or ubl,
    // the value case-insensitive. Example: {"R1", "a.xml", "--syntax", "UBL"} gives UBL; three or
    // five arguments are refused; two give the CII default.
    XRechnungSyntax syntax = XRechnungSyntax::Cii;
    if (arguments.size() > 2) {
        const QString value = arguments.value(3).toLower();
        if (arguments.size() != 4 || arguments.at(2) != u"--syntax"_s || (value != u"cii"_s && value != u"ubl"_s)) {
            *error = u"Nach Vorgangsnummer und Datei ist nur --syntax cii oder --syntax ubl erlaubt."_s;
            return false;
        }
        syntax = value == u"ubl"_s ? XRechnungSyntax::Ubl : XRechnungSyntax::Cii;
    }
    // The cursor must stand on the numbered document before prepare reads the current row.
    if (!ExportPdfJob::locate(dm, arguments.at(0), error))
        return false;
    const std::optional<EInvoice> invoice = prepare(dm, EInvoiceProfile::XRechnung, error);
    return invoice && saveXRechnung(*invoice, syntax, arguments.at(1), error);
}

bool runZugferdJob(Tdm &dm, const QStringList &arguments, QString *error)
{
    // The ZUGFeRD job takes no options and checks against EN 16931.
    if (!ExportPdfJob::locate(dm, arguments.at(0), error))
        return false;
    const std::optional<EInvoice> invoice = prepare(dm, EInvoiceProfile::En16931, error);
    return invoice && saveZugferd(dm, *invoice, arguments.at(1), error);
}

} // namespace EInvoiceExport
