#pragma once

class Tdm;

// Build the postal address of the current customer or document from its address fields, write it
// into Postanschrift or VorgangsKdPostanschrift and store the row with its other pending changes.
// A cursor without a row is left alone: an address alone makes no customer or document.
void MakeKundenPostanschrift(Tdm &dm);
void MakeVorgangsPostanschrift(Tdm &dm);
