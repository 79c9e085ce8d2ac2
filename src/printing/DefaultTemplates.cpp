/*
 * Builds the shipped German templates from two embedded HTML sources: one letter source filled in
 * per document kind and one list source filled in per list kind. For a letter, blocks delimited by
 * named comments are kept or cut according to the kind's flags, and then the @…@ placeholders
 * receive the kind's wording. For a list, the placeholders receive the column headings, the markup
 * of one row and the data-set name. text() picks the kind by file name, and installIfMissing uses
 * the same lookup, so only known names can be written to disk.
 */
#include "DefaultTemplates.h"

#include "DefaultTemplatesData.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// What makes one document type's letter: its wording and which blocks it shows.
struct DocumentKind
{
    const char16_t *file;
    const char16_t *title;
    const char16_t *intro;
    const char16_t *closing;
    const char16_t *total;
    // prices, payment and reminder select the PREISE, ZAHLUNG and MAHNUNG blocks; reminder also
    // decides the opposite NICHTMAHNUNG block.
    bool prices;
    bool payment;
    bool reminder;
};

// Lieferschein has no prices and an empty total label; only Rechnung and Mahnung keep the payment
// block, and only Mahnung is a reminder.
const DocumentKind Documents[] = {
    {u"Angebot.html", u"Angebot", u"vielen Dank für Ihre Anfrage. Gerne bieten wir Ihnen an:",
     u"Dieses Angebot gilt 30 Tage ab dem angegebenen Datum. Wir freuen uns auf Ihren Auftrag.", u"Angebotssumme", true,
     false, false},
    {u"Auftragsbestätigung.html", u"Auftragsbestätigung",
     u"vielen Dank für Ihren Auftrag, den wir Ihnen hiermit wie folgt bestätigen:",
     u"Wir werden Ihren Auftrag umgehend ausführen.", u"Auftragssumme", true, false, false},
    {u"Lieferschein.html", u"Lieferschein", u"wir liefern Ihnen heute:",
     u"Bitte prüfen Sie die Ware bei Erhalt auf Vollständigkeit.", u"", false, false, false},
    {u"Rechnung.html", u"Rechnung", u"für unsere Lieferungen und Leistungen berechnen wir Ihnen:",
     u"Vielen Dank für Ihren Auftrag.", u"Rechnungsbetrag", true, true, false},
    {u"Mahnung.html", u"Mahnung",
     u"bei der Durchsicht unserer Konten haben wir festgestellt, dass die folgende Rechnung noch nicht "
     u"beglichen ist:",
     u"Sollten Sie den Betrag inzwischen überwiesen haben, betrachten Sie dieses Schreiben bitte als "
     u"gegenstandslos.",
     u"Offener Betrag", true, true, true},
    {u"Gutschrift.html", u"Gutschrift", u"wir schreiben Ihnen folgende Beträge gut:",
     u"Der Betrag wird Ihnen in den nächsten Tagen überwiesen.", u"Gutschriftsbetrag", true, false, false},
};

// The pieces put into the list source: the heading cells, the cells of one row in mustache markup,
// the name of the data set whose rows fill the list, and a closing text.
struct ListKind
{
    const char16_t *file;
    const char16_t *title;
    const char16_t *dataSet;
    const char16_t *head;
    const char16_t *row;
    const char16_t *closing;
};

