#pragma once

class Tdm;

// Taking a customer over into a document: what the chooser of the customers
// screen writes.

// Copies the current customer into the current document's pending edit (the
// document goes into edit when it is not): company, department, the salutation's
// text, names, address, contact fields, postal address, free fields and VAT id,
// each as text (Null gives ""). A salutation key without a row gives "". The
// document is not stored. Returns false, and writes nothing, when there is no
// customer or no document.
bool CopyKundeToVorgang(Tdm &dm);
