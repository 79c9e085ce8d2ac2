/*
 * Serialises an EInvoice as one UBL XML document. For the credit note type it writes a CreditNote
 * instead of an Invoice, with different element names, type code and due-date placement.
 * UblWriter::write builds a short-lived UblDocument that holds a reference to the invoice and a
 * writer over the caller's byte array. write() then emits the header fields and calls the section
 * writers in a fixed order, each opening and closing its own elements. The helpers address, party
 * and taxCategory are shared by several sections, and every money value goes through amount so
 * that it carries the invoice currency.
 */
#include "UblWriter.h"

#include "EInvoiceXml.h"

using namespace Qt::StringLiterals;
using EInvoiceXml::Writer;

namespace {

// Cac and Cbc are bound to the prefixes cac and cbc in write(), and the element names below are
// written with those prefixes, so both declarations must stay before the first element.
const QString Cac = u"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"_s;
const QString Cbc = u"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"_s;
const QString InvoiceNs = u"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"_s;
const QString CreditNoteNs = u"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"_s;

class UblDocument
{
public:
    // The invoice is held by reference, so the object must not outlive it; UblWriter::write uses
    // it only within one expression.
    UblDocument(const EInvoice &invoice, QByteArray *bytes)
        : m_invoice(invoice)
        , m_xml(bytes)
        , m_creditNote(invoice.type == EInvoiceType::CreditNote)
    {}

    void write();

private:
    // Each money value is printed from cents with a point and two decimals, with the document
    // currency as its currencyID attribute.
    void amount(const QString &name, Cents value)
    {
        m_xml.element(name, CentsText(value), u"currencyID"_s, m_invoice.currency);
    }
    void address(const QString &name, const EInvoiceAddress &address);
    void party(const QString &name, const EInvoiceParty &party);
    void taxCategory(const QString &name, VatCategory category, double rate, const QString &code = {},
                     const QString &reason = {});
    void delivery();
    void payment();
    void taxTotal();
    void monetaryTotal();
    void line(const EInvoiceLine &line);

