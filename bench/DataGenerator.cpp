/*
 * Generates a reproducible set of benchmark business data and writes it into the database. The
 * public run method checks the options, opens a transaction and hands the work to a one-shot
 * GeneratorRun. GeneratorRun first builds customers and articles, writing each row and keeping it
 * in memory. It then builds documents that pick customers and articles from those lists, adds
 * their line items and writes payments for the invoices. Every random choice comes from one seeded
 * generator, so the sequence of draws, and with it every row, depends only on the options.
 */
#include "DataGenerator.h"

#include "GeneratorWords.h"
#include "SeededRandom.h"

#include "datastore/Database.h"
#include "datastore/DatabaseError.h"
#include "demodata/DemoLookups.h"
#include "demodata/DemoRowWriter.h"
#include "demodata/DemoRules.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
namespace W = GeneratorWords;

namespace {

// Lower-case ASCII form of a name for e-mail and web addresses: umlauts spelled out, everything that
// is not a letter or digit turned into a hyphen.
QString slug(const QString &text)
{
    // Worked example: "Müller & Schmidt" lower-cases to "müller & schmidt"; "ü" becomes "ue", the
    // space becomes one hyphen, and "&" and the second space add nothing because the text already
    // ends in a hyphen, giving "mueller-schmidt".
    QString result;
    result.reserve(text.size() + 4);
    for (const QChar c : text.toLower()) {
        switch (c.unicode()) {
        case u'ä':
            result += u"ae"_s;
            break;
        case u'ö':
            result += u"oe"_s;
            break;
        case u'ü':
            result += u"ue"_s;
            break;
        case u'ß':
            result += u"ss"_s;
            break;
        default:
            // Any other character, including accented letters other than the four above, only adds
            // a hyphen. Leading runs add nothing because the result is still empty, and repeated
            // runs collapse into one hyphen.
            if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
                result += c;
            else if (!result.isEmpty() && !result.endsWith(u'-'))
                result += u'-';
        }
    }
    // Removes the hyphen that a trailing space or sign leaves behind. An input with no letters or
    // digits returns an empty string.
    while (result.endsWith(u'-'))
        result.chop(1);
    return result;
}

// An article together with its unit text and VAT rate, looked up once so that each line item can
// copy them without another lookup.
struct GeneratedArticle
{
    DemoArticle article;
    // Unit name read from the lookups by the article's idEinheit.
    QString einheit;
    // VAT rate read from the lookups by the article's idUst. It stays 0.0 when the key is not
    // found.
    double ustSatz = 0.0;
};

// Does one generation pass. Documents draw their customer and articles from the vectors filled
// earlier in the same pass, so run must not be called on an instance more than once.
class GeneratorRun
{
public:
    // Members are initialised in declaration order: the random generator is seeded before anything
    // draws from it, and the lookups are read from the database before any rows are written.
    GeneratorRun(Database &db, const GeneratorOptions &options)
        : m_db(db)
        , m_options(options)
        , m_random(options.seed)
        , m_lookups(DemoLookups::read(db))
        , m_writer(db)
    {}

