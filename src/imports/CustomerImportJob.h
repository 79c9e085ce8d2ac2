#pragma once

#include <QString>

class Tdm;

// `belvaro --import-customers FILE`: the customer import without a window and without a question.
namespace CustomerImportJob {

// Imports the file whole or not at all. On success writes "N Kunden importiert" to standard output;
// false with the German message naming the line and the column when nothing was imported.
bool run(Tdm &dm, const QString &file, QString *error);

} // namespace CustomerImportJob
