/*
 * Drives the open items screen as a user does, against a database seeded by `startWith`.
 * `startWith` starts the program on an empty database, inserts the given invoices and payments
 * with SQL, refreshes the cursors and clicks through to the screen. Results are read back two
 * ways: through the database with `count` and `paymentAmount`, and through the open items cursor
 * with `listed`. Answers to questions must be queued on the dialog service before the click that
 * asks them. The recorded calls then show which messages and questions appeared. The open amount
 * label is compared as exact text, so its padding and number format are part of what is checked.
 */
#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "documents/unitFrameVorgang.h"
#include "openitems/OpenItemsWorkflow.h"
#include "openitems/PaymentRules.h"
#include "openitems/unitFrameOffenePosten.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"
#include "widgets/HeaderBand.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using ScreenTestKit::replaceText;

namespace {

// One invoice of the fixture: its number, gross amount, status and the payments already made.
struct Invoice
{
    // The invoice number, used later to find its key with `idOf`.
    QString number;
    // Stored as the gross; the net and tax columns are derived from it in `startWith`.
    double gross = 0.0;
    // Status 1 is listed without the filter; in these tests, 2 is the state of a closed invoice
    // and 0 one that is not yet booked.
    int status = 1;
    // Each amount becomes one stored payment of the invoice.
    QList<double> payments = {};
};

// Every question the screen asks must carry this caption.
const QString Question = QStringLiteral("Sicherheitsabfrage");

} // namespace

using Amounts = QList<double>;
// Registers the list type so it can serve as a `QTest` data column.
Q_DECLARE_METATYPE(Amounts)

// The open items and their payments, used as a user does: the list and its
// filter, recording, refusing, cancelling and deleting payments, closing a
// paid invoice, and what the documents screen shows of it.
class TestOpenItemsScreen : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndEmptyList();
    void savePayment_data();
    void savePayment();
    void checkBoxListsEveryInvoice();
    void bookingOnTheDocumentsScreenShowsAtOnce();
    void closedInvoiceIsDoneInTheDocumentsList();
    void cancelAndDelete();
    void sortingAndDoubleClick();
    void leavingAnEditedPaymentKeepsTheLimit();

private:
    // Starts the program on an empty database holding these invoices and shows the open items.
    bool startWith(MainWindowHarness &h, const QList<Invoice> &invoices);
    // The key is read through `count`, so an unknown number yields 0 rather than failing.
    int idOf(MainWindowHarness &h, const QString &number);
    // Reads the invoice numbers in the order the open items cursor holds them, which follows any
    // sort chosen on the grid.
    QStringList listed(MainWindowHarness &h);
    TframeOffenePosten *screen(MainWindowHarness &h) { return h.window().frameOffenePosten(); }
    DbGrid *grid(MainWindowHarness &h, const QString &name) { return screen(h)->findChild<DbGrid *>(name); }
    void clickTitle(DbGrid *grid, int column);
    void clickRow(DbGrid *grid, int row);
    // Returns the raw value, so a payment stored without an amount stays distinguishable as NULL
    // from 0.
    QVariant paymentAmount(MainWindowHarness &h, int idZahlung)
    {
        return h.dm().db.scalar(QStringLiteral("SELECT Zahlungsbetrag FROM tblZahlung WHERE IDZahlung = ?"),
                                {idZahlung});
    }
    int count(MainWindowHarness &h, const QString &sql, const QVariantList &values = {})
    {
        return h.dm().db.scalar(sql, values).toInt();
    }
    int status(MainWindowHarness &h, int idVorgang)
    {
        return count(h, QStringLiteral("SELECT VorgangsIDStatus FROM tblVorgang WHERE IDVorgang = ?"), {idVorgang});
    }
    // The amount edit stands for the whole group of payment fields, which are enabled and disabled
    // together.
    bool fieldsOpen(MainWindowHarness &h) { return screen(h)->amountEdit()->isEnabled(); }
};