    const EInvoice &m_invoice;
    Writer m_xml;
    bool m_creditNote;
};

void UblDocument::address(const QString &name, const EInvoiceAddress &address)
{
    m_xml.writeStartElement(name);
    m_xml.element(u"cbc:StreetName"_s, address.street, true);
    m_xml.element(u"cbc:CityName"_s, address.city, true);
    m_xml.element(u"cbc:PostalZone"_s, address.postcode, true);
    m_xml.writeStartElement(u"cac:Country"_s);
    m_xml.element(u"cbc:IdentificationCode"_s, address.countryCode);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

void UblDocument::party(const QString &name, const EInvoiceParty &party)
{
    m_xml.writeStartElement(name);
    m_xml.writeStartElement(u"cac:Party"_s);
    if (!party.electronicAddress.isEmpty())
        m_xml.element(u"cbc:EndpointID"_s, party.electronicAddress, u"schemeID"_s, party.electronicAddressScheme);
    address(u"cac:PostalAddress"_s, party.address);
    // The VAT ID and the tax number each get their own PartyTaxScheme, VAT first, and an empty one
    // is left out, so a party may have zero, one or two.
    const QList<QPair<QString, QString>> registrations = {{u"VAT"_s, party.vatId}, {u"FC"_s, party.taxNumber}};
    for (const auto &[scheme, id] : registrations) {
        if (id.isEmpty())
            continue;
        m_xml.writeStartElement(u"cac:PartyTaxScheme"_s);
        m_xml.element(u"cbc:CompanyID"_s, id);
        m_xml.writeStartElement(u"cac:TaxScheme"_s);
        m_xml.element(u"cbc:ID"_s, scheme);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }
    m_xml.writeStartElement(u"cac:PartyLegalEntity"_s);
    m_xml.element(u"cbc:RegistrationName"_s, party.name);
    m_xml.element(u"cbc:CompanyID"_s, party.registrationId, true);
    m_xml.element(u"cbc:CompanyLegalForm"_s, party.legalInfo, true);
    m_xml.writeEndElement();
    // Contact is written only when at least one of its three fields is set, so no empty Contact
    // element appears.
    if (!party.contactName.isEmpty() || !party.contactPhone.isEmpty() || !party.contactEmail.isEmpty()) {
        m_xml.writeStartElement(u"cac:Contact"_s);
        m_xml.element(u"cbc:Name"_s, party.contactName, true);
        m_xml.element(u"cbc:Telephone"_s, party.contactPhone, true);
        m_xml.element(u"cbc:ElectronicMail"_s, party.contactEmail, true);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

void UblDocument::taxCategory(const QString &name, VatCategory category, double rate, const QString &code,
                              const QString &reason)
{
    // Used both for the rate groups of TaxTotal and for each line's ClassifiedTaxCategory; lines
    // pass no exemption code or reason.
    m_xml.writeStartElement(name);
    m_xml.element(u"cbc:ID"_s, VatCategoryCode(category));
    m_xml.element(u"cbc:Percent"_s, EInvoiceXml::rate(rate));
    m_xml.element(u"cbc:TaxExemptionReasonCode"_s, code, true);
    m_xml.element(u"cbc:TaxExemptionReason"_s, reason, true);
    m_xml.writeStartElement(u"cac:TaxScheme"_s);
    m_xml.element(u"cbc:ID"_s, u"VAT"_s);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

void UblDocument::delivery()
{
    m_xml.writeStartElement(u"cac:Delivery"_s);
    // The delivery date and address are written unconditionally, and the delivery party is named
    // after the buyer.
    m_xml.element(u"cbc:ActualDeliveryDate"_s, m_invoice.deliveryDate.toString(Qt::ISODate));
    m_xml.writeStartElement(u"cac:DeliveryLocation"_s);
    address(u"cac:Address"_s, m_invoice.deliverTo);
    m_xml.writeEndElement();
    m_xml.writeStartElement(u"cac:DeliveryParty"_s);
    m_xml.writeStartElement(u"cac:PartyName"_s);
    m_xml.element(u"cbc:Name"_s, m_invoice.buyer.name);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

void UblDocument::payment()
{
    const EInvoicePayment &payment = m_invoice.payment;
    m_xml.writeStartElement(u"cac:PaymentMeans"_s);
    m_xml.element(u"cbc:PaymentMeansCode"_s, payment.meansCode);
    // A credit note has no due date of its own; it goes with the payment.
    if (m_creditNote && payment.dueDate)
        m_xml.element(u"cbc:PaymentDueDate"_s, payment.dueDate->toString(Qt::ISODate));
    m_xml.element(u"cbc:PaymentID"_s, payment.remittance, true);
    // The bank account block needs an IBAN; the BIC inside it is optional and dropped when empty.
    if (!payment.iban.isEmpty()) {
        m_xml.writeStartElement(u"cac:PayeeFinancialAccount"_s);
        m_xml.element(u"cbc:ID"_s, payment.iban);
        m_xml.element(u"cbc:Name"_s, payment.accountName, true);
        if (!payment.bic.isEmpty()) {
            m_xml.writeStartElement(u"cac:FinancialInstitutionBranch"_s);
            m_xml.element(u"cbc:ID"_s, payment.bic);
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
    if (!payment.terms.isEmpty()) {
        m_xml.writeStartElement(u"cac:PaymentTerms"_s);
        m_xml.element(u"cbc:Note"_s, payment.terms);
        m_xml.writeEndElement();
    }
}

void UblDocument::taxTotal()
{
    m_xml.writeStartElement(u"cac:TaxTotal"_s);
    amount(u"cbc:TaxAmount"_s, m_invoice.totals.tax);
    // One TaxSubtotal is written per VAT group, in the order of m_invoice.vat. The TaxAmount above
    // is the document total, taken from totals.tax rather than summed here.
    for (const EInvoiceVatGroup &group : m_invoice.vat) {
        m_xml.writeStartElement(u"cac:TaxSubtotal"_s);
        amount(u"cbc:TaxableAmount"_s, group.taxable);
        amount(u"cbc:TaxAmount"_s, group.tax);
        taxCategory(u"cac:TaxCategory"_s, group.category, group.ratePercent, group.exemptionCode,
                    group.exemptionReason);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

void UblDocument::monetaryTotal()
{
    const EInvoiceTotals &totals = m_invoice.totals;
    m_xml.writeStartElement(u"cac:LegalMonetaryTotal"_s);
    amount(u"cbc:LineExtensionAmount"_s, totals.lineTotal);
    amount(u"cbc:TaxExclusiveAmount"_s, totals.taxExclusive);
    amount(u"cbc:TaxInclusiveAmount"_s, totals.taxInclusive);
    // A zero rounding is left out entirely rather than written as 0.00.
    if (totals.rounding != 0)
        amount(u"cbc:PayableRoundingAmount"_s, totals.rounding);
    amount(u"cbc:PayableAmount"_s, totals.payable);
    m_xml.writeEndElement();
}

void UblDocument::line(const EInvoiceLine &line)
{
    // Credit note lines use CreditNoteLine and CreditedQuantity instead of InvoiceLine and
    // InvoicedQuantity; the rest of the line is the same.
    m_xml.writeStartElement(m_creditNote ? u"cac:CreditNoteLine"_s : u"cac:InvoiceLine"_s);
    m_xml.element(u"cbc:ID"_s, line.id);
    m_xml.element(m_creditNote ? u"cbc:CreditedQuantity"_s : u"cbc:InvoicedQuantity"_s,
                  EInvoiceXml::quantity(line.quantity), u"unitCode"_s, line.unitCode);
    amount(u"cbc:LineExtensionAmount"_s, line.netAmount);
    m_xml.writeStartElement(u"cac:Item"_s);
    m_xml.element(u"cbc:Description"_s, line.description, true);
    m_xml.element(u"cbc:Name"_s, line.name);
    if (!line.sellerItemId.isEmpty()) {
        m_xml.writeStartElement(u"cac:SellersItemIdentification"_s);
        m_xml.element(u"cbc:ID"_s, line.sellerItemId);
        m_xml.writeEndElement();
    }
    taxCategory(u"cac:ClassifiedTaxCategory"_s, line.category, line.ratePercent);
    m_xml.writeEndElement();
    m_xml.writeStartElement(u"cac:Price"_s);
    // The unit price is a double formatted by EInvoiceXml::price, not a cent amount, and it also
    // carries the currency.
    m_xml.element(u"cbc:PriceAmount"_s, EInvoiceXml::price(line.netPrice), u"currencyID"_s, m_invoice.currency);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

void UblDocument::write()
{
    m_xml.writeStartDocument();
    // The default namespace and the root element use the same URI, chosen by the document type.
    m_xml.writeDefaultNamespace(m_creditNote ? CreditNoteNs : InvoiceNs);
    m_xml.writeNamespace(Cac, u"cac"_s);
    m_xml.writeNamespace(Cbc, u"cbc"_s);
    m_xml.writeStartElement(m_creditNote ? CreditNoteNs : InvoiceNs, m_creditNote ? u"CreditNote"_s : u"Invoice"_s);

    m_xml.element(u"cbc:CustomizationID"_s, ProfileIdentifier(EInvoiceProfile::XRechnung));
    m_xml.element(u"cbc:ProfileID"_s, u"urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"_s);
    m_xml.element(u"cbc:ID"_s, m_invoice.number);
    m_xml.element(u"cbc:IssueDate"_s, m_invoice.issueDate.toString(Qt::ISODate));
    // A due date appears at most once: here for an invoice, inside PaymentMeans for a credit note;
    // without a due date neither place has one.
    if (!m_creditNote && m_invoice.payment.dueDate)
        m_xml.element(u"cbc:DueDate"_s, m_invoice.payment.dueDate->toString(Qt::ISODate));
    // The type code follows the chosen root, so an invoice and a credit note differ here too.
    m_xml.element(m_creditNote ? u"cbc:CreditNoteTypeCode"_s : u"cbc:InvoiceTypeCode"_s,
                  m_creditNote ? u"381"_s : u"380"_s);
    for (const QString &note : m_invoice.notes)
        m_xml.element(u"cbc:Note"_s, note);
    m_xml.element(u"cbc:DocumentCurrencyCode"_s, m_invoice.currency);
    m_xml.element(u"cbc:BuyerReference"_s, m_invoice.buyerReference, true);

    // UBL fixes the order of the root's children, so these calls must keep seller, buyer,
    // delivery, payment, tax total, monetary total and lines in this sequence.
    party(u"cac:AccountingSupplierParty"_s, m_invoice.seller);
    party(u"cac:AccountingCustomerParty"_s, m_invoice.buyer);
    delivery();
    payment();
    taxTotal();
    monetaryTotal();
    for (const EInvoiceLine &item : m_invoice.lines)
        line(item);

    m_xml.writeEndElement();
    m_xml.writeEndDocument();
}

} // namespace

namespace UblWriter {

// The bytes are filled by the temporary document's writer and returned after it has ended the
// document.
QByteArray write(const EInvoice &invoice)
{
    QByteArray bytes;
    UblDocument(invoice, &bytes).write();
    return bytes;
}

} // namespace UblWriter
