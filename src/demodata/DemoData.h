#pragma once

class Database;

// Fills a new, empty database with a small German sample business: customers, articles and documents
// of every type and status with their line items, open items and payments, all in one transaction.
// Throws DatabaseError when the database already holds customers, articles or documents.
void FillDemoData(Database &db);

// True when the database holds customers, articles or documents; the demo set goes only into one that does not.
bool HoldsBusinessData(const Database &db);