bool TestOpenItemsScreen::startWith(MainWindowHarness &h, const QList<Invoice> &invoices)
{
    if (!h.start())
        return false;
    // Gives the grids a fixed size before any click positions are computed from their headers and
    // rows.
    h.window().resize(1280, 900);
    for (const Invoice &invoice : invoices) {
        // Net and tax are derived from the gross: for 119, the net is 119 / 1.19 = 100 and the tax
        // is 19. The status text comes from the status table, so it matches the status key.
        h.dm().ExecSql(QStringLiteral("INSERT INTO tblVorgang (VorgangsIDVorgangsart, VorgangsIDStatus, "
                                      "VorgangsStatus, Vorgangsnummer, Vorgangsdatum, VorgangsNettosumme, VorgangsUSt, "
                                      "VorgangsBrutto, VorgangsKdFirma) VALUES (4, ?, ?, ?, '2024-05-02', ?, ?, ?, "
                                      "'Holzbau Kern GmbH')"),
                       {invoice.status,
                        h.dm().tblStatus.lookup(QStringLiteral("IDStatus"), invoice.status, QStringLiteral("Status")),
                        invoice.number, invoice.gross / 1.19, invoice.gross - invoice.gross / 1.19, invoice.gross});
        // The highest key is taken as the row just inserted, so its payments attach to this
        // invoice.
        const int id = h.dm().db.scalar(QStringLiteral("SELECT max(IDVorgang) FROM tblVorgang")).toInt();
        for (const double amount : invoice.payments)
            h.dm().ExecSql(QStringLiteral("INSERT INTO tblZahlung (IDVorgang, Zahlungsdatum, Zahlungsbetrag) VALUES "
                                          "(?, '2024-05-10', ?)"),
                           {id, amount});
    }
    // The rows were inserted by SQL behind the cursors, so both are reread, and the open items
    // cursor is put on its first row before the screen is shown.
    h.dm().tblVorgang.refresh();
    h.dm().tblOP.refresh();
    h.dm().tblOP.first();
    // Succeeds only if the click worked and the open items screen is the one visible.
    return h.click(QStringLiteral("&Offene Posten")) && h.window().visibleScreen() == screen(h);
}

int TestOpenItemsScreen::idOf(MainWindowHarness &h, const QString &number)
{
    return count(h, QStringLiteral("SELECT IDVorgang FROM tblVorgang WHERE Vorgangsnummer = ?"), {number});
}

QStringList TestOpenItemsScreen::listed(MainWindowHarness &h)
{
    const Dataset &op = h.dm().tblOP;
    QStringList numbers;
    for (int row = 0; row < op.recordCount(); ++row)
        numbers.append(op.valueAt(row, op.fieldIndex(QStringLiteral("Vorgangsnummer"))).toString());
    return numbers;
}

