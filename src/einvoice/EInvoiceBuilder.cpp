/*
 * Assembles an EInvoice from one row of tblVorgang, its rows in tblVorgangsArtikel, the company
 * data and the unit and VAT tables, and refuses documents an e-invoice cannot express. Builder
 * runs readHeader, readSeller, readBuyer, readLines, checkVatIds and fillPayment in that order.
 * Each step fills part of m_invoice or calls fail, and the first failure stops the chain and
 * passes its German message out through build. Later steps read what earlier ones stored: the
 * buyer's default country, the buyer reference, the exemption flags, and the type, number and
 * date.
 */
#include "EInvoiceBuilder.h"

#include "CountryCodes.h"
#include "datastore/Database.h"
#include "documents/DocumentKinds.h"
#include "printing/CompanyData.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The type ids that have an electronic form: the invoice and the credit note ("Gutschrift").
constexpr int CreditNoteType = DocumentType::FinalStage;

// A unit without a code of its own counts as a piece.
const QString DefaultUnitCode = u"C62"_s;

// Each part is trimmed and blank parts are dropped before joining, so joined({"A", " ", "B"}, ",
// ") gives "A, B", and all-blank input gives an empty string.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList filled;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            filled.append(part.trimmed());
    }
    return filled.join(separator);
}

// A VAT id as users type it ("de 123 456 789") in the form the rules compare: "DE123456789".
QString normalizedVatId(const QString &text)
{
    QString id = text.toUpper();
    // Upper-casing comes first, so the prefix check later sees capital letters.
    id.remove(QRegularExpression(u"[\\s.\\-/]"_s));
    return id;
}

// A VAT id begins with the code of its country (Greece: EL, Northern Ireland: XI).
bool hasCountryPrefix(const QString &vatId)
{
    // The id must be two letters followed by at least two letters, digits, plus signs or stars.
    // "DE123456789" passes, while "123456789" fails before any country lookup.
    static const QRegularExpression shape(u"^[A-Z]{2}[A-Z0-9+*]{2,}$"_s);
    if (!shape.match(vatId).hasMatch())
        return false;
    const QString prefix = vatId.left(2);
    // EL and XI are accepted in addition to any code Qt's territory table knows.
    return prefix == u"EL"_s || prefix == u"XI"_s || QLocale::codeToTerritory(prefix) != QLocale::AnyTerritory;
}

// One document row and what the builder reads of it.
class DocumentReader
{
public:
    // The query runs in the constructor and stands on its single row. found is false when the id
    // has no row, and readHeader is the first step to check it.
    DocumentReader(const Database &db, qint64 idVorgang)
        : m_query(db.prepare(u"SELECT * FROM tblVorgang WHERE IDVorgang = ?"_s))
    {
        db.exec(m_query, {idVorgang});
        m_found = m_query.next();
    }
    bool found() const { return m_found; }
    // text trims its result; value returns the raw QVariant, so callers can test for null or read
    // dates and numbers from it.
    QString text(const char *field) const { return m_query.value(QString::fromLatin1(field)).toString().trimmed(); }
    QVariant value(const char *field) const { return m_query.value(QString::fromLatin1(field)); }

private:
    QSqlQuery m_query;
    bool m_found = false;
};

struct StoredLine
{
    QString posNr, artNr, bez, beschr, einheit;
    double menge = 0, ep = 0, net = 0, rate = 0;
};

class Builder
{
public:
    // m_document is declared before m_company, so the document query runs before the company data
    // is loaded.
    Builder(const Database &db, qint64 idVorgang)
        : m_db(db)
        , m_id(idVorgang)
        , m_document(db, idVorgang)
        , m_company(CompanyData::load(db))
    {}

    std::optional<EInvoice> build(QString *error);

private:
    bool fail(const QString &message)
    {
        m_error = message;
        return false;
    }
    bool readHeader();
    bool readSeller();
    bool readBuyer();
    bool readLines();
    bool checkVatIds();
    bool fillPayment();
    QHash<QString, QString> unitCodes() const;
    QString zeroRateDescription() const;

    const Database &m_db;
    qint64 m_id;
    DocumentReader m_document;
    CompanyData m_company;
    EInvoice m_invoice;
    bool m_euDelivery = false;
    bool m_export = false;
    QString m_error;
};

