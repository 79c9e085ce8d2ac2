/*
 * Tests printing from the main window: each test starts a fresh harness, seeds rows with direct
 * SQL, refreshes the affected cursors, clicks a navigation entry by its label and then inspects
 * the scripted dialogs, the database and the preview window. Answers to questions are queued on
 * the dialog service before the click that asks them. previewText joins the text of every laid-out
 * page of the shown report, so checks work on content rather than pixels. The designer tests
 * either close the modal designer from a zero-delay timer or build it directly and drive its
 * editor, preview and save.
 */
#include "documents/DocumentCounter.h"
#include "MainWindowHarness.h"
#include "printing/PrintController.h"
#include "printing/Report.h"
#include "printing/ReportLayout.h"
#include "printing/TfrmReportDesigner.h"
#include "printing/unitPreview.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;

// Printing as the user starts it from the navigation bar: the booking offer,
// the template check, the list questions, the preview window and the designer.
class TestPrintReport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void bookingOffer_data();
    void bookingOffer();
    void designerAsksNothing();
    void missingTemplateKeepsTheBooking_data();
    void missingTemplateKeepsTheBooking();
    void listPrintAsksForTheCurrentRowOnly();
    void previewToolbarFindAndExport();
    void designerPreviewFollowsTheTextAndSavesSafely();

private:
    // Inserts an invoice of type 4 with one item, refreshes tblVorgang and tblOP so they see the
    // direct insert, and leaves the documents cursor on the new row; returns -1 if the row cannot
    // be located.
    int addDocument(const QString &number, int status);
    QString previewText();

    std::unique_ptr<MainWindowHarness> m_h;
};

void TestPrintReport::init()
{
    m_h = std::make_unique<MainWindowHarness>();
    QVERIFY(m_h->start());
}

void TestPrintReport::cleanup()
{
    m_h.reset();
}

int TestPrintReport::addDocument(const QString &number, int status)
{
    Database &db = m_h->dm().db;
    db.execute(u"INSERT INTO tblVorgang (VorgangsIDVorgangsart, Vorgangsart, VorgangsIDStatus, Vorgangsnummer, "
               u"Vorgangsdatum, VorgangsKdFirma, VorgangsBrutto) VALUES (4, 'Rechnung', ?, ?, '2024-03-14', "
               u"'Müller GmbH', 119.0)"_s,
               {status, number});
    const int id = db.scalar(u"SELECT last_insert_rowid()"_s).toInt();
    db.execute(u"INSERT INTO tblVorgangsArtikel (IDVorgang, ArtPosNr, ArtBez, ArtMenge, ArtEP, ArtGBNetto) "
               u"VALUES (?, 1, 'Beratung', 1, 100, 100)"_s,
               {id});
    m_h->dm().tblVorgang.refresh();
    m_h->dm().tblOP.refresh();
    if (!m_h->dm().tblVorgang.locate(u"IDVorgang"_s, id))
        return -1;
    return id;
}

QString TestPrintReport::previewText()
{
    TfrmPreview *preview = m_h->window().preview();
    // Empty when no preview, report or layout exists, so a failed print shows up as a failed
    // contains() instead of a crash.
    if (!preview || !preview->report() || !preview->report()->layout())
        return {};
    QStringList pages;
    // Pages are joined by newlines in layout order.
    for (int i = 0; i < preview->report()->layout()->pageCount(); ++i)
        pages.append(preview->report()->layout()->pageText(i));
    return pages.join(u'\n');
}

void TestPrintReport::bookingOffer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("statusAfter");
    // Status 0 is unbooked: the user is asked, and Yes moves the document to status 1.
    QTest::addRow("unbooked, Yes books") << 0 << int(AnswerYes) << true << 1;
    QTest::addRow("unbooked, No prints only") << 0 << int(AnswerNo) << true << 0;
    // For statuses 1 and 2 no answer is queued, so the answer column is unused there.
    QTest::addRow("booked asks nothing") << 1 << 0 << false << 1;
    QTest::addRow("done asks nothing") << 2 << 0 << false << 2;
}