void TestOpenItemsScreen::clickTitle(DbGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    // Clicks the middle of the header section; `sectionViewportPosition` accounts for horizontal
    // scrolling.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

void TestOpenItemsScreen::clickRow(DbGrid *grid, int row)
{
    const QModelIndex cell = grid->model()->index(row, 0);
    // `visualRect` is only useful once the row is scrolled into view, so the click lands on the
    // row itself.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

void TestOpenItemsScreen::layoutAndEmptyList()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {}));
    TframeOffenePosten *frame = screen(h);
    QCOMPARE(frame->header()->caption(), QStringLiteral("Offene Posten"));
    QCheckBox *all = frame->filterCheckBox();
    QCOMPARE(all->objectName(), QStringLiteral("chkFilterOP"));
    QCOMPARE(all->text(), QStringLiteral("Alle Rechnungen anzeigen (auch erledigte und bezahlte)"));
    QVERIFY(!all->isChecked());
    QCOMPARE(all->layoutDirection(), Qt::RightToLeft); // the caption left of the box

    auto titles = [](DbGrid *list) {
        QStringList texts;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            texts.append(list->model()->headerData(c, Qt::Horizontal).toString());
        return texts;
    };
    DbGrid *items = grid(h, QStringLiteral("dbgridOP"));
    QVERIFY(items);
    QCOMPARE(titles(items),
             QStringList({QStringLiteral("Status"), QStringLiteral("Vorgangsnummer"), QStringLiteral("Vorgangsdatum"),
                          QStringLiteral("Zahlungsziel"), QStringLiteral("Netto "), QStringLiteral("USt "),
                          QStringLiteral("Brutto "), QStringLiteral("Firma"), QStringLiteral("Name"),
                          QStringLiteral("Vorname"), QStringLiteral("Strasse"), QStringLiteral("Land"),
                          QStringLiteral("PLZ"), QStringLiteral("Ort"), QStringLiteral("USt.-ID")}));
    // Of the 15 columns, only the net, tax and gross titles (4 to 6), the ones with a trailing
    // space, are right-aligned.
    for (int c = 0; c < 15; ++c) {
        const auto alignment = items->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<int>();
        QCOMPARE(bool(alignment & Qt::AlignRight), c >= 4 && c <= 6);
    }
    DbGrid *payments = grid(h, QStringLiteral("dbgridZahlung"));
    QVERIFY(payments);
    QCOMPARE(titles(payments), QStringList({QStringLiteral("Zahlungsdatum"), QStringLiteral("Zahlungsbetrag "),
                                            QStringLiteral("Zahlungsbemerkung")}));
    FIND_CHILD(DbNavigator, navigator, frame, QStringLiteral("dbnavZahlung"));
    QCOMPARE(navigator->dataset(), &h.dm().tblZahlung);

    // Browsing: the three fields and their labels are closed.
    FIND_CHILD(QGroupBox, fields, frame, QStringLiteral("grpEditZahlung"));
    // Only direct children of the group are checked: the three labels and their input controls.
    const auto controls = fields->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(fields->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    for (QWidget *control : controls)
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));

    // The label: bold red, centred, its first line empty; an empty list has nothing open.
    QLabel *label = frame->openAmountLabel();
    QCOMPARE(label->objectName(), QStringLiteral("lbOffenerBetrag"));
    QVERIFY(label->font().bold());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    // The first line is empty, and the amount is padded after the caption; an empty list shows
    // 0,00.
    QCOMPARE(label->text(), QStringLiteral("\nNoch offener Restbetrag:       0,00"));

    // Without an invoice there is nothing a payment could belong to.
    QVERIFY(h.click(QStringLiteral("&Neue Zahlung anlegen")));
    QVERIFY(h.click(QStringLiteral("Zahlung bear&beiten")));
    QVERIFY(h.click(QStringLiteral("Zahlung &speichern")));
    QVERIFY(h.click(QStringLiteral("Zahlung &löschen")));
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
             QStringList(2, OpenItemsWorkflow::noOpenItemMessage()));
    QCOMPARE(count(h, QStringLiteral("SELECT count(*) FROM tblZahlung")), 0);
    QCOMPARE(h.dm().tblZahlung.state(), Dataset::State::Browse);
    QVERIFY(!fieldsOpen(h));
}

// One row per save attempt. The earlier payments are seeded first, and the `typed` text is then
// saved either into a new payment or into the last earlier one. "one cent too much": 119 − 100
// leaves 19, so 19,01 is refused. "an edited payment does not count itself": 100 + 10 are stored,
// and the 10 is edited to 19, within 119 − 100. "edited too high": 20 exceeds that 19, so the
// stored 10 returns. "fraction of a cent too much" shows that the limit is not rounded to cents.
void TestOpenItemsScreen::savePayment_data()
{
    QTest::addColumn<double>("gross");
    QTest::addColumn<Amounts>("earlier");
    QTest::addColumn<bool>("editLast"); // edit the last earlier payment instead of making a new one
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // to the close question; 0: not asked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariant>("stored"); // the payment's amount afterwards
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("after"); // "saved", "refused" (edit thrown away) or "kept" (still in edit)

    const QString tooHigh = OpenItemsWorkflow::tooHighMessage();
    const QVariant none;
    QTest::addRow("paid at once, closed on Yes")
        << 119.0 << Amounts{} << false << QStringLiteral("119,00") << int(AnswerYes) << QString() << QVariant(119.0)
        << 2 << QStringLiteral("saved");
    QTest::addRow("paid at once, No keeps it open")
        << 119.0 << Amounts{} << false << QStringLiteral("119,00") << int(AnswerNo) << QString() << QVariant(119.0) << 1
        << QStringLiteral("saved");
    QTest::addRow("one cent too much") << 119.0 << Amounts{100.0} << false << QStringLiteral("19,01") << 0 << tooHigh
                                       << none << 1 << QStringLiteral("refused");
    QTest::addRow("the rest exactly") << 119.0 << Amounts{100.0} << false << QStringLiteral("19,00") << int(AnswerYes)
                                      << QString() << QVariant(19.0) << 2 << QStringLiteral("saved");
    QTest::addRow("one cent short") << 119.0 << Amounts{100.0} << false << QStringLiteral("18,99") << 0 << QString()
                                    << QVariant(18.99) << 1 << QStringLiteral("saved");
    QTest::addRow("fraction of a cent too much") << 119.0 << Amounts{} << false << QStringLiteral("119,004") << 0
                                                 << tooHigh << none << 1 << QStringLiteral("refused");
    QTest::addRow("an edited payment does not count itself")
        << 119.0 << Amounts{100.0, 10.0} << true << QStringLiteral("19,00") << int(AnswerYes) << QString()
        << QVariant(19.0) << 2 << QStringLiteral("saved");
    QTest::addRow("edited too high, back to what was stored")
        << 119.0 << Amounts{100.0, 10.0} << true << QStringLiteral("20") << 0 << tooHigh << QVariant(10.0) << 1
        << QStringLiteral("refused");
    QTest::addRow("thousands as shown") << 1234.5 << Amounts{} << false << QStringLiteral("1.234,50") << int(AnswerYes)
                                        << QString() << QVariant(1234.5) << 2 << QStringLiteral("saved");
    QTest::addRow("empty") << 119.0 << Amounts{} << false << QString() << 0
                           << QStringLiteral("Bitte geben Sie im Feld „Zahlungsbetrag“ den gezahlten Betrag ein.")
                           << none << 1 << QStringLiteral("kept");
    QTest::addRow("not a number") << 119.0 << Amounts{} << false << QStringLiteral("abc") << 0
                                  << QStringLiteral(
                                         "Im Feld „Zahlungsbetrag“ steht „abc“; das ist kein gültiger Betrag.")
                                  << none << 1 << QStringLiteral("kept");
}