    // Customers and articles have to exist before writeDocuments, which indexes into m_customers
    // and m_articles. DataGenerator::run ensures that neither list is empty when documents are
    // wanted.
    void run()
    {
        for (int i = 0; i < m_options.size.customers; ++i) {
            DemoCustomer customer = makeCustomer();
            m_writer.insertCustomer(customer);
            m_customers.push_back(std::move(customer));
        }
        for (int i = 0; i < m_options.size.articles; ++i) {
            GeneratedArticle article = makeArticle(i);
            m_writer.insertArticle(article.article);
            m_articles.push_back(std::move(article));
        }
        writeDocuments();
    }

private:
    // The draws are made in a fixed order. Changing their order or number changes every later row
    // for the same seed.
    DemoCustomer makeCustomer()
    {
        DemoCustomer c;
        // About 70 % of customers are companies, and 45 % of contacts are female.
        const bool company = m_random.chance(0.7);
        const bool female = m_random.chance(0.45);
        QString companyBase;
        if (company) {
            std::tie(c.firma, companyBase) = companyName();
            if (m_random.chance(0.4))
                c.abteilung = m_random.pick(W::departments).toString();
        }
        // 10 % of companies get salutation 3 and no contact name. Everyone else gets 1 or 2 by
        // sex, or 4 or 5 with a 5 % chance of the doctor form.
        if (company && m_random.chance(0.1)) {
            c.idAnrede = 3; // addressed as the company, no contact person
        } else {
            const bool doctor = m_random.chance(0.05);
            c.idAnrede = female ? (doctor ? 5 : 2) : (doctor ? 4 : 1);
            c.vorname = (female ? m_random.pick(W::firstNamesFemale) : m_random.pick(W::firstNamesMale)).toString();
            c.name = m_random.pick(W::surnames).toString();
        }
        // A house number from 1 to 180. In 8 % of cases a letter from 'a' to 'd' follows.
        c.strasse = m_random.pick(W::streets) + u' ' + QString::number(m_random.between(1, 180));
        if (m_random.chance(0.08))
            c.strasse += QChar(char16_t(u'a' + m_random.between(0, 3)));

        QString vorwahl;
        // 4 % of customers live abroad. Each of them gets a VAT id from the town's pattern,
        // whether or not they are a company.
        if (m_random.chance(0.04)) {
            const W::ForeignTown &town = m_random.pickItem(W::foreignTowns);
            c.land = town.land.toString();
            c.plz = town.plz.toString();
            c.ort = town.ort.toString();
            vorwahl = town.vorwahl.toString();
            c.ustId = fillDigits(town.ustIdPattern);
        } else {
            const W::Town &town = m_random.pickItem(W::towns);
            c.land = u"D"_s;
            c.plz = town.plz.toString();
            c.ort = town.ort.toString();
            vorwahl = town.vorwahl.toString();
            // Only German companies can get a "DE" VAT id, with nine random digits, and 60 % of
            // them do.
            if (company && m_random.chance(0.6))
                c.ustId = u"DE"_s + m_random.digits(9);
        }
        // The first digit is 1 to 9 so the subscriber number never starts with zero, followed by 4
        // to 7 further digits: 5 to 8 digits in all.
        const QString number = QString::number(m_random.between(1, 9)) + m_random.digits(m_random.between(4, 7));
        c.telefon = vorwahl + u' ' + number;
        if (company) {
            // The fax number repeats the phone number with its last digit drawn again, so it can
            // come out equal to the phone number.
            if (m_random.chance(0.5))
                c.fax =
                    vorwahl + u' ' + number.left(number.size() - 1) + QChar(char16_t(u'0' + m_random.between(0, 9)));
            const QString name = slug(companyBase);
            c.email = (m_random.chance(0.5) ? u"info."_s : u"kontakt."_s) + name +
                      (m_random.chance(0.5) ? u"@example.de"_s : u"@example.com"_s);
            if (m_random.chance(0.6))
                c.internet = u"www."_s + name + u".example"_s;
            if (m_random.chance(0.05))
                c.postfach = m_random.digits(2) + u' ' + m_random.digits(2) + u' ' + m_random.digits(2);
        } else if (m_random.chance(0.7)) {
            c.email = slug(c.vorname) + u'.' + slug(c.name) + QString::number(m_random.between(1, 99)) +
                      (m_random.chance(0.5) ? u"@example.de"_s : u"@example.com"_s);
        }
        if (m_random.chance(0.3))
            c.freifeld[0] = m_random.pick(W::customerNotes).toString();
        // Built last because the postal address is made from all the fields set above.
        c.postanschrift = DemoRules::postalAddress(c, m_lookups.anrede.value(c.idAnrede));
        return c;
    }