void TestPrintReport::bookingOffer()
{
    QFETCH(int, status);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, statusAfter);
    const int counter = StoredDocumentCounter(m_h->dm().db);
    const int id = addDocument(u"RE-2024-0001"_s, status);
    QVERIFY(id > 0);
    // The answer is queued before the click, since the question is asked during it.
    if (asked)
        m_h->dialogs().queueAnswer(answer);
    QVERIFY(m_h->click(u"Vorgang &drucken"_s));
    const QList<ScriptedDialogService::Call> calls = m_h->dialogs().calls();
    // For booked or done documents any question at all fails the test.
    QCOMPARE(calls.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(calls.first().text, u"Soll der aktuelle Vorgang verbucht werden?"_s);
        QCOMPARE(calls.first().caption, u"Belvaro"_s);
        QCOMPARE(calls.first().buttons, int(AskYesNoDefaultNo));
    }
    QCOMPARE(m_h->dm().db.scalar(u"SELECT VorgangsIDStatus FROM tblVorgang WHERE IDVorgang = ?"_s, {id}).toInt(),
             statusAfter);
    // The open-items list was read again: a booked invoice is listed there.
    QCOMPARE(m_h->dm().tblOP.locate(u"IDVorgang"_s, id), statusAfter == 1);
    // The text status is checked only when this print did the booking; rows created already booked
    // were given no text.
    if (statusAfter == 1 && status == 0)
        QCOMPARE(m_h->dm().db.scalar(u"SELECT VorgangsStatus FROM tblVorgang WHERE IDVorgang = ?"_s, {id}).toString(),
                 u"Gebucht"_s);
    // The preview shows the document through the default invoice template; nothing was numbered.
    TfrmPreview *preview = m_h->window().preview();
    QVERIFY(preview && preview->isVisible());
    QCOMPARE(preview->windowTitle(), u"Druckvorschau"_s);
    QVERIFY(preview->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY2(previewText().contains(u"Rechnung Nr. RE-2024-0001"_s), qPrintable(previewText()));
    QVERIFY(preview->pageCount() >= 1);
    // The stored document counter is unchanged, so printing assigned no number.
    QCOMPARE(StoredDocumentCounter(m_h->dm().db), counter);
    QVERIFY(QFile::exists(m_h->sandbox().dataDir() + u"/Rechnung.html"_s));
}

void TestPrintReport::designerAsksNothing()
{
    addDocument(u"RE-2024-0002"_s, 0);
    QString title;
    // The designer opens modally and the click blocks; a zero-delay timer fires inside its event
    // loop, records the title and rejects the dialog so the click can return.
    QTimer::singleShot(0, this, [&title] {
        if (auto *designer = qobject_cast<TfrmReportDesigner *>(QApplication::activeModalWidget())) {
            title = designer->windowTitle();
            static_cast<QDialog *>(designer)->reject();
        }
    });
    QVERIFY(m_h->click(u"Druckdes&igner akt. Vorgangsart"_s));
    // The title must name the designer and end with the invoice type's template file.
    QVERIFY2(title.startsWith(u"Druckdesigner"_s) && title.endsWith(u"Rechnung.html"_s), qPrintable(title));
    QVERIFY(m_h->dialogs().calls().isEmpty());
    // No question was asked and the status is still 0, so opening the designer did not book the
    // document.
    QCOMPARE(m_h->dm().db.scalar(u"SELECT VorgangsIDStatus FROM tblVorgang"_s).toInt(), 0);
}

void TestPrintReport::missingTemplateKeepsTheBooking_data()
{
    QTest::addColumn<QString>("stored");
    // A path into a folder that does not exist and a stored NULL must both count as a missing
    // template.
    QTest::addRow("path with a folder") << u"/nirgendwo/Rechnung.html"_s;
    QTest::addRow("empty") << QString();
}