void TestOpenItemsScreen::savePayment()
{
    QFETCH(double, gross);
    QFETCH(Amounts, earlier);
    QFETCH(bool, editLast);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QVariant, stored);
    QFETCH(int, status);
    QFETCH(QString, after);

    MainWindowHarness h;
    const QDate today(2024, 5, 17);
    QVERIFY(startWith(h, {{QStringLiteral("RE-2024-0001"), gross, 1, earlier}}));
    // The clock is replaced after start, so a new payment takes this fixed date, which the check
    // after "Neue Zahlung" relies on.
    h.dm().today = [today] {
        return today;
    };
    const int invoice = idOf(h, QStringLiteral("RE-2024-0001"));
    const int before = count(h, QStringLiteral("SELECT count(*) FROM tblZahlung"));
    if (editLast) {
        // The last earlier payment is the one edited; in the `editLast` rows it is the 10.
        h.dm().tblZahlung.last();
        QVERIFY(h.click(QStringLiteral("Zahlung bear&beiten")));
    } else {
        QVERIFY(h.click(QStringLiteral("&Neue Zahlung anlegen")));
        // Stored at once with today's date and no amount.
        QCOMPARE(count(h,
                       QStringLiteral("SELECT count(*) FROM tblZahlung WHERE Zahlungsdatum = ? AND "
                                      "Zahlungsbetrag IS NULL AND IDVorgang = ?"),
                       {today.toString(Qt::ISODate), invoice}),
                 1);
    }
    // The key is taken before saving, so the stored amount can be read afterwards even if the
    // cursor moves.
    const int payment = h.dm().tblZahlung.value(QStringLiteral("IDZahlung")).toInt();
    DbEdit *amount = screen(h)->amountEdit();
    QCOMPARE(QApplication::focusWidget(), amount);
    QVERIFY(fieldsOpen(h));

    // An answer is queued only when the close question is expected; `unscriptedQuestions` being 0
    // proves that no other question was asked.
    if (answer)
        h.dialogs().queueAnswer(answer);
    replaceText(amount, typed);
    QVERIFY(h.click(QStringLiteral("Zahlung &speichern")));

    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
             message.isEmpty() ? QStringList() : QStringList{message});
    const QList<ScriptedDialogService::Call> &calls = h.dialogs().calls();
    // A close question counts only with the exact text, caption and Yes/No buttons defaulting to
    // No.
    const auto asked = std::count_if(calls.cbegin(), calls.cend(), [](const ScriptedDialogService::Call &call) {
        return call.kind == ScriptedDialogService::Kind::Ask && call.text == OpenItemsWorkflow::closeQuestion() &&
               call.caption == Question && call.buttons == AskYesNoDefaultNo;
    });
    QCOMPARE(asked, answer ? 1 : 0);
    QCOMPARE(h.dialogs().unscriptedQuestions(), 0);

    const QVariant amountAfter = paymentAmount(h, payment);
    // An invalid `stored` means the payment must have no amount in the database, as happens when a
    // new payment is refused or not yet saved.
    QVERIFY2(stored.isValid() ? amountAfter.toDouble() == stored.toDouble() : amountAfter.isNull(),
             qPrintable(amountAfter.toString()));
    // A new payment adds a row even when refused, because it is stored as soon as it is created.
    QCOMPARE(count(h, QStringLiteral("SELECT count(*) FROM tblZahlung")), before + (editLast ? 0 : 1));
    QCOMPARE(this->status(h, invoice), status);
    // A closed invoice (status 2) leaves the default list; an open one stays.
    QCOMPARE(listed(h), status == 1 ? QStringList{QStringLiteral("RE-2024-0001")} : QStringList());

    const Dataset::State state = h.dm().tblZahlung.state();
    if (after == u"saved") {
        QCOMPARE(state, Dataset::State::Browse);
        QVERIFY(!fieldsOpen(h));
        // The remaining amount is shown for an open invoice, 0 for a closed one. In "one cent
        // short": 119 − 100 − 18,99 leaves 0,01.
        const double open = status == 1 ? gross - h.dm().SumZahlungen(invoice, 0) : 0.0;
        QCOMPARE(screen(h)->openAmountLabel()->text(), u'\n' + OpenAmountText(open));
    } else if (after == u"refused") {
        // The stored values are back; the fields stay open with the amount selected for another try.
        QCOMPARE(state, Dataset::State::Browse);
        QVERIFY(fieldsOpen(h));
        QCOMPARE(QApplication::focusWidget(), amount);
        QCOMPARE(amount->selectedText(), amount->text());
        // A refused new payment keeps today's date; a refused edit returns to the date seeded by
        // `startWith`.
        QCOMPARE(h.dm().tblZahlung.value(QStringLiteral("Zahlungsdatum")).toDate(),
                 editLast ? QDate(2024, 5, 10) : today);
    } else {
        QCOMPARE(state, Dataset::State::Edit);
        QVERIFY(fieldsOpen(h));
        QCOMPARE(amount->text(), typed);
    }
}