std::optional<EInvoice> Builder::build(QString *error)
{
    // The || chain stops at the first false, and each step relies on fields that the earlier steps
    // set.
    if (!readHeader() || !readSeller() || !readBuyer() || !readLines() || !checkVatIds() || !fillPayment()) {
        if (error)
            *error = m_error;
        return std::nullopt;
    }
    // The filled invoice is returned by value.
    return m_invoice;
}

bool Builder::readHeader()
{
    if (!m_document.found())
        return fail(u"Der Vorgang wurde nicht gefunden."_s);
    const int type = m_document.value("VorgangsIDVorgangsart").toInt();
    const QString number = m_document.text("Vorgangsnummer");
    // Only the invoice type and CreditNoteType pass. The message names the document's type, or
    // says that it has none.
    if (type != DocumentType::Invoice && type != CreditNoteType) {
        const QString kind = m_document.text("Vorgangsart");
        const QString what = kind.isEmpty() ? u"ohne Vorgangsart"_s : u"ein Vorgang der Art \"%1\""_s.arg(kind);
        return fail(u"Der Vorgang \"%1\" ist %2. Als E-Rechnung können nur Rechnungen und Gutschriften ausgegeben "
                    u"werden."_s.arg(number, what));
    }
    if (number.isEmpty())
        return fail(u"Der Vorgang hat keine Vorgangsnummer; eine E-Rechnung braucht sie."_s);
    const QDate date = m_document.value("Vorgangsdatum").toDate();
    if (!date.isValid())
        return fail(u"Der Vorgang \"%1\" hat kein Vorgangsdatum; eine E-Rechnung braucht es."_s.arg(number));
    // A document with a dunning fee is rejected here, so the fee that readLines later passes on is
    // always 0.
    if (m_document.value("VorgangsMahngebuehr").toDouble() != 0.0)
        return fail(u"Der Vorgang \"%1\" trägt eine Mahngebühr; eine Rechnung mit Mahngebühr kann nicht als E-Rechnung "
                    u"ausgegeben werden."_s.arg(number));

    m_invoice.type = type == DocumentType::Invoice ? EInvoiceType::Invoice : EInvoiceType::CreditNote;
    m_invoice.number = number;
    m_invoice.issueDate = date;
    // The program keeps no delivery date of its own: goods and services are delivered as of the document's date.
    m_invoice.deliveryDate = date;
    const QString bemerkung = m_document.text("VorgangsBemerkung");
    if (!bemerkung.isEmpty())
        m_invoice.notes.append(bemerkung);
    m_euDelivery = m_document.value("VorgangsUstFreiEU").toBool();
    m_export = m_document.value("VorgangsUstFreiAusland").toBool();
    // A public buyer's Leitweg-ID; without one the buyer finds the invoice by its number.
    const QString reference = m_document.text("VorgangsKdLeitwegID");
    // Example: with no Leitweg-ID, an invoice numbered "R-1" carries "R-1" as its buyer reference.
    m_invoice.buyerReference = reference.isEmpty() ? number : reference;
    return true;
}

