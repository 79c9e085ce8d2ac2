#pragma once

class Tdm;

// Storing a customer and an article as their screens' "speichern" does.

// Stores the customer being edited and, when its postal address is empty, generates the address
// and stores it with the customer, in one transaction. An address the user wrote or had generated
// stays, even when the address fields changed.
void SaveKunde(Tdm &dm);

// Stores the article being edited; one without a VAT key gets the default key (DefaultUstId).
void SaveArtikel(Tdm &dm);
