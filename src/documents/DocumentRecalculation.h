#pragma once

struct DocumentTotals;
class Tdm;

// Recomputes every line item of the document with this id (made current when it is not), its stored
// type and status names, VAT info text and totals with the reminder fee, and stores it, all in one
// transaction; an id without a document changes nothing. Pending edits are stored first, on their
// own. Emits the data store's vorgangRecalculated afterwards; the documents screen enables its
// controls on it.
void RecalcVorgang(Tdm &dm, int idVorgang);

// The sums of the stored line-item amounts of a document; 0 for a document without line items.
DocumentTotals StoredLineTotals(Tdm &dm, int idVorgang);
