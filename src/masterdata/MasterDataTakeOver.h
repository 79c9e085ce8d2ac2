#pragma once

#include <QtGlobal>

class Tdm;

// Taking a customer over into a document and an article over into a line item:
// what the choosers of the customers and articles screens write.

// What a take-over did.
enum class TakeOverResult {
    Copied,
    // The list had no row to take over: nothing written.
    NothingChosen,
    // The document or line item the chooser was opened for is no longer the one being edited (or
    // it was booked meanwhile): nothing written.
    TargetGone,
};

// The row a chooser writes into, fixed when the chooser opens.
struct TakeOverTarget
{
    qint64 idVorgang = -1;
    qint64 idVorgangsArtikel = -1; // for an article; -1 for a customer
};

// The document being edited, as the target of a customer chooser.
TakeOverTarget KundeTakeOverTarget(Tdm &dm);
// The line item being edited in the document being edited, as the target of an article chooser.
TakeOverTarget ArtikelTakeOverTarget(Tdm &dm);

// Copies the current customer into the pending edit of the target document: company, department,
// the salutation's text, names, address, contact fields, postal address, free fields, VAT id and
// buyer reference (Leitweg-ID), each as text (Null gives ""). A salutation key without a row gives "".
// The document is not stored. The target must still be the current document, in edit and neither
// booked nor done.
TakeOverResult CopyKundeToVorgang(Tdm &dm, const TakeOverTarget &target);

// Copies the current article into the target line item: number, price, texts, free fields, the
// unit's text and the VAT rate of its key; then stores the line item, computes its amounts and leaves
// it in edit. Position, date and quantity stay. A missing price or a VAT key without a row leaves ArtEP
// or ArtUstSatz empty; a unit key without a row leaves ArtEinh "". The target must still be the
// current line item, in edit, of the current document, which is neither booked nor done.
TakeOverResult CopyArtikelToPosition(Tdm &dm, const TakeOverTarget &target);
