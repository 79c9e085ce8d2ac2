#pragma once

#include <QByteArray>

class ReportLayout;

// Writes a laid-out report as Rich Text: the body's paragraphs with bold,
// italic and size, its tables as table rows, the header and footer with the
// page number and count as fields. Text beyond ASCII is written as \uN.
namespace RtfWriter {
QByteArray write(const ReportLayout &layout);
}