bool Builder::readSeller()
{
    EInvoiceParty &seller = m_invoice.seller;
    // Name and legal form are joined with a space. A legal form alone would still fill the name,
    // so the check below tests the company name itself.
    seller.name = joined({m_company.name, m_company.rechtsform}, u" "_s);
    if (m_company.name.trimmed().isEmpty())
        return fail(u"In den Firmendaten fehlt der Firmenname; er steht als Verkäufer in jeder E-Rechnung."_s);
    if (m_company.plz.trimmed().isEmpty() || m_company.ort.trimmed().isEmpty())
        return fail(
            u"In den Firmendaten fehlen Postleitzahl oder Ort; sie stehen als Anschrift des Verkäufers in jeder "
            u"E-Rechnung."_s);
    // A blank country counts as DE; any other text must resolve through CountryCodeOf or the
    // seller is refused.
    const QString country = m_company.land.trimmed().isEmpty() ? u"DE"_s : CountryCodeOf(m_company.land);
    if (country.isEmpty())
        return fail(u"Das Land \"%1\" in den Firmendaten ist kein Ländercode wie DE."_s.arg(m_company.land));
    seller.address = {m_company.strasse.trimmed(), m_company.plz.trimmed(), m_company.ort.trimmed(), country};
    seller.vatId = normalizedVatId(m_company.ustId);
    seller.taxNumber = m_company.steuernummer.trimmed();
    seller.registrationId = m_company.registernummer.trimmed();
    const QString management = m_company.geschaeftsfuehrer.trimmed().isEmpty()
                                   ? QString()
                                   : u"Geschäftsführung: "_s + m_company.geschaeftsfuehrer.trimmed();
    // Management and "court number" are joined with ", ". With only court and number filled,
    // legalInfo is just those two separated by a space; with nothing filled it stays empty.
    seller.legalInfo =
        joined({management, joined({m_company.registergericht, m_company.registernummer}, u" "_s)}, u", "_s);
    // The contact point is the management when it is known, else the company itself.
    seller.contactName =
        m_company.geschaeftsfuehrer.trimmed().isEmpty() ? seller.name : m_company.geschaeftsfuehrer.trimmed();
    seller.contactPhone = m_company.telefon.trimmed();
    seller.contactEmail = m_company.email.trimmed();
    if (!seller.contactEmail.isEmpty()) {
        seller.electronicAddress = seller.contactEmail;
        seller.electronicAddressScheme = u"EM"_s;
    }
    return true;
}

bool Builder::readBuyer()
{
    EInvoiceParty &buyer = m_invoice.buyer;
    const QString firma = m_document.text("VorgangsKdFirma");
    const QString person = joined({m_document.text("VorgangsKdVorname"), m_document.text("VorgangsKdName")}, u" "_s);
    // The company name wins; the person's name is used only when the company name is missing.
    buyer.name = firma.isEmpty() ? person : firma;
    if (buyer.name.isEmpty())
        return fail(u"Der Vorgang \"%1\" hat keinen Kunden: Firma oder Name fehlen."_s.arg(m_invoice.number));
    // For a company, the person and department become the contact. For a private buyer the contact
    // name stays empty, because the person is already the name.
    buyer.contactName = firma.isEmpty() ? QString() : joined({person, m_document.text("VorgangsKdAbteilung")}, u", "_s);
    buyer.contactPhone = m_document.text("VorgangsKdTelefon");
    buyer.contactEmail = m_document.text("VorgangsKdEmail");

    const QString plz = m_document.text("VorgangsKdPLZ");
    const QString ort = m_document.text("VorgangsKdOrt");
    if (plz.isEmpty() || ort.isEmpty())
        return fail(u"Beim Kunden des Vorgangs \"%1\" fehlen Postleitzahl oder Ort."_s.arg(m_invoice.number));
    const QString land = m_document.text("VorgangsKdLand");
    // A customer without a country lives where the company does.
    const QString country = land.isEmpty() ? m_invoice.seller.address.countryCode : CountryCodeOf(land);
    if (country.isEmpty())
        return fail(u"Das Land \"%1\" des Kunden ist unbekannt. Bitte tragen Sie den zweistelligen Ländercode ein "
                    u"(zum Beispiel AT für Österreich)."_s.arg(land));
    QString street = m_document.text("VorgangsKdStrasse");
    // A post-office box stands in for the street only when no street is given.
    if (street.isEmpty() && !m_document.text("VorgangsKdPostfach").isEmpty())
        street = u"Postfach "_s + m_document.text("VorgangsKdPostfach");
    buyer.address = {street, plz, ort, country};
    // The delivery address is always the buyer's own address.
    m_invoice.deliverTo = buyer.address;
    buyer.vatId = normalizedVatId(m_document.text("VorgangsKdUstID"));

    // An e-mail address wins. Otherwise a buyer reference shaped like a Leitweg-ID is used under
    // scheme 0204; failing both, no electronic address is set, which checkProfile reports for
    // XRechnung.
    if (!buyer.contactEmail.isEmpty()) {
        buyer.electronicAddress = buyer.contactEmail;
        buyer.electronicAddressScheme = u"EM"_s;
    } else if (EInvoiceBuilder::looksLikeLeitwegId(m_invoice.buyerReference)) {
        buyer.electronicAddress = m_invoice.buyerReference;
        buyer.electronicAddressScheme = u"0204"_s;
    }
    return true;
}

