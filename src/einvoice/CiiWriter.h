#pragma once

#include "EInvoice.h"

#include <QByteArray>

// Writes an e-invoice as UN/CEFACT Cross Industry Invoice (D16B), the syntax of XRechnung's CII
// variant and of the XML inside a hybrid PDF. The profile decides the invoice's profile identifier
// (BT-24) and whether the business process (BT-23) is written, which only XRechnung carries.
namespace CiiWriter {

QByteArray write(const EInvoice &invoice, EInvoiceProfile profile);

} // namespace CiiWriter
