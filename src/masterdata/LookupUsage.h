#pragma once

#include <QString>

class Database;
class Dataset;

// The small lookup lists of the settings screen and what still uses their rows: a unit the articles
// name by key and the line items by its text, a salutation the customers name by key, a VAT rate the
// articles name by key and the line items by its value. A row in use is not deleted, so that no
// customer, article or line item is left pointing at nothing.
namespace LookupUsage {

enum class LookupList { Einheit, Anrede, USt };

// Why the row with this key cannot go: a German message naming what still uses it, or an empty text
// when nothing does. A line item counts only when no other row of the list has the same text or rate.
QString Blocker(Database &db, LookupList list, qint64 key);

// Deletes the current row of the list's cursor: a row in use is kept with the message why; otherwise
// "Datensatz löschen?" is asked with OK and Cancel. Returns whether the row was deleted.
bool DeleteCurrentRow(Database &db, Dataset &cursor, LookupList list);

} // namespace LookupUsage
