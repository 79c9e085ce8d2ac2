/*
 * Serialises an EInvoice into a Cross Industry Invoice XML document held in memory. write declares
 * the four namespace prefixes on the root, then writes the document context, the document header
 * and the trade transaction. The transaction holds each line through line, the agreement with both
 * parties through party and address, the delivery, and the settlement with payment means, VAT
 * breakdown, terms and totals. The helpers write straight into the shared Writer, and each closes
 * every element it opens, so the nesting rests on the order of calls in write.
 */
#include "CiiWriter.h"

#include "EInvoiceXml.h"

using namespace Qt::StringLiterals;
using EInvoiceXml::Writer;

namespace {

// These are the namespace URIs bound to the rsm, ram, udt and qdt prefixes that every prefixed
// element name below relies on.
const QString Rsm = u"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"_s;
const QString Ram = u"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"_s;
const QString Udt = u"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100"_s;
const QString Qdt = u"urn:un:unece:uncefact:data:standard:QualifiedDataType:100"_s;

void date(Writer &xml, const QString &name, const QDate &value)
{
    xml.writeStartElement(name);
    // The date goes out as eight digits, year then month then day, inside udt:DateTimeString
    // together with its format attribute.
    xml.element(u"udt:DateTimeString"_s, value.toString(u"yyyyMMdd"_s), u"format"_s, u"102"_s);
    xml.writeEndElement();
}

void amount(Writer &xml, const QString &name, Cents value)
{
    // Cent amounts all pass through CentsText, so every monetary element shares one textual form.
    xml.element(name, CentsText(value));
}

void address(Writer &xml, const EInvoiceAddress &address)
{
    xml.writeStartElement(u"ram:PostalTradeAddress"_s);
    xml.element(u"ram:PostcodeCode"_s, address.postcode, true);
    xml.element(u"ram:LineOne"_s, address.street, true);
    xml.element(u"ram:CityName"_s, address.city, true);
    xml.element(u"ram:CountryID"_s, address.countryCode);
    xml.writeEndElement();
}

void party(Writer &xml, const QString &name, const EInvoiceParty &party)
{
    xml.writeStartElement(name);
    xml.element(u"ram:Name"_s, party.name);
    xml.element(u"ram:Description"_s, party.legalInfo, true);
    // The legal organisation and the contact block are written only when they have content, so no
    // empty containers appear.
    if (!party.registrationId.isEmpty()) {
        xml.writeStartElement(u"ram:SpecifiedLegalOrganization"_s);
        xml.element(u"ram:ID"_s, party.registrationId);
        xml.writeEndElement();
    }
    if (!party.contactName.isEmpty() || !party.contactPhone.isEmpty() || !party.contactEmail.isEmpty()) {
        xml.writeStartElement(u"ram:DefinedTradeContact"_s);
        xml.element(u"ram:PersonName"_s, party.contactName, true);
        if (!party.contactPhone.isEmpty()) {
            xml.writeStartElement(u"ram:TelephoneUniversalCommunication"_s);
            xml.element(u"ram:CompleteNumber"_s, party.contactPhone);
            xml.writeEndElement();
        }
        if (!party.contactEmail.isEmpty()) {
            xml.writeStartElement(u"ram:EmailURIUniversalCommunication"_s);
            xml.element(u"ram:URIID"_s, party.contactEmail);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    address(xml, party.address);
    if (!party.electronicAddress.isEmpty()) {
        xml.writeStartElement(u"ram:URIUniversalCommunication"_s);
        xml.element(u"ram:URIID"_s, party.electronicAddress, u"schemeID"_s, party.electronicAddressScheme);
        xml.writeEndElement();
    }
    // The VAT id goes out under scheme VA and the tax number under FC, in that order. Each is
    // skipped when empty, so a party carries none, one or both registrations.
    const QList<QPair<QString, QString>> registrations = {{u"VA"_s, party.vatId}, {u"FC"_s, party.taxNumber}};
    for (const auto &[scheme, id] : registrations) {
        if (id.isEmpty())
            continue;
        xml.writeStartElement(u"ram:SpecifiedTaxRegistration"_s);
        xml.element(u"ram:ID"_s, id, u"schemeID"_s, scheme);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void line(Writer &xml, const EInvoiceLine &line)
{
    xml.writeStartElement(u"ram:IncludedSupplyChainTradeLineItem"_s);
    xml.writeStartElement(u"ram:AssociatedDocumentLineDocument"_s);
    xml.element(u"ram:LineID"_s, line.id);
    xml.writeEndElement();

    // The product, agreement, delivery and settlement blocks of a line follow the sequence the CII
    // schema prescribes, so their order must stay as it is.
    xml.writeStartElement(u"ram:SpecifiedTradeProduct"_s);
    xml.element(u"ram:SellerAssignedID"_s, line.sellerItemId, true);
    xml.element(u"ram:Name"_s, line.name);
    xml.element(u"ram:Description"_s, line.description, true);
    xml.writeEndElement();

    xml.writeStartElement(u"ram:SpecifiedLineTradeAgreement"_s);
    xml.writeStartElement(u"ram:NetPriceProductTradePrice"_s);
    // Price and quantity are doubles formatted by the EInvoiceXml helpers, while the line's net
    // amount below is written from cents.
    xml.element(u"ram:ChargeAmount"_s, EInvoiceXml::price(line.netPrice));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(u"ram:SpecifiedLineTradeDelivery"_s);
    xml.element(u"ram:BilledQuantity"_s, EInvoiceXml::quantity(line.quantity), u"unitCode"_s, line.unitCode);
    xml.writeEndElement();

    xml.writeStartElement(u"ram:SpecifiedLineTradeSettlement"_s);
    xml.writeStartElement(u"ram:ApplicableTradeTax"_s);
    // Each line repeats its category and rate so that it can be matched to a group of the header's
    // VAT breakdown.
    xml.element(u"ram:TypeCode"_s, u"VAT"_s);
    xml.element(u"ram:CategoryCode"_s, VatCategoryCode(line.category));
    xml.element(u"ram:RateApplicablePercent"_s, EInvoiceXml::rate(line.ratePercent));
    xml.writeEndElement();
    xml.writeStartElement(u"ram:SpecifiedTradeSettlementLineMonetarySummation"_s);
    amount(xml, u"ram:LineTotalAmount"_s, line.netAmount);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeEndElement();
}

void settlement(Writer &xml, const EInvoice &invoice)
{
    const EInvoicePayment &payment = invoice.payment;
    xml.writeStartElement(u"ram:ApplicableHeaderTradeSettlement"_s);
    // The payment reference precedes the currency because the schema orders the header settlement
    // that way.
    xml.element(u"ram:PaymentReference"_s, payment.remittance, true);
    xml.element(u"ram:InvoiceCurrencyCode"_s, invoice.currency);

    xml.writeStartElement(u"ram:SpecifiedTradeSettlementPaymentMeans"_s);
    xml.element(u"ram:TypeCode"_s, payment.meansCode);
    // The account block appears only with an IBAN; a credit note built without one gets just the
    // means code.
    if (!payment.iban.isEmpty()) {
        xml.writeStartElement(u"ram:PayeePartyCreditorFinancialAccount"_s);
        xml.element(u"ram:IBANID"_s, payment.iban);
        xml.element(u"ram:AccountName"_s, payment.accountName, true);
        xml.writeEndElement();
    }
    if (!payment.bic.isEmpty()) {
        xml.writeStartElement(u"ram:PayeeSpecifiedCreditorFinancialInstitution"_s);
        xml.element(u"ram:BICID"_s, payment.bic);
        xml.writeEndElement();
    }
    xml.writeEndElement();

    // One ApplicableTradeTax is written per VAT group. Its children (tax, type, reason, basis,
    // category, reason code, rate) follow the schema sequence, and reordering them would break
    // validation.
    for (const EInvoiceVatGroup &group : invoice.vat) {
        xml.writeStartElement(u"ram:ApplicableTradeTax"_s);
        amount(xml, u"ram:CalculatedAmount"_s, group.tax);
        xml.element(u"ram:TypeCode"_s, u"VAT"_s);
        xml.element(u"ram:ExemptionReason"_s, group.exemptionReason, true);
        amount(xml, u"ram:BasisAmount"_s, group.taxable);
        xml.element(u"ram:CategoryCode"_s, VatCategoryCode(group.category));
        xml.element(u"ram:ExemptionReasonCode"_s, group.exemptionCode, true);
        xml.element(u"ram:RateApplicablePercent"_s, EInvoiceXml::rate(group.ratePercent));
        xml.writeEndElement();
    }

    // The terms block is written when either a terms text or a due date exists, and each part of
    // it only when present.
    if (!payment.terms.isEmpty() || payment.dueDate) {
        xml.writeStartElement(u"ram:SpecifiedTradePaymentTerms"_s);
        xml.element(u"ram:Description"_s, payment.terms, true);
        if (payment.dueDate)
            date(xml, u"ram:DueDateDateTime"_s, *payment.dueDate);
        xml.writeEndElement();
    }

    const EInvoiceTotals &totals = invoice.totals;
    xml.writeStartElement(u"ram:SpecifiedTradeSettlementHeaderMonetarySummation"_s);
    amount(xml, u"ram:LineTotalAmount"_s, totals.lineTotal);
    amount(xml, u"ram:TaxBasisTotalAmount"_s, totals.taxExclusive);
    // The tax total is the only amount in this file that carries currencyID, taken from the
    // invoice currency.
    xml.element(u"ram:TaxTotalAmount"_s, CentsText(totals.tax), u"currencyID"_s, invoice.currency);
    // A zero rounding amount is left out entirely.
    if (totals.rounding != 0)
        amount(xml, u"ram:RoundingAmount"_s, totals.rounding);
    amount(xml, u"ram:GrandTotalAmount"_s, totals.taxInclusive);
    amount(xml, u"ram:DuePayableAmount"_s, totals.payable);
    xml.writeEndElement();

    xml.writeEndElement();
}

} // namespace

namespace CiiWriter {

QByteArray write(const EInvoice &invoice, EInvoiceProfile profile)
{
    QByteArray bytes;
    Writer xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(Rsm, u"rsm"_s);
    xml.writeNamespace(Ram, u"ram"_s);
    xml.writeNamespace(Qdt, u"qdt"_s);
    xml.writeNamespace(Udt, u"udt"_s);
    // The root is opened by namespace URI; every later name uses a prefix that resolves through
    // the declarations just written.
    xml.writeStartElement(Rsm, u"CrossIndustryInvoice"_s);

    xml.writeStartElement(u"rsm:ExchangedDocumentContext"_s);
    // Only XRechnung writes the business process parameter; both profiles write the guideline
    // identifier from ProfileIdentifier.
    if (profile == EInvoiceProfile::XRechnung) {
        xml.writeStartElement(u"ram:BusinessProcessSpecifiedDocumentContextParameter"_s);
        xml.element(u"ram:ID"_s, u"urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"_s);
        xml.writeEndElement();
    }
    xml.writeStartElement(u"ram:GuidelineSpecifiedDocumentContextParameter"_s);
    xml.element(u"ram:ID"_s, ProfileIdentifier(profile));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(u"rsm:ExchangedDocument"_s);
    xml.element(u"ram:ID"_s, invoice.number);
    // Every type other than Invoice is written as 381.
    xml.element(u"ram:TypeCode"_s, invoice.type == EInvoiceType::Invoice ? u"380"_s : u"381"_s);
    date(xml, u"ram:IssueDateTime"_s, invoice.issueDate);
    for (const QString &note : invoice.notes) {
        xml.writeStartElement(u"ram:IncludedNote"_s);
        xml.element(u"ram:Content"_s, note);
        xml.writeEndElement();
    }
    xml.writeEndElement();

    // Line items come first inside the transaction, ahead of agreement, delivery and settlement,
    // as the schema orders them.
    xml.writeStartElement(u"rsm:SupplyChainTradeTransaction"_s);
    for (const EInvoiceLine &item : invoice.lines)
        line(xml, item);

    xml.writeStartElement(u"ram:ApplicableHeaderTradeAgreement"_s);
    xml.element(u"ram:BuyerReference"_s, invoice.buyerReference, true);
    party(xml, u"ram:SellerTradeParty"_s, invoice.seller);
    party(xml, u"ram:BuyerTradeParty"_s, invoice.buyer);
    xml.writeEndElement();

    xml.writeStartElement(u"ram:ApplicableHeaderTradeDelivery"_s);
    // The ship-to party reuses the buyer's name with the deliverTo address, and the delivery date
    // follows as a separate event.
    xml.writeStartElement(u"ram:ShipToTradeParty"_s);
    xml.element(u"ram:Name"_s, invoice.buyer.name);
    address(xml, invoice.deliverTo);
    xml.writeEndElement();
    xml.writeStartElement(u"ram:ActualDeliverySupplyChainEvent"_s);
    date(xml, u"ram:OccurrenceDateTime"_s, invoice.deliveryDate);
    xml.writeEndElement();
    xml.writeEndElement();

    settlement(xml, invoice);

    xml.writeEndElement(); // SupplyChainTradeTransaction
    xml.writeEndElement(); // CrossIndustryInvoice
    xml.writeEndDocument();
    return bytes;
}

} // namespace CiiWriter