    // A company name and the part of it without the legal form, from which its addresses are made.
    std::pair<QString, QString> companyName()
    {
        QString base;
        // Picks one of four name shapes.
        switch (m_random.between(0, 3)) {
        case 0:
            base = m_random.pick(W::tradesBefore) + u' ' + m_random.pick(W::surnames);
            // Trade-first names carry no legal form, so the full name and the base are the same.
            return {base, base};
        case 1:
            base = m_random.pick(W::surnames) + u' ' + m_random.pick(W::tradesAfter);
            break;
        case 2:
            base = m_random.pick(W::surnames) + u" & "_s + m_random.pick(W::surnames);
            break;
        default:
            base = m_random.pick(W::brandWords) + u' ' + m_random.pick(W::tradesAfter);
            break;
        }
        return {base + u' ' + m_random.pick(W::legalForms), base};
    }

    // Prices end the way shops price: whole euros or 50, 90, 95 or 99 cents.
    double price(int minCents, int maxCents)
    {
        // 0 appears twice, so whole euros are the most common ending.
        static constexpr int endings[] = {0, 0, 50, 90, 95, 99};
        // Example: minCents 199 and maxCents 99900 give 1 to 999 euros. The std::max keeps the
        // range valid when both bounds fall in the same euro.
        const int euros = m_random.between(minCents / 100, std::max(minCents / 100, maxCents / 100));
        // Below one euro, any cent value from 10 to 99 is used, so the result is 0.10 to 0.99. For
        // the family starting at 29 cents, this can fall under minCents.
        const int cents = euros == 0 ? m_random.between(10, 99) : m_random.pickItem(endings);
        return (euros * 100 + cents) / 100.0;
    }

    // Replaces every '#' with a random digit, e.g. "ATU########" becomes "ATU" followed by eight
    // digits. All other characters are kept.
    QString fillDigits(QStringView pattern)
    {
        QString text = pattern.toString();
        for (QChar &c : text) {
            if (c == u'#')
                c = QChar(char16_t(u'0' + m_random.between(0, 9)));
        }
        return text;
    }

    GeneratedArticle makeArticle(int index)
    {
        const W::ArticleFamily &family = m_random.pickItem(W::articleFamilies);
        // nounCount and variantCount come from std::size in the family table, so these indexes
        // stay inside the arrays.
        const QStringView noun = family.nouns[m_random.between(0, family.nounCount - 1)];
        const QStringView variant = family.variants[m_random.between(0, family.variantCount - 1)];
        GeneratedArticle g;
        DemoArticle &a = g.article;
        // The index makes each number unique within a run. Article 0 of family "WA" becomes
        // "WA-10000".
        a.artikelnummer = family.code + u'-' + QString::number(10000 + index);
        a.bezeichnung = noun + u", "_s + variant;
        a.beschreibung = a.bezeichnung + u". Artikel "_s + a.artikelnummer + u" aus unserem Sortiment."_s;
        a.idEinheit = family.idEinheit;
        a.idUst = family.idUst;
        a.vk1 = price(family.minCents, family.maxCents);
        if (m_random.chance(0.5))
            a.freifeld[0] = u"Lager "_s + QChar(char16_t(u'A' + m_random.between(0, 5))) + u'-' + m_random.digits(2);
        // Looked up here once per article, not once per line.
        g.einheit = m_lookups.einheit.value(a.idEinheit);
        g.ustSatz = m_lookups.ustSatz.value(a.idUst);
        return g;
    }

    double quantity(int idEinheit)
    {
        // The quantity follows the unit of the article.
        switch (idEinheit) {
        case 2: // hours in quarters
            // 1 to 40 quarters, i.e. 0.25 to 10 hours.
            return m_random.between(1, 40) / 4.0;
        case 3:
            return 1.0;
        case 4: // weighed goods, to the gram
            // 0.1 kg to 25 kg.
            return m_random.between(100, 25000) / 1000.0;
        case 5:
            // 30 % half metres from 0.5 to 200, otherwise whole metres from 1 to 200.
            return m_random.chance(0.3) ? m_random.between(1, 400) / 2.0 : double(m_random.between(1, 200));
        default:
            // Mostly small whole counts (1 to 5), sometimes 6 to 50.
            return m_random.chance(0.7) ? double(m_random.between(1, 5)) : double(m_random.between(6, 50));
        }
    }