// Without the filter, only status 1 invoices are listed. With the filter, invoices of every status
// are, but booked documents of another type never are.
void TestOpenItemsScreen::checkBoxListsEveryInvoice()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{QStringLiteral("RE-1"), 119.0, 1},
                          {QStringLiteral("RE-2"), 50.0, 0},
                          {QStringLiteral("RE-3"), 80.0, 2, {80.0}},
                          {QStringLiteral("RE-4"), 70.0, 1, {20.0}}}));
    // An offer that was booked is no invoice and never an open item.
    h.dm().ExecSql(QStringLiteral("INSERT INTO tblVorgang (VorgangsIDVorgangsart, VorgangsIDStatus, Vorgangsnummer) "
                                  "VALUES (1, 1, 'AN-1')"));
    h.dm().tblOP.refresh();
    QCheckBox *all = screen(h)->filterCheckBox();
    QCOMPARE(listed(h), QStringList({QStringLiteral("RE-1"), QStringLiteral("RE-4")}));

    // The last listed invoice is RE-4: 70 − 20 leaves 50.
    h.dm().tblOP.last();
    QCOMPARE(screen(h)->openAmountLabel()->text(), QStringLiteral("\nNoch offener Restbetrag:      50,00"));
    QTest::mouseClick(all, Qt::LeftButton);
    QVERIFY(all->isChecked());
    QCOMPARE(listed(h), QStringList({QStringLiteral("RE-1"), QStringLiteral("RE-2"), QStringLiteral("RE-3"),
                                     QStringLiteral("RE-4")}));
    // The list starts again at its first invoice, which shows its whole gross amount.
    QCOMPARE(h.dm().tblOP.currentIndex(), 0);
    // RE-1 has no payments, so its whole 119 is open.
    QCOMPARE(screen(h)->openAmountLabel()->text(), QStringLiteral("\nNoch offener Restbetrag:     119,00"));

    QTest::mouseClick(all, Qt::LeftButton);
    QVERIFY(!all->isChecked());
    QCOMPARE(listed(h), QStringList({QStringLiteral("RE-1"), QStringLiteral("RE-4")}));
}

