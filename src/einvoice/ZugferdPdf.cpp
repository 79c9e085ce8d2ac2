/*
 * Completes a printed PDF into a Factur-X hybrid invoice entirely in memory with qpdf. finish
 * loads the PDF bytes, embeds the XML as an associated file, and brings the document information
 * dictionary in line with a freshly built XMP packet. It then writes the result back to bytes. The
 * helpers convert one timestamp into the date forms of PDF and XMP, read existing info strings,
 * and assemble the XMP packet with its PDF/A extension schema. Any std::exception raised while
 * reading or writing ends in a false return with a German message instead of propagating.
 */
#include "ZugferdPdf.h"

// This code uses qpdf's std::shared_ptr interface only, never its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4

#include <QXmlStreamWriter>
#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

using namespace Qt::StringLiterals;

namespace {

const QString FacturXNamespace = u"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#"_s;
const QString Rdf = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#"_s;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// "D:20240315093000+01'00'", the date form of a PDF dictionary.
std::string pdfDate(const QDateTime &time)
{
    // offsetFromUtc is in seconds, so dividing by 60 gives minutes. One hour ahead gives 60 and
    // then "+01'00'", five and a half hours behind gives "-05'30'", and UTC gives "Z".
    const int offset = time.offsetFromUtc() / 60;
    const QString zone = offset == 0 ? u"Z"_s
                                     : u"%1%2'%3'"_s.arg(offset < 0 ? u'-' : u'+')
                                           .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                                           .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
    return utf8(u"D:"_s + time.toString(u"yyyyMMddHHmmss"_s) + zone);
}

// The same moment in the form of XMP.
QString xmpDate(const QDateTime &time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

QString infoText(QPDFObjectHandle info, const char *key)
{
    // A missing dictionary, a missing key or a non-string value yields an empty string, which the
    // XMP writer then treats as absent.
    if (!info.isDictionary() || !info.hasKey(key) || !info.getKey(key).isString())
        return {};
    return QString::fromStdString(info.getKey(key).getUTF8Value());
}

void describeProperty(QXmlStreamWriter &xml, const QString &name, const QString &description)
{
    // One property description of the extension schema: a Text value of category external, the
    // form each of the four Factur-X properties is given.
    xml.writeStartElement(Rdf, u"li"_s);
    xml.writeAttribute(Rdf, u"parseType"_s, u"Resource"_s);
    xml.writeTextElement(u"pdfaProperty:name"_s, name);
    xml.writeTextElement(u"pdfaProperty:valueType"_s, u"Text"_s);
    xml.writeTextElement(u"pdfaProperty:category"_s, u"external"_s);
    xml.writeTextElement(u"pdfaProperty:description"_s, description);
    xml.writeEndElement();
}

// The XMP packet of the finished file: PDF/A-3b, the document information, the Factur-X
// properties and the extension schema that PDF/A asks for every property outside its own set.
QByteArray xmpPacket(const QString &title, const QString &creator, const QString &producer, const QDateTime &now)
{
    // The packet header and trailer are raw bytes around the XML body. The body is written without
    // writeStartDocument, so no XML declaration comes between the header and the xmpmeta element.
    QByteArray bytes = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.writeNamespace(u"adobe:ns:meta/"_s, u"x"_s);
    xml.writeStartElement(u"adobe:ns:meta/"_s, u"xmpmeta"_s);
    xml.writeNamespace(Rdf, u"rdf"_s);
    xml.writeStartElement(Rdf, u"RDF"_s);

    // Opens an rdf:Description with an empty about and declares its namespace on it; each caller
    // closes it with its own writeEndElement.
    auto description = [&](const QString &prefix, const QString &uri) {
        xml.writeStartElement(Rdf, u"Description"_s);
        xml.writeAttribute(Rdf, u"about"_s, QString());
        xml.writeNamespace(uri, prefix);
    };
    description(u"pdfaid"_s, u"http://www.aiim.org/pdfa/ns/id/"_s);
    xml.writeTextElement(u"http://www.aiim.org/pdfa/ns/id/"_s, u"part"_s, u"3"_s);
    xml.writeTextElement(u"http://www.aiim.org/pdfa/ns/id/"_s, u"conformance"_s, u"B"_s);
    xml.writeEndElement();

    description(u"dc"_s, u"http://purl.org/dc/elements/1.1/"_s);
    xml.writeTextElement(u"http://purl.org/dc/elements/1.1/"_s, u"format"_s, u"application/pdf"_s);
    // An empty title leaves out dc:title; a present one is written as an rdf:Alt with the
    // x-default language.
    if (!title.isEmpty()) {
        xml.writeStartElement(u"http://purl.org/dc/elements/1.1/"_s, u"title"_s);
        xml.writeStartElement(Rdf, u"Alt"_s);
        xml.writeStartElement(Rdf, u"li"_s);
        xml.writeAttribute(u"xml:lang"_s, u"x-default"_s);
        xml.writeCharacters(title);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();

    description(u"xmp"_s, u"http://ns.adobe.com/xap/1.0/"_s);
    if (!creator.isEmpty())
        xml.writeTextElement(u"http://ns.adobe.com/xap/1.0/"_s, u"CreatorTool"_s, creator);
    // Creation, modification and metadata dates are all set to now, the same moment used for the
    // info dictionary and the attachment.
    xml.writeTextElement(u"http://ns.adobe.com/xap/1.0/"_s, u"CreateDate"_s, xmpDate(now));
    xml.writeTextElement(u"http://ns.adobe.com/xap/1.0/"_s, u"ModifyDate"_s, xmpDate(now));
    xml.writeTextElement(u"http://ns.adobe.com/xap/1.0/"_s, u"MetadataDate"_s, xmpDate(now));
    xml.writeEndElement();

    description(u"pdf"_s, u"http://ns.adobe.com/pdf/1.3/"_s);
    xml.writeTextElement(u"http://ns.adobe.com/pdf/1.3/"_s, u"Producer"_s, producer);
    xml.writeEndElement();

    // DocumentFileName must name the file that finish embeds, so both use
    // ZugferdPdf::AttachmentName.
    description(u"fx"_s, FacturXNamespace);
    xml.writeTextElement(FacturXNamespace, u"DocumentType"_s, u"INVOICE"_s);
    xml.writeTextElement(FacturXNamespace, u"DocumentFileName"_s, ZugferdPdf::AttachmentName);
    xml.writeTextElement(FacturXNamespace, u"Version"_s, u"1.0"_s);
    xml.writeTextElement(FacturXNamespace, u"ConformanceLevel"_s, u"EN 16931"_s);
    xml.writeEndElement();

    description(u"pdfaExtension"_s, u"http://www.aiim.org/pdfa/ns/extension/"_s);
    xml.writeNamespace(u"http://www.aiim.org/pdfa/ns/schema#"_s, u"pdfaSchema"_s);
    xml.writeNamespace(u"http://www.aiim.org/pdfa/ns/property#"_s, u"pdfaProperty"_s);
    xml.writeStartElement(u"pdfaExtension:schemas"_s);
    xml.writeStartElement(Rdf, u"Bag"_s);
    xml.writeStartElement(Rdf, u"li"_s);
    xml.writeAttribute(Rdf, u"parseType"_s, u"Resource"_s);
    xml.writeTextElement(u"pdfaSchema:schema"_s, u"Factur-X PDFA Extension Schema"_s);
    xml.writeTextElement(u"pdfaSchema:namespaceURI"_s, FacturXNamespace);
    xml.writeTextElement(u"pdfaSchema:prefix"_s, u"fx"_s);
    xml.writeStartElement(u"pdfaSchema:property"_s);
    xml.writeStartElement(Rdf, u"Seq"_s);
    describeProperty(xml, u"DocumentFileName"_s, u"The name of the embedded XML document"_s);
    describeProperty(xml, u"DocumentType"_s,
                     u"The type of the hybrid document in capital letters, e.g. INVOICE or ORDER"_s);
    describeProperty(xml, u"Version"_s, u"The actual version of the standard applying to the embedded XML document"_s);
    describeProperty(xml, u"ConformanceLevel"_s, u"The conformance level of the embedded XML document"_s);
    xml.writeEndElement(); // Seq
    xml.writeEndElement(); // property
    xml.writeEndElement(); // li
    xml.writeEndElement(); // Bag
    xml.writeEndElement(); // schemas
    xml.writeEndElement(); // Description

    xml.writeEndElement(); // RDF
    xml.writeEndElement(); // xmpmeta
    xml.writeEndDocument();
    return bytes + body + "\n<?xpacket end=\"w\"?>";
}

} // namespace

namespace ZugferdPdf {

bool finish(const QByteArray &pdf, const QByteArray &xml, const QDateTime &now, QByteArray *result, QString *error)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // The name only describes the in-memory input; qpdf uses it in its messages.
        document.processMemoryFile("rechnung.pdf", pdf.constData(), size_t(pdf.size()));
        QPDFObjectHandle root = document.getRoot();

        // The invoice data as an associated file of the whole document.
        QPDFEFStreamObjectHelper stream =
            QPDFEFStreamObjectHelper::createEFStream(document, std::string(xml.constData(), size_t(xml.size())));
        // The XML bytes, copied into a std::string above, are the stream's data; it is typed
        // text/xml with now as both its dates.
        stream.setSubtype("text/xml").setCreationDate(pdfDate(now)).setModDate(pdfDate(now));
        QPDFFileSpecObjectHelper attachment =
            QPDFFileSpecObjectHelper::createFileSpec(document, utf8(AttachmentName), stream);
        attachment.setDescription("Rechnungsdaten nach EN 16931 (Factur-X / ZUGFeRD)");
        QPDFObjectHandle attachmentObject = attachment.getObjectHandle();
        attachmentObject.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
        // Registering under the attachment name replaces an entry of that name among the embedded
        // files, so attaching twice leaves one entry.
        QPDFEmbeddedFileDocumentHelper(document).replaceEmbeddedFile(utf8(AttachmentName), attachment);
        // The catalog's /AF is replaced with an array holding just this file spec, so any earlier
        // associated files are no longer listed there.
        root.replaceKey("/AF", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{attachmentObject}));

        // Document information and metadata say the same.
        QPDFObjectHandle trailer = document.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // A PDF without an info dictionary gets a new indirect one in the trailer, so the keys
        // below always have a target.
        if (!info.isDictionary()) {
            info = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        // Title and creator are read before the info keys are overwritten and carried into the
        // XMP, so the two descriptions agree.
        const QString title = infoText(info, "/Title");
        const QString creator = infoText(info, "/Creator");
        const QString producer = u"Belvaro"_s;
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(utf8(producer)));
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdfDate(now)));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(pdfDate(now)));

        const QByteArray xmp = xmpPacket(title, creator, producer, now);
        const std::string xmpData(xmp.constData(), size_t(xmp.size()));
        QPDFObjectHandle metadata = root.getKey("/Metadata");
        // An existing metadata stream keeps its object and only gets new data; the null filter and
        // decode parameters store the packet unfiltered.
        if (metadata.isStream()) {
            metadata.replaceStreamData(xmpData, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        } else {
            metadata = QPDFObjectHandle::newStream(&document, xmpData);
            metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
            metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
            root.replaceKey("/Metadata", metadata);
        }

        QPDFWriter writer(document);
        writer.setOutputMemory();
        // PDF/A-3 is based on PDF 1.7, so the header version is raised to at least that.
        writer.setMinimumPDFVersion("1.7");
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        *result = QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        return true;
    } catch (const std::exception &failure) {
        // error may be null, in which case only the false return reports the failure.
        if (error)
            *error = u"Die PDF-Datei der Rechnung konnte nicht um die E-Rechnung ergänzt werden: "_s +
                     QString::fromLocal8Bit(failure.what());
        return false;
    }
}

} // namespace ZugferdPdf