    // Line counts per document that add up to the wanted number of line items.
    std::vector<int> lineCounts()
    {
        // Draws a count per document around the rounded-up average, then nudges random documents
        // up or down until the sum is exactly lineItems, keeping every count between the minimum
        // and the maximum.
        const int documents = m_options.size.documents;
        const qint64 lines = m_options.size.lineItems;
        std::vector<int> counts(size_t(documents), 0);
        if (documents == 0)
            return counts;
        // Every document gets at least one line, unless there are fewer lines than documents. In
        // that case some documents stay empty.
        const int minimum = lines >= documents ? 1 : 0;
        // Example with the small size: 40000 lines over 10000 documents give minimum 1, average 4
        // and maximum 7. The draws from 1 to 7 already sum to about 40000.
        const int average = int((lines + documents - 1) / documents);
        // The maximum lies at least one above the average, so documents × maximum exceeds
        // lineItems and the first loop always has room to grow.
        const int maximum = std::max(2 * average - minimum, average + 1);
        qint64 total = 0;
        for (int &count : counts) {
            count = m_random.between(minimum, maximum);
            total += count;
        }
        // Only counts below the maximum are raised, and only counts above the minimum are lowered,
        // so both loops keep the bounds.
        while (total < lines) {
            int &count = counts[size_t(m_random.between(0, documents - 1))];
            if (count < maximum) {
                ++count;
                ++total;
            }
        }
        while (total > lines) {
            int &count = counts[size_t(m_random.between(0, documents - 1))];
            if (count > minimum) {
                --count;
                --total;
            }
        }
        return counts;
    }

    std::vector<QDate> documentDates()
    {
        // The window ends on lastDate and reaches back twenty years, with the first day one day
        // after lastDate's date twenty years earlier.
        const QDate first = m_options.lastDate.addYears(-20).addDays(1);
        const int span = int(first.daysTo(m_options.lastDate));
        std::vector<qint64> days(size_t(m_options.size.documents));
        for (qint64 &day : days)
            day = m_random.between(0, span);
        // Sorted so that documents are written in date order, and the running number taken in
        // writeDocuments rises with the date.
        std::sort(days.begin(), days.end());
        std::vector<QDate> dates;
        dates.reserve(days.size());
        for (const qint64 day : days)
            dates.push_back(first.addDays(day));
        return dates;
    }

    int documentType()
    {
        // Quotes and invoices dominate; reminders and credit notes are rare.
        const int roll = m_random.between(1, 100);
        // Type 1 22 %, type 2 10 %, type 3 10 %, type 4 45 %, type 5 5 %, type 6 8 %.
        if (roll <= 22)
            return 1;
        if (roll <= 32)
            return 2;
        if (roll <= 42)
            return 3;
        if (roll <= 87)
            return 4;
        if (roll <= 92)
            return 5;
        return 6;
    }

    std::optional<int> documentStatus(const QDate &datum)
    {
        // Documents from the last 180 days are mostly still open: status 0 35 %, 1 45 %, 2 20 %.
        // Older ones are mostly at 2 (85 %).
        const bool recent = datum.daysTo(m_options.lastDate) <= 180;
        const int roll = m_random.between(1, 100);
        int status;
        if (recent)
            status = roll <= 35 ? 0 : (roll <= 80 ? 1 : 2);
        else
            status = roll <= 8 ? 0 : (roll <= 15 ? 1 : 2);
        // A fifth of the status-0 documents get no status at all, so both a null and a zero status
        // occur in the data.
        if (status == 0 && m_random.chance(0.2))
            return std::nullopt;
        return status;
    }

