#pragma once

#include "EInvoice.h"

#include <QByteArray>

// Writes an e-invoice as OASIS UBL 2.1 after XRechnung 3.0: an Invoice, or a CreditNote for a credit note.
namespace UblWriter {

QByteArray write(const EInvoice &invoice);

} // namespace UblWriter
