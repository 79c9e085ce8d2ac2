#pragma once

class Tdm;

// The amounts the line-item screen computes while the user edits a document's line items.

// Stores a pending edit of the line items, puts the current line item into edit (starting a new one
// when the document has none) and computes its net, VAT and gross amounts. In a document that is
// exempt, counting its unsaved changes, the VAT is 0 and the rate stays as shown. The line stays in
// edit; its amounts are stored with its next store.
void CalcPosition(Tdm &dm);

// Adds a line item to the current document: the line item being edited is stored first, then the
// new one gets the position after the highest (+10) and today's date, is stored at once and left in
// edit for the user's input.
void NewPosition(Tdm &dm);

// Computes the net, VAT and gross amounts of the current line item from its quantity, price and rate
// into its pending edit, as CalcPosition does; nothing happens outside an edit. The data store runs
// it before every write of a line item, so a line is never stored with amounts that do not follow
// from what it holds, whichever way it is stored.
void UpdateLineAmounts(Tdm &dm);

// While the document is in edit or insert, writes its three totals from its stored line items, without
// the reminder fee, and leaves it in edit without storing it. Otherwise does nothing.
void CalcVorgangSummen(Tdm &dm);