QHash<QString, QString> Builder::unitCodes() const
{
    QHash<QString, QString> codes;
    QSqlQuery query = m_db.prepare(u"SELECT Einheit, EinheitCode FROM tblEinheit"_s);
    m_db.exec(query);
    while (query.next()) {
        // Keys are trimmed, lowercased unit names and values are uppercased codes; a unit "Stk"
        // with code "x1" is stored under "stk" as "X1". Units without a code are left out, so
        // lookups fall back to DefaultUnitCode.
        const QString code = query.value(1).toString().trimmed().toUpper();
        if (!code.isEmpty())
            codes.insert(query.value(0).toString().trimmed().toLower(), code);
    }
    return codes;
}

QString Builder::zeroRateDescription() const
{
    // This is the first rate-0 entry by IDUST; it is empty when the table has no such entry or its
    // name is blank.
    return m_db.scalar(u"SELECT UStBezeichnung FROM tblUSt WHERE UStSatz = 0 ORDER BY IDUST LIMIT 1"_s)
        .toString()
        .trimmed();
}

bool Builder::readLines()
{
    // Ordering by position and then row id keeps lines with equal or empty positions in a stable
    // order, and that same order later indexes lineNets.
    QSqlQuery query = m_db.prepare(u"SELECT ArtPosNr, ArtNr, ArtBez, ArtBeschr, ArtEinh, ArtMenge, ArtEP, ArtGBNetto, "
                                   u"ArtUstSatz FROM tblVorgangsArtikel WHERE IDVorgang = ? "
                                   u"ORDER BY ArtPosNr, IDVorgangsArtikel"_s);
    m_db.exec(query, {m_id});
    std::vector<StoredLine> stored;
    while (query.next()) {
        stored.push_back({query.value(0).toString(), query.value(1).toString().trimmed(),
                          query.value(2).toString().trimmed(), query.value(3).toString().trimmed(),
                          query.value(4).toString().trimmed(), query.value(5).toDouble(), query.value(6).toDouble(),
                          query.value(7).toDouble(), query.value(8).toDouble()});
    }
    if (stored.empty())
        return fail(u"Der Vorgang \"%1\" hat keine Positionen."_s.arg(m_invoice.number));

    const bool exempt = m_euDelivery || m_export;
    std::vector<AmountLine> amountLines;
    for (const StoredLine &line : stored) {
        // A negative rate is tolerated only in exempt documents, where every rate is replaced by 0
        // below.
        if (!exempt && line.rate < 0)
            return fail(u"Die Position %1 des Vorgangs \"%2\" hat einen negativen Steuersatz."_s.arg(line.posNr,
                                                                                                     m_invoice.number));
        amountLines.push_back({line.net, line.rate});
    }
    // The amounts are computed from each line's net and rate, honouring the exempt flag, against
    // the stored gross total and fee.
    const InvoiceAmounts amounts =
        ComputeInvoiceAmounts(amountLines, exempt, m_document.value("VorgangsBrutto").toDouble(),
                              m_document.value("VorgangsMahngebuehr").toDouble());
    // A document whose computed amounts disagree with its stored total is refused rather than
    // written with either set of figures.
    if (!amounts.matchesStoredTotal())
        return fail(
            u"Die Summen des Vorgangs \"%1\" passen nicht zu seinen Positionen. Bitte berechnen Sie den Vorgang "
            u"neu (\"Vorgang neu berechnen\")."_s.arg(m_invoice.number));

    // The category of a rate: the exemption of the document, else standard. A rate of 0 in a
    // document that is not exempt (a small business under § 19 UStG, a tax-free service) is exempt
    // for the reason the document states, else the one the VAT table gives the rate of 0; without
    // any reason it is zero-rated.
    const QString reason = m_document.text("VorgangsUStInfo");
    const QString zeroRateReason = reason.isEmpty() ? zeroRateDescription() : reason;
    // Example: in a document that is not exempt, rate 19 is Standard. Rate 0 is Exempt when a
    // reason exists in the document or the VAT table, and ZeroRated when neither gives one.
    auto categoryOf = [&](double rate) {
        // Export is checked before EU delivery, so a document with both flags set counts as an
        // export.
        if (m_export)
            return VatCategory::Export;
        if (m_euDelivery)
            return VatCategory::IntraCommunity;
        if (rate > 0)
            return VatCategory::Standard;
        return zeroRateReason.isEmpty() ? VatCategory::ZeroRated : VatCategory::Exempt;
    };

    const QHash<QString, QString> codes = unitCodes();
    for (size_t i = 0; i < stored.size(); ++i) {
        const StoredLine &line = stored[i];
        EInvoiceLine item;
        // A line without a position number gets its 1-based place: the third line becomes "3".
        item.id = line.posNr.isEmpty() ? QString::number(i + 1) : line.posNr;
        // The name falls back from the description title to the article number, and then to
        // "Position" plus the id.
        item.name = !line.bez.isEmpty() ? line.bez : !line.artNr.isEmpty() ? line.artNr : u"Position "_s + item.id;
        item.description = line.beschr;
        item.sellerItemId = line.artNr;
        // A price is never negative in an e-invoice: a line that takes something off has a negative quantity.
        item.quantity = line.ep < 0 ? -line.menge : line.menge;
        item.netPrice = std::abs(line.ep);
        item.unitCode = codes.value(line.einheit.toLower(), DefaultUnitCode);
        // Indexing by i is sound because amountLines was built from stored in the same order, with
        // one entry per line.
        item.netAmount = amounts.lineNets[i];
        // Exempt documents write rate 0 whatever rate the line had stored.
        item.ratePercent = exempt ? 0.0 : line.rate;
        item.category = categoryOf(item.ratePercent);
        m_invoice.lines.push_back(item);
    }

    // There is one VAT group per rate from InvoiceAmounts, categorised by the same lambda so that
    // groups and lines agree.
    for (const RateAmounts &rate : amounts.rates) {
        EInvoiceVatGroup group;
        group.category = categoryOf(rate.ratePercent);
        group.ratePercent = rate.ratePercent;
        group.taxable = rate.taxable;
        group.tax = rate.tax;
        switch (group.category) {
        case VatCategory::IntraCommunity:
            group.exemptionCode = u"VATEX-EU-IC"_s;
            // The document's own reason text replaces the default wording for both exemption
            // kinds.
            group.exemptionReason = reason.isEmpty() ? u"Steuerfreie innergemeinschaftliche Lieferung"_s : reason;
            break;
        case VatCategory::Export:
            group.exemptionCode = u"VATEX-EU-G"_s;
            group.exemptionReason = reason.isEmpty() ? u"Steuerfreie Ausfuhrlieferung"_s : reason;
            break;
        case VatCategory::Exempt:
            group.exemptionReason = zeroRateReason;
            break;
        case VatCategory::Standard:
        case VatCategory::ZeroRated:
            break;
        }
        m_invoice.vat.push_back(group);
    }

    EInvoiceTotals &totals = m_invoice.totals;
    // No document-level allowances or charges are written, so the line total and the tax-exclusive
    // total both equal the net sum.
    totals.lineTotal = amounts.net;
    totals.taxExclusive = amounts.net;
    totals.tax = amounts.tax;
    totals.taxInclusive = amounts.totalWithTax();
    totals.rounding = amounts.rounding;
    totals.payable = amounts.payable;
    return true;
}

