/*
 * Builds the import plan and later writes it into the datasets being edited. ReadOrderImport
 * decodes both files, parses them with ReadOrderCustomer and ReadOrderArticles, and checks each
 * customer value against the maximum length of its customer and document fields. It also looks up
 * every ordered article and checks the texts of each found one against the line-item fields. The
 * Write functions use the same Targets table and lineTexts list as the checks, so the fields
 * checked are exactly the fields written.
 */
#include "OrderImportPlan.h"

#include "TextFileDecoder.h"
#include "datastore/Tdm.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentNumbering.h"
#include "support/NumberText.h"

#include <QSqlQuery>

namespace {

// Where each value of the customer file goes: the customer field (none for the salutation, which the
// customer keeps as its key) and the document field.
struct Target
{
    const char *kunde;
    const char *vorgang;
};
// Indexed by OrderCustomer::Key, so the entries must follow the enum's order; Nachname goes to the
// customer field "Name", and Anrede has no customer field because WriteOrderCustomer stores
// IDAnrede instead.
constexpr Target Targets[OrderCustomer::KeyCount] = {
    {"Firma", "VorgangsKdFirma"},     {nullptr, "VorgangsKdAnrede"},    {"Vorname", "VorgangsKdVorname"},
    {"Name", "VorgangsKdName"},       {"Strasse", "VorgangsKdStrasse"}, {"PLZ", "VorgangsKdPLZ"},
    {"Ort", "VorgangsKdOrt"},         {"Land", "VorgangsKdLand"},       {"Email", "VorgangsKdEmail"},
    {"Telefon", "VorgangsKdTelefon"},
};

// The texts a line item takes from the article, each with its line-item field.
QList<std::pair<const char *, QString>> lineTexts(const OrderArticle &article)
{
    // The same list serves the length check in ReadOrderImport and the writes in WriteOrderLine.
    return {
        {"ArtNr", article.ordered.artikelnummer},
        {"ArtBez", article.bezeichnung},
        {"ArtBeschr", article.beschreibung},
        {"ArtFreifeld1", article.freifeld[0]},
        {"ArtFreifeld2", article.freifeld[1]},
        {"ArtFreifeld3", article.freifeld[2]},
        {"ArtFreifeld4", article.freifeld[3]},
        {"ArtFreifeld5", article.freifeld[4]},
        {"ArtEinh", article.einheit},
    };
}

QString name(const char *field)
{
    return QString::fromLatin1(field);
}

// The text is longer than the field takes; empty when it fits.
QString tooLong(const Dataset &cursor, const char *field, const QString &value)
{
    // No field name (the salutation's customer side), an unknown field, or a length of 0 or less
    // means no limit; for example, with maxLength 5 the value "Muster GmbH" (11 characters) gives
    // "länger als 5 Zeichen".
    const FieldInfo *info = field ? cursor.field(name(field)) : nullptr;
    if (!info || info->maxLength <= 0 || value.size() <= info->maxLength)
        return {};
    return QStringLiteral("Der Wert \"") + value + QStringLiteral("\" ist länger als %1 Zeichen.").arg(info->maxLength);
}

QString fileFault(const QString &path, const OrderFileError &fault)
{
    return QStringLiteral("Die Bestelldatei \"") + path +
           QStringLiteral("\" kann nicht verarbeitet werden: Zeile %1: ").arg(fault.line) + fault.text +
           QStringLiteral(" Es wurde nichts angelegt.");
}

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    TextFileDecoder::DecodedText decoded;
    if (!TextFileDecoder::readFile(path, &decoded, error)) {
        *error += QStringLiteral(" Es wurde nichts angelegt.");
        return false;
    }
    *lines = TextFileDecoder::splitLines(decoded.text);
    return true;
}

std::optional<int> salutationKey(Tdm &dm, const QString &anrede)
{
    // Compared as the database compares text: without regard to case.
    const QVariant id = dm.db.scalar(
        QStringLiteral("SELECT IDAnrede FROM tblAnrede WHERE Anrede = ? ORDER BY IDAnrede LIMIT 1"), {anrede});
    // When no row matches, the result is not a valid value and nullopt is returned, which
    // ReadOrderCustomer turns into a file fault.
    return id.isValid() && !id.isNull() ? std::optional<int>(id.toInt()) : std::nullopt;
}

// Finds the article whose number is the ordered one exactly, letter case included.
void findArticle(Tdm &dm, OrderArticle &article)
{
    // The number is bound twice; the second comparison, with COLLATE BINARY, requires the same
    // letter case, so "ab-1" does not find "AB-1" even where the column compares text without
    // case.
    QSqlQuery query = dm.db.prepare(QStringLiteral(
        "SELECT Artikelbezeichnung, Artikelbeschreibung, IDEinheit, Freifeld1, Freifeld2, Freifeld3, Freifeld4, "
        "Freifeld5 FROM tblArtikel WHERE Artikelnummer = ? AND Artikelnummer = ? COLLATE BINARY "
        "ORDER BY IDArtikel LIMIT 1"));
    const QString &number = article.ordered.artikelnummer;
    dm.db.exec(query, {number, number});
    article.found = query.next();
    if (!article.found)
        return;
    article.bezeichnung = query.value(0).toString();
    article.beschreibung = query.value(1).toString();
    // The unit comes from the ID looked up in tblEinheit, turned into its text.
    article.einheit = Tdm::LookupFieldValue(dm.tblEinheit, QStringLiteral("IDEinheit"), ResultType::String,
                                            query.value(2).toInt(), QStringLiteral("Einheit"))
                          .toString();
    // Result columns 3 to 7 hold Freifeld1 to Freifeld5.
    for (int i = 0; i < 5; ++i)
        article.freifeld[i] = query.value(3 + i).toString();
}

} // namespace