// Booking or unbooking an invoice on the documents screen changes the open items list at once,
// with no refresh in between.
void TestOpenItemsScreen::bookingOnTheDocumentsScreenShowsAtOnce()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{QStringLiteral("RE-1"), 119.0, 1}, {QStringLiteral("RE-2"), 50.0, 0}}));
    QCOMPARE(listed(h), QStringList{QStringLiteral("RE-1")});

    QVERIFY(h.click(QStringLiteral("&Vorgänge")));
    // RE-2 has status 0, so booking it adds it to the list; unbooking RE-1 below removes that one.
    QVERIFY(h.dm().tblVorgang.locate(QStringLiteral("IDVorgang"), idOf(h, QStringLiteral("RE-2"))));
    h.dialogs().queueAnswer(AnswerYes);
    QVERIFY(h.click(QStringLiteral("Vorgang &verbuchen")));
    QCOMPARE(listed(h), QStringList({QStringLiteral("RE-1"), QStringLiteral("RE-2")}));

    QVERIFY(h.dm().tblVorgang.locate(QStringLiteral("IDVorgang"), idOf(h, QStringLiteral("RE-1"))));
    h.dialogs().queueAnswer(AnswerYes);
    QVERIFY(h.click(QStringLiteral("Vorgangsbuchung a&ufheben")));
    QCOMPARE(listed(h), QStringList{QStringLiteral("RE-2")});
    // The item that became current shows its own open amount.
    QCOMPARE(h.dm().tblOP.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-2"));
    QCOMPARE(screen(h)->openAmountLabel()->text(), QStringLiteral("\nNoch offener Restbetrag:      50,00"));
}

// Closing an invoice by paying it in full updates the row under the documents cursor in place,
// including the status text its grid shows.
void TestOpenItemsScreen::closedInvoiceIsDoneInTheDocumentsList()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{QStringLiteral("RE-1"), 119.0, 1}, {QStringLiteral("RE-2"), 50.0, 1, {20.0}}}));
    const int invoice = idOf(h, QStringLiteral("RE-1"));
    // The documents list stands on the invoice while it is paid on the other screen.
    QVERIFY(h.dm().tblVorgang.locate(QStringLiteral("IDVorgang"), invoice));
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("VorgangsStatus")).toString(), QStringLiteral("Gebucht"));

    // `startWith` left the open items cursor on its first row, RE-1, so the new payment belongs to
    // that invoice.
    QCOMPARE(h.dm().tblOP.value(QStringLiteral("IDVorgang")).toInt(), invoice);
    QVERIFY(h.click(QStringLiteral("&Neue Zahlung anlegen")));
    replaceText(screen(h)->amountEdit(), QStringLiteral("119"));
    h.dialogs().queueAnswer(AnswerYes);
    QVERIFY(h.click(QStringLiteral("Zahlung &speichern")));

    QCOMPARE(listed(h), QStringList{QStringLiteral("RE-2")});
    // RE-1 has left the list, so RE-2 is current: 50 − 20 leaves 30.
    QCOMPARE(screen(h)->openAmountLabel()->text(), QStringLiteral("\nNoch offener Restbetrag:      30,00"));
    Dataset &vorgang = h.dm().tblVorgang;
    QCOMPARE(vorgang.value(QStringLiteral("IDVorgang")).toInt(), invoice);
    QCOMPARE(vorgang.value(QStringLiteral("VorgangsStatus")).toString(), QStringLiteral("Erledigt"));
    QCOMPARE(vorgang.value(QStringLiteral("VorgangsIDStatus")).toInt(), 2);
    auto *documents = h.window().frameVorgang()->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));
    // The documents grid row at the cursor's index shows the new status in its first column
    // without a refresh.
    QCOMPARE(documents->model()->index(vorgang.currentIndex(), 0).data().toString(), QStringLiteral("Erledigt"));

    // Listing every invoice shows it again, closed, with nothing left open.
    QTest::mouseClick(screen(h)->filterCheckBox(), Qt::LeftButton);
    QVERIFY(h.dm().tblOP.locate(QStringLiteral("IDVorgang"), invoice));
    QCOMPARE(h.dm().tblOP.value(QStringLiteral("VorgangsStatus")).toString(), QStringLiteral("Erledigt"));
    QCOMPARE(screen(h)->openAmountLabel()->text(), QStringLiteral("\nNoch offener Restbetrag:       0,00"));
}