bool Builder::checkVatIds()
{
    const EInvoiceParty &seller = m_invoice.seller;
    const EInvoiceParty &buyer = m_invoice.buyer;
    // The messages quote the id as the user typed it, not its normalised form.
    if (!seller.vatId.isEmpty() && !hasCountryPrefix(seller.vatId))
        return fail(u"Die USt-IdNr. \"%1\" in den Firmendaten beginnt nicht mit dem zweistelligen Ländercode."_s.arg(
            m_company.ustId));
    if (!buyer.vatId.isEmpty() && !hasCountryPrefix(buyer.vatId))
        return fail(u"Die USt-IdNr. \"%1\" des Kunden beginnt nicht mit dem zweistelligen Ländercode."_s.arg(
            m_document.text("VorgangsKdUstID")));
    // An export needs only the seller's id, and an EU delivery needs both ids. Any other document
    // needs the seller's id or tax number.
    if (m_export) {
        if (seller.vatId.isEmpty())
            return fail(u"Für die steuerfreie Lieferung ins Ausland fehlt die eigene USt-IdNr. in den Firmendaten."_s);
    } else if (m_euDelivery) {
        if (seller.vatId.isEmpty())
            return fail(
                u"Für die steuerfreie Lieferung innerhalb der EU fehlt die eigene USt-IdNr. in den Firmendaten."_s);
        if (buyer.vatId.isEmpty())
            return fail(u"Für die steuerfreie Lieferung innerhalb der EU fehlt die USt-IdNr. des Kunden."_s);
    } else if (seller.vatId.isEmpty() && seller.taxNumber.isEmpty()) {
        return fail(
            u"In den Firmendaten fehlen USt-IdNr. und Steuernummer; eine E-Rechnung braucht eine von beiden."_s);
    }
    return true;
}