void TestPrintReport::missingTemplateKeepsTheBooking()
{
    QFETCH(QString, stored);
    m_h->dm().db.execute(u"UPDATE tblVorgangsart SET VorgangsartDruckvorlage = ? WHERE IDVorgangsart = 4"_s,
                         {stored.isNull() ? QVariant() : QVariant(stored)});
    // Refreshed so the cursor sees the template path just changed through SQL.
    m_h->dm().tblVorgangsArt.refresh();
    const int id = addDocument(u"RE-2024-0003"_s, 0);
    // The booking question is still asked and answered Yes; the status check at the end shows the
    // booking stays despite the missing template.
    m_h->dialogs().queueAnswer(AnswerYes);
    QVERIFY(m_h->click(u"Vorgang &drucken"_s));
    const QStringList messages = m_h->dialogs().texts(ScriptedDialogService::Kind::Message);
    // With nothing stored, the message names the path TemplatePathForType(4) gives, not an empty
    // string.
    const QString path = stored.isEmpty() ? m_h->dm().TemplatePathForType(4) : stored;
    QCOMPARE(messages, QStringList{u"Die Reportdatei \""_s + path + u"\" wurde nicht gefunden."_s});
    QVERIFY(!m_h->window().preview()->isVisible());
    QCOMPARE(m_h->dm().db.scalar(u"SELECT VorgangsIDStatus FROM tblVorgang WHERE IDVorgang = ?"_s, {id}).toInt(), 1);
}

void TestPrintReport::listPrintAsksForTheCurrentRowOnly()
{
    for (const QString &name : {u"Adler"_s, u"Berger"_s, u"Claasen"_s})
        m_h->dm().db.execute(u"INSERT INTO tblKunden (Name, Ort) VALUES (?, 'Bonn')"_s, {name});
    m_h->dm().tblKunden.refresh();
    QVERIFY(m_h->click(u"&Kunden"_s));
    // The cursor is placed on the middle customer, so a print of the current row only must leave
    // out both neighbours.
    QVERIFY(m_h->dm().tblKunden.locate(u"Name"_s, u"Berger"_s));
    m_h->dialogs().queueAnswer(AnswerYes);
    // Yes means only the current customer is printed.
    QVERIFY(m_h->click(u"Kundenliste &drucken"_s));
    const ScriptedDialogService::Call question = m_h->dialogs().calls().first();
    QCOMPARE(question.text, u"Soll nur der aktuelle Kunde gedruckt werden?"_s);
    QCOMPARE(question.caption, u"Abfrage"_s);
    // Plain Yes/No buttons here, unlike the booking question's default-No variant.
    QCOMPARE(question.buttons, int(AskYesNo));
    QString text = previewText();
    QVERIFY2(text.contains(u"Berger"_s) && !text.contains(u"Adler"_s) && !text.contains(u"Claasen"_s),
             qPrintable(text));
    QVERIFY(text.contains(u"Kundenliste"_s));

    // No prints the whole list, so all three names must appear.
    m_h->dialogs().queueAnswer(AnswerNo);
    QVERIFY(m_h->click(u"Kundenliste &drucken"_s));
    text = previewText();
    QVERIFY2(text.contains(u"Adler"_s) && text.contains(u"Berger"_s) && text.contains(u"Claasen"_s), qPrintable(text));
    // The list template is the one of the settings row, placed in the data folder on first use.
    QVERIFY(QFile::exists(m_h->sandbox().dataDir() + u"/Kundenliste.html"_s));
}

