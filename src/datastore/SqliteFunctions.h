#pragma once

struct sqlite3;

// Registers the program's SQL functions on a raw SQLite connection:
// belvaro_contains(needle, text...) is true when any text contains needle,
// comparing with Unicode case folding (so "müller" finds "MÜLLER").
bool registerBelvaroFunctions(sqlite3 *db);
