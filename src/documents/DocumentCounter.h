#pragma once

class Database;

// The running counter of the document numbers: LetzteRechnungsnummer in the settings row with ID 1,
// shared by every document type and by every program that works on the same file. These read and
// write the file itself, never a cursor's copy, so each program sees what another one has drawn.

// The counter value of the last number drawn; an empty value counts as 0.
int StoredDocumentCounter(Database &db);

// Writes the counter value; false when the database has no settings row to hold it.
bool WriteDocumentCounter(Database &db, int counter);

// Reads the counter and stores it advanced by one inside one write transaction and returns the new
// value. The transaction takes the write lock before reading, so two programs drawing at the same
// moment are served one after the other and never receive the same value. Inside an operation's own
// transaction the draw becomes part of it. Throws DatabaseError when there is no settings row, since a
// counter that cannot advance would hand out the same number again.
int DrawDocumentCounter(Database &db);