// The seed holds two payments: 10 on the open RE-1, and 80 on the closed RE-2, which is unlisted,
// so only RE-1's payment is in view.
void TestOpenItemsScreen::cancelAndDelete()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{QStringLiteral("RE-1"), 119.0, 1, {10.0}}, {QStringLiteral("RE-2"), 80.0, 2, {80.0}}}));
    FIND_CHILD(DbNavigator, navigator, screen(h), QStringLiteral("dbnavZahlung"));
    auto paymentCount = [&] {
        return count(h, QStringLiteral("SELECT count(*) FROM tblZahlung"));
    };

    // A new payment abandoned with cancel goes again: it held nothing but its date.
    QTest::mouseClick(navigator->button(NavigatorButton::Insert), Qt::LeftButton);
    QCOMPARE(paymentCount(), 3);
    replaceText(screen(h)->amountEdit(), QStringLiteral("5"));
    QTest::mouseClick(navigator->button(NavigatorButton::Cancel), Qt::LeftButton);
    QCOMPARE(paymentCount(), 2);
    QVERIFY(!fieldsOpen(h));
    QCOMPARE(h.dm().tblZahlung.recordCount(), 1);
    // Only the payment of 10 remains, so 119 − 10 leaves 109.
    QCOMPARE(screen(h)->openAmountLabel()->text(), QStringLiteral("\nNoch offener Restbetrag:     109,00"));

    // A stored payment keeps its amount when its change is cancelled.
    const int payment = h.dm().tblZahlung.value(QStringLiteral("IDZahlung")).toInt();
    QTest::mouseClick(navigator->button(NavigatorButton::Edit), Qt::LeftButton);
    QVERIFY(fieldsOpen(h));
    replaceText(screen(h)->amountEdit(), QStringLiteral("20"));
    QTest::mouseClick(navigator->button(NavigatorButton::Cancel), Qt::LeftButton);
    QCOMPARE(paymentAmount(h, payment).toDouble(), 10.0);
    QCOMPARE(paymentCount(), 2);
    QVERIFY(!fieldsOpen(h));

    // Deleting asks first.
    h.dialogs().queueAnswer(AnswerNo);
    QVERIFY(h.click(QStringLiteral("Zahlung &löschen")));
    QCOMPARE(paymentCount(), 2);
    h.dialogs().queueAnswer(AnswerYes);
    QTest::mouseClick(navigator->button(NavigatorButton::Delete), Qt::LeftButton);
    QCOMPARE(paymentCount(), 1);
    // With RE-1's only payment gone, its whole 119 is open again.
    QCOMPARE(screen(h)->openAmountLabel()->text(), QStringLiteral("\nNoch offener Restbetrag:     119,00"));
    const QList<ScriptedDialogService::Call> &calls = h.dialogs().calls();
    QCOMPARE(calls.size(), 2);
    for (const ScriptedDialogService::Call &call : calls) {
        QCOMPARE(call.text, QStringLiteral("Aktuelle Zahlung wirklich löschen?"));
        QCOMPARE(call.caption, Question);
        QCOMPARE(call.buttons, int(AskYesNoDefaultNo));
    }

    // Deleting the payment of a closed invoice does not open it again.
    QTest::mouseClick(screen(h)->filterCheckBox(), Qt::LeftButton);
    QVERIFY(h.dm().tblOP.locate(QStringLiteral("Vorgangsnummer"), QStringLiteral("RE-2")));
    h.dialogs().queueAnswer(AnswerYes);
    QVERIFY(h.click(QStringLiteral("Zahlung &löschen")));
    QCOMPARE(paymentCount(), 0);
    QCOMPARE(status(h, idOf(h, QStringLiteral("RE-2"))), 2);
}

