#pragma once

#include "ReportProgress.h"

class QIODevice;
class ReportLayout;

// Writes a laid-out report as Rich Text: the body's paragraphs with bold,
// italic and size, its tables as table rows, the header and footer with the
// page number and count as fields. Text beyond ASCII is written as \uN. A list
// laid out page by page is written a few hundred records at a time, its table
// going on from one part to the next.
namespace RtfWriter {
bool write(const ReportLayout &layout, QIODevice &device, const ReportProgress &progress = {});
}