    void writeDocuments()
    {
        const std::vector<QDate> dates = documentDates();
        const std::vector<int> counts = lineCounts();
        // Numbering continues from the last number stored in the settings. The same counter is
        // shared by all document types.
        qint64 counter = m_lookups.letzteRechnungsnummer;
        std::vector<DemoLine> lines;
        for (size_t i = 0; i < dates.size(); ++i) {
            DemoDocument doc = makeDocument(dates[i], ++counter);
            lines.clear();
            const bool exempt = doc.ustFreiEU || doc.ustFreiAusland;
            // Positions are numbered 10, 20, 30 …; a document with a count of 0 gets no lines.
            for (int pos = 1; pos <= counts[i]; ++pos) {
                DemoLine line = lineFromArticle(m_articles[size_t(m_random.between(0, int(m_articles.size()) - 1))],
                                                pos * 10, doc.datum);
                // Lines of VAT-exempt documents are calculated with the exemption flag, which
                // makeDocument set from the customer's country.
                DemoRules::calcLine(line, exempt, m_lookups.defaultUstSatz);
                lines.push_back(std::move(line));
            }
            // The totals need all lines first. The document row is written afterwards, because the
            // lines need its id.
            DemoRules::calcTotals(doc, lines);
            const qint64 id = m_writer.insertDocument(doc);
            for (const DemoLine &line : lines)
                m_writer.insertLine(id, line);
            // Only type-4 documents get payments.
            if (doc.idVorgangsart == 4)
                writePayments(id, doc);
        }
        // Stores the last number used, so numbering continues from there after the generator.
        m_db.execute(u"UPDATE tblSettings SET LetzteRechnungsnummer = ? WHERE ID = 1"_s, {counter});
    }

    DemoDocument makeDocument(const QDate &datum, qint64 counter)
    {
        DemoDocument d;
        d.idVorgangsart = documentType();
        d.vorgangsart = m_lookups.vorgangsart.value(d.idVorgangsart);
        d.idStatus = documentStatus(datum);
        // A null or zero status leaves the status text empty.
        d.status = d.idStatus.value_or(0) > 0 ? m_lookups.status.value(*d.idStatus) : QString();
        // The number is built from the type text, the year of the document date and the running
        // counter.
        d.nummer = DemoRules::documentNumber(d.vorgangsart, datum.year(), counter);
        d.datum = datum;
        // Indexed by the type, which is always 1 to 6, so the empty first entry of remarks is
        // never used.
        d.bemerkung = W::remarks[d.idVorgangsart].toString();
        // Types 4 and 5 always get a payment term, the others in 30 % of cases. 14 and 30 days are
        // listed twice, so they occur more often.
        if (d.idVorgangsart == 4 || d.idVorgangsart == 5 || m_random.chance(0.3)) {
            static constexpr int terms[] = {7, 14, 14, 30, 30, 60};
            d.zahlungsziel = m_random.pickItem(terms);
        }
        const DemoCustomer &customer = m_customers[size_t(m_random.between(0, int(m_customers.size()) - 1))];
        d.kunde = customer;
        d.kdAnrede = m_lookups.anrede.value(customer.idAnrede);
        // A foreign customer is EU-exempt when a town of their country is marked eu in the
        // foreign-town list, and export-exempt otherwise. German customers get neither flag.
        if (customer.land != u"D"_s) {
            const bool eu = std::any_of(std::begin(W::foreignTowns), std::end(W::foreignTowns),
                                        [&](const W::ForeignTown &t) { return t.eu && t.land == customer.land; });
            d.ustFreiEU = eu;
            d.ustFreiAusland = !eu;
            d.ustInfo = eu ? m_lookups.ustFreiEUInfotext : m_lookups.ustFreiAuslandInfotext;
        }
        // Type-5 documents get a reminder level from 1 to 3, a deadline of 7, 10 or 14 days and a
        // fee, with 5.00 listed twice. The text repeats the level and the deadline.
        if (d.idVorgangsart == 5) {
            static constexpr double fees[] = {0.0, 2.5, 5.0, 5.0, 7.5, 10.0};
            static constexpr int deadlines[] = {7, 10, 14};
            const int level = m_random.between(1, 3);
            d.mahnungsNr = QString::number(level);
            d.mahnungsdatum = datum;
            d.mahnfrist = m_random.pickItem(deadlines);
            d.mahngebuehr = m_random.pickItem(fees);
            d.mahnungstext =
                u"%1. Mahnung: Bitte überweisen Sie den offenen Betrag innerhalb von %2 Tagen."_s.arg(level).arg(
                    *d.mahnfrist);
        }
        return d;
    }