bool Builder::fillPayment()
{
    EInvoicePayment &payment = m_invoice.payment;
    const QVariant days = m_document.value("VorgangsZahlungsziel");
    // Without a payment term the amount is due at once.
    payment.dueDate = m_invoice.issueDate.addDays(days.isNull() ? 0 : days.toInt());
    payment.remittance = m_invoice.number;
    // A credit note returns before the IBAN and terms are read, so its terms stay empty, while its
    // due date and remittance are still set.
    if (m_invoice.type == EInvoiceType::CreditNote) {
        // The seller pays a credit note, to an account the program does not know.
        payment.meansCode = u"1"_s;
        return true;
    }
    // An invoice names the account to pay to.
    payment.iban = Iban::normalized(m_company.iban);
    if (payment.iban.isEmpty())
        return fail(u"In den Firmendaten ist keine IBAN eingetragen; eine E-Rechnung nennt das Konto, auf das zu "
                    u"zahlen ist."_s);
    if (!Iban::isValid(payment.iban))
        return fail(u"Die IBAN \"%1\" in den Firmendaten ist ungültig."_s.arg(Iban::grouped(payment.iban)));
    payment.meansCode = u"58"_s;
    payment.bic = m_company.bic.trimmed().toUpper();
    // The account name is the seller's full name, legal form included.
    payment.accountName = m_invoice.seller.name;
    QStringList terms;
    // With 14 days this adds "Der Betrag ist zahlbar innerhalb von 14 Tagen ohne Abzug.", followed
    // on a new line by the company's payment text when one exists.
    if (!days.isNull())
        terms.append(u"Der Betrag ist zahlbar innerhalb von %1 Tagen ohne Abzug."_s.arg(days.toInt()));
    if (!m_company.zahlungstext.trimmed().isEmpty())
        terms.append(m_company.zahlungstext.trimmed());
    payment.terms = terms.join(u'\n');
    return true;
}

} // namespace

namespace EInvoiceBuilder {

std::optional<EInvoice> build(const Database &db, qint64 idVorgang, QString *error)
{
    return Builder(db, idVorgang).build(error);
}

QString checkProfile(const EInvoice &invoice, EInvoiceProfile profile)
{
    // Only XRechnung is checked. The first missing item is reported, and an empty result means the
    // invoice passes; the seller's e-mail is also its electronic address from readSeller.
    if (profile != EInvoiceProfile::XRechnung)
        return {};
    if (invoice.seller.contactPhone.isEmpty())
        return u"Für die XRechnung fehlt die Telefonnummer in den Firmendaten (Kontakt des Verkäufers)."_s;
    if (invoice.seller.contactEmail.isEmpty())
        return u"Für die XRechnung fehlt die E-Mail-Adresse in den Firmendaten (Kontakt und elektronische Adresse des "
               u"Verkäufers)."_s;
    if (invoice.buyer.electronicAddress.isEmpty())
        return u"Für die XRechnung fehlt eine elektronische Adresse des Kunden: bitte tragen Sie beim Vorgang seine "
               u"E-Mail-Adresse oder seine Leitweg-ID ein."_s;
    return {};
}

bool looksLikeLeitwegId(const QString &text)
{
    // The text is trimmed first. "12-AB-34" and "12-34" match, while "12-AB" does not, because it
    // lacks the final two digits.
    static const QRegularExpression shape(u"^\\d{2,12}(-[A-Za-z0-9]{1,30})?-\\d{2}$"_s);
    return shape.match(text.trimmed()).hasMatch();
}

} // namespace EInvoiceBuilder