// Clicking a grid title sorts by that column and toggles the direction, even across columns.
// Ascending by gross orders 50, 80, 119, that is RE-2, RE-3, RE-1, and moves to the first row.
void TestOpenItemsScreen::sortingAndDoubleClick()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{QStringLiteral("RE-1"), 119.0, 1, {30.0, 10.0, 20.0}},
                          {QStringLiteral("RE-2"), 50.0, 1},
                          {QStringLiteral("RE-3"), 80.0, 1}}));
    DbGrid *items = grid(h, QStringLiteral("dbgridOP"));
    DbGrid *payments = grid(h, QStringLiteral("dbgridZahlung"));
    Dataset &op = h.dm().tblOP;
    Dataset &zahlung = h.dm().tblZahlung;

    clickTitle(items, 6); // "Brutto "
    QCOMPARE(op.sort().toText(), QStringLiteral("[VorgangsBrutto] ASC"));
    QCOMPARE(listed(h), QStringList({QStringLiteral("RE-2"), QStringLiteral("RE-3"), QStringLiteral("RE-1")}));
    QCOMPARE(op.currentIndex(), 0);
    clickTitle(items, 6);
    QCOMPARE(op.sort().toText(), QStringLiteral("[VorgangsBrutto] DESC"));
    QCOMPARE(op.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-1"));

    auto amounts = [&] {
        QList<double> list;
        for (int row = 0; row < zahlung.recordCount(); ++row)
            list.append(zahlung.valueAt(row, zahlung.fieldIndex(QStringLiteral("Zahlungsbetrag"))).toDouble());
        return list;
    };
    // RE-1 is current after the descending sort, so its payments 30, 10 and 20 are the ones
    // sorted.
    clickTitle(payments, 1); // "Zahlungsbetrag "
    QCOMPARE(zahlung.sort().toText(), QStringLiteral("[Zahlungsbetrag] ASC"));
    QCOMPARE(amounts(), QList<double>({10.0, 20.0, 30.0}));
    // The direction toggles across columns, as everywhere.
    clickTitle(payments, 0);
    QCOMPARE(zahlung.sort().toText(), QStringLiteral("[Zahlungsdatum] DESC"));
    // After the descending date sort, the amount title toggles back to ascending, so the order is
    // 10, 20, 30 again.
    clickTitle(payments, 1);
    QCOMPARE(amounts(), QList<double>({10.0, 20.0, 30.0}));
    clickTitle(payments, 1);
    QCOMPARE(amounts(), QList<double>({30.0, 20.0, 10.0}));

    // A double click opens the payment for editing, in tab order date, amount, remark.
    const QModelIndex cell = payments->model()->index(1, 1);
    // The single click selects the row first, so the double click that follows opens that payment
    // for editing.
    QTest::mouseClick(payments->viewport(), Qt::LeftButton, {}, payments->visualRect(cell).center());
    QTest::mouseDClick(payments->viewport(), Qt::LeftButton, {}, payments->visualRect(cell).center());
    QCOMPARE(zahlung.state(), Dataset::State::Edit);
    QCOMPARE(zahlung.value(QStringLiteral("Zahlungsbetrag")).toDouble(), 20.0);
    QVERIFY(fieldsOpen(h));
    DbEdit *amount = screen(h)->amountEdit();
    QCOMPARE(QApplication::focusWidget(), amount);
    FIND_CHILD(QWidget, date, screen(h), QStringLiteral("datepickerZahlungsdatum"));
    // Focus is set with the tab reason, as if tabbed into, so the Tab presses that follow test the
    // group's own tab order.
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), amount);
    QTest::keyClick(amount, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbedZahlungsbemerkung"));
}

// Moving to another invoice while a payment is in edit applies the same limit as saving. 500
// exceeds 119 − 100, so it is refused, and the stored 100 stays.
void TestOpenItemsScreen::leavingAnEditedPaymentKeepsTheLimit()
{
    MainWindowHarness h;
    QVERIFY(startWith(h, {{QStringLiteral("RE-1"), 119.0, 1, {100.0}}, {QStringLiteral("RE-2"), 50.0, 1}}));
    const int payment = h.dm().tblZahlung.value(QStringLiteral("IDZahlung")).toInt();
    QVERIFY(h.click(QStringLiteral("Zahlung bear&beiten")));
    replaceText(screen(h)->amountEdit(), QStringLiteral("500"));
    // Instead of saving, the user picks the other invoice.
    clickRow(grid(h, QStringLiteral("dbgridOP")), 1);
    QCOMPARE(h.dm().tblOP.value(QStringLiteral("Vorgangsnummer")).toString(), QStringLiteral("RE-2"));
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message), QStringList{OpenItemsWorkflow::tooHighMessage()});
    QCOMPARE(paymentAmount(h, payment).toDouble(), 100.0);
    // RE-2 has no payments, so its list is empty and its whole 50 is shown as open.
    QCOMPARE(h.dm().tblZahlung.recordCount(), 0);
    QCOMPARE(screen(h)->openAmountLabel()->text(), QStringLiteral("\nNoch offener Restbetrag:      50,00"));
}

int main(int argc, char *argv[])
{
    // The same application object as in the program, so its error display and translations apply
    // here too.
    BelvaroApplication app(argc, argv);
    TestOpenItemsScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_openitemsscreen.moc"