    DemoLine lineFromArticle(const GeneratedArticle &g, int posNr, const QDate &datum)
    {
        DemoLine line;
        line.posNr = posNr;
        line.posDatum = datum;
        line.artNr = g.article.artikelnummer;
        line.bez = g.article.bezeichnung;
        line.beschr = g.article.beschreibung;
        line.freifeld = g.article.freifeld;
        line.einheit = g.einheit;
        line.menge = quantity(g.article.idEinheit);
        line.ep = g.article.vk1;
        line.ustSatz = g.ustSatz;
        return line;
    }

    // Done invoices were paid in full; of the booked ones some are partly paid, a few fully paid but
    // not yet closed, the rest not paid at all.
    void writePayments(qint64 id, const DemoDocument &doc)
    {
        // A null status counts as 0 and gets no payment.
        const int status = doc.idStatus.value_or(0);
        if (status == 0)
            return;
        const double due = DemoRules::typedAmount(doc.brutto);
        double paid = 0.0;
        const auto pay = [&](double amount) {
            // Paid 3 to 60 days after the document date, but never later than lastDate.
            const QDate datum = std::min(doc.datum.addDays(m_random.between(3, 60)), m_options.lastDate);
            m_writer.insertPayment(id, datum, amount, m_random.pick(W::paymentRemarks).toString());
            paid += amount;
        };
        const int roll = m_random.between(1, 100);
        // Status 2, and 15 % of status 1, is paid in full. A quarter of these cases first pay
        // 20–70 % and then the rest. Another 40 % of status 1 pay 10–80 % once, and the remaining
        // 45 % pay nothing.
        if (status == 2 || roll <= 15) {
            if (m_random.chance(0.25))
                pay(DemoRules::typedAmount(due * m_random.between(20, 70) / 100.0));
            // due − paid is the whole amount when no part payment came first, and the remainder
            // after one.
            pay(DemoRules::typedAmount(due - paid));
        } else if (roll <= 55) {
            pay(DemoRules::typedAmount(due * m_random.between(10, 80) / 100.0));
        }
    }

    Database &m_db;
    GeneratorOptions m_options;
    SeededRandom m_random;
    DemoLookups m_lookups;
    DemoRowWriter m_writer;
    // Kept in memory after insertion so that makeDocument can copy a customer into a document.
    std::vector<DemoCustomer> m_customers;
    // Articles in insertion order; lineFromArticle copies from them by random index.
    std::vector<GeneratedArticle> m_articles;
};

} // namespace

DataGenerator::DataGenerator(Database &db, const GeneratorOptions &options)
    : m_db(db)
    , m_options(options)
{}

void DataGenerator::run()
{
    // Documents need at least one customer and one article, because they pick from both lists by
    // random index.
    if (m_options.size.documents > 0 && (m_options.size.customers <= 0 || m_options.size.articles <= 0))
        throw DatabaseError(u"Für Vorgänge werden Kunden und Artikel gebraucht."_s);
    if (!m_options.lastDate.isValid())
        throw DatabaseError(u"Das Enddatum der erzeugten Vorgänge fehlt."_s);
    // All rows are written inside one transaction, and nothing is written when any of the checks
    // above fails.
    Transaction transaction(m_db);
    ensureNoBusinessData(m_db);
    GeneratorRun(m_db, m_options).run();
    // Reached only when every row has been written without an exception.
    transaction.commit();
}
