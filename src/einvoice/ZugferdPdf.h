#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Turns the PDF/A-1b of a printed invoice into the hybrid invoice of ZUGFeRD / Factur-X: a
// PDF/A-3b that carries the CII file as "factur-x.xml" (an associated file of the document,
// relationship "Alternative", type text/xml) and says so in its XMP metadata, with the Factur-X
// extension schema and the conformance level of the EN 16931 profile. Pages, fonts and the
// sRGB output intent stay as the printing wrote them.
namespace ZugferdPdf {

inline const QString AttachmentName = QStringLiteral("factur-x.xml");

// False with a German message when the PDF cannot be read or written.
bool finish(const QByteArray &pdf, const QByteArray &xml, const QDateTime &now, QByteArray *result, QString *error);

} // namespace ZugferdPdf