bool ReadOrderImport(Tdm &dm, const QString &customerFile, const QString &articleFile, OrderImportPlan *plan,
                     QString *error)
{
    *plan = OrderImportPlan();
    QStringList customerLines;
    QStringList articleLines;
    // Because of the short-circuit, the article file is not read when the customer file cannot be
    // read.
    if (!readLines(customerFile, &customerLines, error) || !readLines(articleFile, &articleLines, error))
        return false;

    OrderFileError fault;
    if (!ReadOrderCustomer(
            customerLines, [&dm](const QString &anrede) { return salutationKey(dm, anrede); }, &plan->customer,
            &fault)) {
        *error = fileFault(customerFile, fault);
        return false;
    }
    // For each key, the customer field is checked before the document field, and the first value
    // that is too long ends the import with the line it was read from; a key absent from the file
    // has an empty value, which never fails.
    for (int key = 0; key < OrderCustomer::KeyCount; ++key) {
        const QString &value = plan->customer.value[key];
        QString reason = tooLong(dm.tblKunden, Targets[key].kunde, value);
        if (reason.isEmpty())
            reason = tooLong(dm.tblVorgang, Targets[key].vorgang, value);
        if (!reason.isEmpty()) {
            *error = fileFault(customerFile, {plan->customer.line[key], reason});
            return false;
        }
    }

    QList<OrderArticleLine> ordered;
    if (!ReadOrderArticles(articleLines, &ordered, &fault)) {
        *error = fileFault(articleFile, fault);
        return false;
    }
    for (const OrderArticleLine &line : std::as_const(ordered)) {
        OrderArticle article;
        article.ordered = line;
        findArticle(dm, article);
        // An article that was not found is not length-checked, but it is still added so that the
        // import action can report it.
        const auto texts = article.found ? lineTexts(article) : QList<std::pair<const char *, QString>>();
        for (const auto &[field, value] : texts) {
            const QString reason = tooLong(dm.tblVorgangsArtikel, field, value);
            if (!reason.isEmpty()) {
                *error = fileFault(articleFile, {line.line, reason});
                return false;
            }
        }
        plan->articles.append(article);
    }
    return true;
}

QString OrderCustomerQuestion(const OrderCustomer &customer)
{
    // With Firma "X GmbH", Vorname "A" and Nachname "B", the quoted part reads "X GmbH - A B";
    // empty values leave only the separators.
    return QStringLiteral("Soll der Kunde \"") + customer.value[OrderCustomer::Firma] + QStringLiteral(" - ") +
           customer.value[OrderCustomer::Vorname] + u' ' + customer.value[OrderCustomer::Nachname] +
           QStringLiteral("\" als Kunde in den Stammdaten angelegt werden?");
}

void WriteOrderCustomer(Dataset &kunden, const OrderCustomer &customer)
{
    for (int key = 0; key < OrderCustomer::KeyCount; ++key) {
        if (Targets[key].kunde)
            kunden.setValue(name(Targets[key].kunde), customer.value[key]);
    }
    // Written even without a salutation line, in which case it is 0.
    kunden.setValue(QStringLiteral("IDAnrede"), customer.idAnrede);
}

void WriteOrderInvoice(Tdm &dm, const OrderCustomer &customer)
{
    Dataset &vorgang = dm.tblVorgang;
    vorgang.setValue(QStringLiteral("VorgangsIDVorgangsart"), DocumentType::Invoice);
    // The number is drawn only when the invoice is written, inside the import's transaction, not
    // while the plan is built.
    vorgang.setValue(QStringLiteral("Vorgangsnummer"), NewDocumentNumber(dm, DocumentType::Invoice));
    vorgang.setValue(QStringLiteral("VorgangsZahlungsziel"), 14);
    // All ten values go to the document, the salutation included as the text from the file.
    for (int key = 0; key < OrderCustomer::KeyCount; ++key)
        vorgang.setValue(name(Targets[key].vorgang), customer.value[key]);
}

void WriteOrderLine(Tdm &dm, const OrderArticle &article)
{
    Dataset &position = dm.tblVorgangsArtikel;
    for (const auto &[field, value] : lineTexts(article))
        position.setValue(name(field), value);
    // Price, VAT rate and quantity come from the order file, not from the articles table.
    position.setValue(QStringLiteral("ArtEP"), article.ordered.ep);
    position.setValue(QStringLiteral("ArtUstSatz"), article.ordered.ustSatz);
    position.setValue(QStringLiteral("ArtMenge"), article.ordered.menge);
}
