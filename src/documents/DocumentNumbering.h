#pragma once

#include <QString>

class Tdm;

// Draws the next document number for a document type ("RE-2024-0042": the type's prefix, the year of
// the data store's clock and the shared counter) and advances the counter in one write transaction, or
// inside the operation's own transaction when one is open. A type without a name gives "" and keeps
// the counter.
QString NewDocumentNumber(Tdm &dm, int vorgangsart);
