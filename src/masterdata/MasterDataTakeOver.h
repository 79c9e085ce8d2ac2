#pragma once

class Tdm;

// Taking a customer over into a document and an article over into a line item:
// what the choosers of the customers and articles screens write.

// Copies the current customer into the current document's pending edit (the
// document goes into edit when it is not): company, department, the salutation's
// text, names, address, contact fields, postal address, free fields and VAT id,
// each as text (Null gives ""). A salutation key without a row gives "". The
// document is not stored. Returns false, and writes nothing, when there is no
// customer or no document.
bool CopyKundeToVorgang(Tdm &dm);

// Copies the current article into the current line item: number, price, texts,
// free fields, the unit's text and the VAT rate of its key; then stores the line
// item, computes its amounts and leaves it in edit. Position, date and quantity
// stay. A missing price or a VAT key without a row leaves ArtEP or ArtUstSatz
// empty; a unit key without a row leaves ArtEinh "". Returns false, and writes
// nothing, when there is no article or no line item.
bool CopyArtikelToPosition(Tdm &dm);
