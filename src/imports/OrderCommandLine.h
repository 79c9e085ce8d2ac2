#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// What a shop system passes on the command line to hand over an order: the switch that starts the
// import and the two order files.
struct OrderCommandLine
{
    bool autoImport = false;
    QString customerFile;
    QString articleFile;
};

// Reads the order switches from the arguments (without the program's name):
// - "/AUTO", "/A:" customer file, "/B:" article file, in any letter case and anywhere in an
//   argument; the file is what follows the switch, without double quotes, trimmed of blanks and
//   control characters. The first switch in an argument is the one it carries, so a path after
//   "/A:" is never read as a switch of its own (paths on Linux begin with '/').
// - "--auto", "--customer-file FILE" and "--article-file FILE" (or "--customer-file=FILE").
// When a switch comes several times, the last one counts. Other arguments are ignored.
OrderCommandLine ParseOrderCommandLine(const QStringList &arguments);

// Declares the GNU-style switches, so that a parser of the program's other options accepts them.
// The Windows-style ones are positional arguments to such a parser.
void AddOrderImportOptions(QCommandLineParser &parser);
