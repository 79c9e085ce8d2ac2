#pragma once

#include <QString>
#include <functional>

class QWidget;
class Tdm;

// The customer CSV import as the customers screen starts it: the notice with the expected header,
// the file choice, the count question, a progress dialog with a cancel button while the customers
// are stored, and the closing notice. The reading, checking and writing are CustomerCsvImport's.
namespace CustomerCsvImportAction {

// The file filter of the choice: CSV files, or all files.
QString fileFilter();

// `chooseFile` gives the chosen file, or "" when the user cancelled; without one the platform's
// file dialog asks. `parent` carries the progress dialog.
void run(Tdm &dm, const std::function<QString()> &chooseFile, QWidget *parent);

} // namespace CustomerCsvImportAction
