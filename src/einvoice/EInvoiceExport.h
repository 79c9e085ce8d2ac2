#pragma once

#include "EInvoice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class Tdm;

// The syntax of an XRechnung file.
enum class XRechnungSyntax { Cii, Ubl };

// Electronic invoices of the document the documents cursor stands on, as the screens, the preview
// and the command line write them: the model is built and checked first, so a refused document
// never leaves a file; every file is written whole or not at all. Nothing is booked or numbered.
namespace EInvoiceExport {

// The e-invoice of the current document, with what the profile demands; else the German refusal.
std::optional<EInvoice> prepare(Tdm &dm, EInvoiceProfile profile, QString *error);

// The XRechnung file of a syntax.
QByteArray xrechnungXml(const EInvoice &invoice, XRechnungSyntax syntax);
bool saveXRechnung(const EInvoice &invoice, XRechnungSyntax syntax, const QString &path, QString *error);

// The invoice printed through its type's template as PDF/A-3b with the CII (EN 16931) inside.
bool zugferdPdf(Tdm &dm, const EInvoice &invoice, QByteArray *pdf, QString *error);
bool saveZugferd(Tdm &dm, const EInvoice &invoice, const QString &path, QString *error);

// The command-line jobs: `NUMBER FILE [--syntax cii|ubl]` and `NUMBER FILE`.
bool runXRechnungJob(Tdm &dm, const QStringList &arguments, QString *error);
bool runZugferdJob(Tdm &dm, const QStringList &arguments, QString *error);

} // namespace EInvoiceExport