void TestPrintReport::previewToolbarFindAndExport()
{
    // 140 articles, numbered A001 to A140 with zero padding to width 3, fill at least three pages.
    for (int i = 1; i <= 140; ++i)
        m_h->dm().db.execute(u"INSERT INTO tblArtikel (Artikelnummer, Artikelbezeichnung) VALUES (?, ?)"_s,
                             {u"A%1"_s.arg(i, 3, 10, QChar(u'0')), u"Artikel Nummer %1"_s.arg(i)});
    m_h->dm().tblArtikel.refresh();
    QVERIFY(m_h->click(u"&Artikel"_s));
    // No to the current-row question prints the whole list.
    m_h->dialogs().queueAnswer(AnswerNo);
    QVERIFY(m_h->click(u"Artikelliste &drucken"_s));
    TfrmPreview *preview = m_h->window().preview();
    QVERIFY(preview->isVisible());
    QStringList tips;
    // Separators become "|" and buttons without a tooltip are skipped, so the list compares the
    // toolbar's visible order together with its groups.
    for (QAction *action : preview->toolBar()->actions()) {
        const QWidget *button = preview->toolBar()->widgetForAction(action);
        if (action->isSeparator())
            tips.append(u"|"_s);
        else if (button && !button->toolTip().isEmpty())
            tips.append(button->toolTip());
    }
    QCOMPARE(tips, (QStringList{u"Ganze Seite anzeigen"_s, u"Auf 100 % zoomen"_s, u"Auf ganze Seitenbreite zoomen"_s,
                                u"|"_s, u"Zur ersten Seite"_s, u"Zur vorherigen Seite"_s, u"Zur nächsten Seite"_s,
                                u"Zur letzen Seite"_s, u"|"_s, u"Text suchen"_s, u"|"_s, u"Report drucken"_s,
                                u"Report exportieren"_s, u"|"_s, u"Vorschau beenden"_s}));
    QVERIFY(preview->pageCount() >= 3);
    // Searching for the last article must move to the last page; currentPage counts from 1, since
    // it must equal pageCount().
    preview->FindText(u"Artikel Nummer 140"_s);
    QCOMPARE(preview->currentPage(), preview->pageCount());
    // A later search for the first article moves back to page 1.
    preview->FindText(u"A001"_s);
    QCOMPARE(preview->currentPage(), 1);

    const QString pdf = m_h->sandbox().path() + u"/artikel.pdf"_s;
    // The chooser is replaced so no file dialog opens; it returns the same path for any format.
    preview->setExportFileChooser([pdf](ReportExport::Format) { return pdf; });
    QVERIFY(preview->ExportReport(ReportExport::Format::Pdf, pdf));
    // More than 1000 bytes rules out an empty or stub file.
    QVERIFY(QFileInfo(pdf).size() > 1000);
    const QString csv = m_h->sandbox().path() + u"/artikel.csv"_s;
    QVERIFY(preview->ExportReport(ReportExport::Format::Csv, csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One line for each of the 140 articles plus one more, so rows from all pages were exported,
    // not only the shown page.
    QCOMPARE(file.readAll().count('\n'), 141);

    // "Vorschau beenden" hides the window; it stays for the next print.
    preview->toolBar()->actions().last()->trigger();
    QVERIFY(!preview->isVisible());
    // The same window object remains afterwards, neither deleted nor recreated.
    QCOMPARE(m_h->window().preview(), preview);
}

void TestPrintReport::designerPreviewFollowsTheTextAndSavesSafely()
{
    const QString path = m_h->sandbox().writeFile(u"vorlagen/liste.html"_s, "<p>{{Datum}}</p>");
    // Built directly with the print controller's data sets and the template path, parented to the
    // main window; without exec() no modal loop runs.
    TfrmReportDesigner designer(m_h->window().printing().dataSets(), path, &m_h->window());
    QCOMPARE(designer.previewPageCount(), 1);
    designer.editor()->setPlainText(u"<p>Seite</p><p style=\"page-break-before: always\">zwei</p>"_s);
    // updatePreviewNow is called after each edit so the page count reflects the text just set.
    designer.updatePreviewNow();
    // The page-break-before style splits the text into two pages.
    QCOMPARE(designer.previewPageCount(), 2);
    designer.editor()->setPlainText(u"<p>\n{{#frDBDataSetKunden}}\n{{Name}}</p>"_s);
    designer.updatePreviewNow();
    QVERIFY2(designer.statusLabel()->text().contains(u"Zeile 2"_s), qPrintable(designer.statusLabel()->text()));
    // A broken template goes over a working one only after a question.
    m_h->dialogs().queueAnswer(AnswerNo);
    // No to the overwrite question: SaveTemplate returns false and the file keeps its old bytes.
    QVERIFY(!designer.SaveTemplate());
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), QByteArray("<p>{{Datum}}</p>"));
    // Closed before the same path is opened and written again.
    original.close();
    designer.editor()->setPlainText(u"<p>Neu {{Datum}}</p>"_s);
    // With no answer queued the valid text saves, and the old content moves to a .bak file beside
    // the template.
    QVERIFY(designer.SaveTemplate());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("<p>Neu {{Datum}}</p>"));
    QFile backup(path + u".bak"_s);
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), QByteArray("<p>{{Datum}}</p>"));
}

QTEST_MAIN(TestPrintReport)
#include "tst_printreport.moc"