// Every closing text here is empty, so @SCHLUSS@ simply disappears from the lists. The open-items
// row nests the payments data set inside the open-items section, so each invoice lists its own
// payments above its open amount.
const ListKind Lists[] = {
    {u"Kundenliste.html", u"Kundenliste", u"frDBDataSetKunden",
     u"<th width=\"7%\" align=\"left\">Nr.</th><th width=\"33%\" align=\"left\">Firma / Name</th>"
     u"<th width=\"30%\" align=\"left\">Anschrift</th><th width=\"30%\" align=\"left\">Telefon / E-Mail</th>",
     u"<td valign=\"top\">{{IDKunden}}</td><td valign=\"top\">{{#Firma}}{{Firma}}<br>{{/Firma}}{{Vorname}} "
     u"{{Name}}</td>"
     u"<td valign=\"top\">{{Strasse}}<br>{{PLZ}} {{Ort}}</td><td valign=\"top\">{{Telefon}}<br>{{Email}}</td>",
     u""},
    {u"Artikelliste.html", u"Artikelliste", u"frDBDataSetArtikel",
     u"<th width=\"14%\" align=\"left\">Art.-Nr.</th><th align=\"left\">Bezeichnung</th>"
     u"<th width=\"11%\" align=\"left\">Einheit</th><th width=\"8%\" align=\"right\">USt.</th>"
     u"<th width=\"13%\" align=\"right\">Preis netto</th>",
     u"<td valign=\"top\">{{Artikelnummer}}</td><td valign=\"top\">{{Artikelbezeichnung}}"
     u"{{#Artikelbeschreibung}}<br><span class=\"klein\">{{Artikelbeschreibung}}</span>{{/Artikelbeschreibung}}</td>"
     u"<td valign=\"top\">{{frfArtikelEinheit}}</td><td valign=\"top\" align=\"right\">{{frfArtikelUStSatz}} %</td>"
     u"<td valign=\"top\" align=\"right\">{{VK1}} €</td>",
     u""},
    {u"OffenePosten.html", u"Offene Posten", u"frDBDataSetOffenePosten",
     u"<th width=\"14%\" align=\"left\">Rechnung</th><th width=\"10%\" align=\"left\">Datum</th>"
     u"<th align=\"left\">Kunde</th><th width=\"12%\" align=\"right\">Brutto</th>"
     u"<th width=\"30%\" align=\"right\">Zahlungen / Rest</th>",
     u"<td valign=\"top\">{{Vorgangsnummer}}</td><td valign=\"top\">{{Vorgangsdatum}}</td>"
     u"<td valign=\"top\">{{#VorgangsKdFirma}}{{VorgangsKdFirma}}<br>{{/VorgangsKdFirma}}{{VorgangsKdVorname}} "
     u"{{VorgangsKdName}}</td><td valign=\"top\" align=\"right\">{{VorgangsBrutto}} €</td>"
     u"<td valign=\"top\" align=\"right\">{{#frDBDataSetZahlungen}}{{Zahlungsdatum}}: {{Zahlungsbetrag}} €<br>"
     u"{{/frDBDataSetZahlungen}}<pre>{{frfOffenerBetrag}}</pre></td>",
     u""},
};

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Keeps or drops the text between <!--@NAME--> and <!--@/NAME-->.
void block(QString &text, const QString &name, bool keep)
{
    // The lazy (.*?) pairs each start marker with the nearest end marker of the same name, and
    // DotMatchesEverythingOption lets a block span lines; every occurrence of the block is
    // handled.
    const QRegularExpression pattern(QStringLiteral("<!--@") + name + QStringLiteral("-->(.*?)<!--@/") + name +
                                         QStringLiteral("-->"),
                                     QRegularExpression::DotMatchesEverythingOption);
    // "\\1" keeps the inner text and removes only the two markers; an empty replacement removes
    // the markers and their content.
    text.replace(pattern, keep ? QStringLiteral("\\1") : QString());
}

QString documentText(const DocumentKind &kind)
{
    QString text = QString::fromUtf8(DocumentTemplateSource);
    // Blocks are resolved before the placeholders are filled; for Mahnung, PREISE, ZAHLUNG and
    // MAHNUNG are kept and NICHTMAHNUNG is cut.
    block(text, QStringLiteral("PREISE"), kind.prices);
    block(text, QStringLiteral("ZAHLUNG"), kind.payment);
    block(text, QStringLiteral("MAHNUNG"), kind.reminder);
    block(text, QStringLiteral("NICHTMAHNUNG"), !kind.reminder);
    text.replace(QStringLiteral("@TITEL@"), s(kind.title));
    text.replace(QStringLiteral("@EINLEITUNG@"), s(kind.intro));
    text.replace(QStringLiteral("@SCHLUSS@"), s(kind.closing));
    text.replace(QStringLiteral("@GESAMT@"), s(kind.total));
    return text;
}

QString listText(const ListKind &kind)
{
    QString text = QString::fromUtf8(ListTemplateSource);
    text.replace(QStringLiteral("@TITEL@"), s(kind.title));
    text.replace(QStringLiteral("@DATENSATZ@"), s(kind.dataSet));
    text.replace(QStringLiteral("@KOPF@"), s(kind.head));
    text.replace(QStringLiteral("@ZEILE@"), s(kind.row));
    text.replace(QStringLiteral("@SCHLUSS@"), s(kind.closing));
    return text;
}

} // namespace

namespace DefaultTemplates {

QStringList names()
{
    QStringList result;
    for (const DocumentKind &kind : Documents)
        result.append(s(kind.file));
    for (const ListKind &kind : Lists)
        result.append(s(kind.file));
    return result;
}

QString text(const QString &fileName)
{
    for (const DocumentKind &kind : Documents) {
        // File names compare case-insensitively, so "rechnung.html" gets the Rechnung letter.
        if (fileName.compare(s(kind.file), Qt::CaseInsensitive) == 0)
            return documentText(kind);
    }
    for (const ListKind &kind : Lists) {
        if (fileName.compare(s(kind.file), Qt::CaseInsensitive) == 0)
            return listText(kind);
    }
    // An unknown name gives empty text, which installIfMissing treats as nothing to install.
    return {};
}

bool installIfMissing(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // An existing file counts as success whatever its content, and it is left untouched.
    if (info.exists())
        return true;
    const QString content = text(info.fileName());
    // mkpath creates any missing parent directories and also succeeds when they already exist.
    if (content.isEmpty() || !QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial template.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.toUtf8());
    return file.commit();
}

} // namespace DefaultTemplates
