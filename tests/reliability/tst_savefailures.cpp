#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "masterdata/unitFrameKunden.h"
#include "widgets/DbMemo.h"

#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

// A save the file refuses, as the user sees it on the customers screen: changed meanwhile by another
// program, a full disk, a file that may not be written. Each time a German message says why, what the
// user typed stays in the fields to store again, and nothing stored before is lost.
class TestSaveFailures : public QObject
{
    Q_OBJECT
private slots:
    void refusedSaveKeepsTheInput_data();
    void refusedSaveKeepsTheInput();
};

void TestSaveFailures::refusedSaveKeepsTheInput_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");
    QTest::addRow("changed by another program")
        << u"other"_s << u"(„Alpha“) wurde inzwischen in einem anderen Programm geändert (geänderte Felder: PLZ)."_s;
    QTest::addRow("disk full") << u"full"_s << u"Der Datenträger der Datenbank ist voll."_s;
    QTest::addRow("read-only file") << u"readonly"_s << u"Die Datenbank ist schreibgeschützt"_s;
}

void TestSaveFailures::refusedSaveKeepsTheInput()
{
    QFETCH(QString, cause);
    QFETCH(QString, message);
    MainWindowHarness h;
    QVERIFY(h.start());
    const qint64 id = h.insertRow(u"tblKunden"_s, {{u"Firma"_s, u"Alpha"_s},
                                                   {u"PLZ"_s, u"50667"_s},
                                                   {u"Ort"_s, u"Köln"_s},
                                                   {u"Postanschrift"_s, u"Alpha\r\nKöln\r\n"_s}});
    Database &db = h.dm().db;
    h.dm().tblKunden.refresh();
    QVERIFY(h.click(u"&Kunden"_s));
    TframeKunden *frame = h.window().frameKunden();
    QVERIFY(h.click(u"Kunden bear&beiten"_s));
    FIND_CHILD(QLineEdit, ort, frame, u"edOrt"_s);
    FIND_CHILD(QLineEdit, plz, frame, u"edPLZ"_s);
    FIND_CHILD(DbMemo, address, frame, u"memoPostanschrift"_s);
    ScreenTestKit::replaceText(ort, u"Bonn"_s);
    // A long address pasted in needs new pages of the file, which a full disk cannot give.
    const QString longAddress = u"Alpha\nz. Hd. "_s + QString(20000, u'x');
    QGuiApplication::clipboard()->setText(longAddress);
    address->setFocus(Qt::MouseFocusReason);
    QTest::keySequence(address, QKeySequence::SelectAll);
    QTest::keySequence(address, QKeySequence::Paste);
    QCOMPARE(address->toPlainText(), longAddress);

    std::unique_ptr<Database> other;
    if (cause == u"other") {
        other = std::make_unique<Database>(u"anderes"_s);
        other->open(h.dm().databasePath());
        other->execute(u"UPDATE tblKunden SET PLZ = '50668' WHERE IDKunden = ?"_s, {id});
    } else if (cause == u"full") {
        db.execute(u"PRAGMA max_page_count = "_s + db.scalar(u"PRAGMA page_count"_s).toString());
    } else {
        db.execute(u"PRAGMA query_only = ON"_s);
    }

    QVERIFY(h.click(u"Kunden &speichern"_s));
    const QStringList errors = h.dialogs().texts(ScriptedDialogService::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(message), qPrintable(errors.first()));
    // The input is still on the screen and in the pending edit; the file holds what it held.
    QCOMPARE(h.dm().tblKunden.state(), Dataset::State::Edit);
    QCOMPARE(ort->text(), u"Bonn"_s);
    QCOMPARE(address->toPlainText(), longAddress);
    QVERIFY(ort->isEnabled());
    QCOMPARE(db.scalar(u"SELECT Ort FROM tblKunden WHERE IDKunden = ?"_s, {id}).toString(), u"Köln"_s);
    QCOMPARE(db.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    if (cause == u"other")
        QCOMPARE(plz->text(), u"50668"_s); // the other program's change, beside the input

    // Once the cause is gone, saving again stores the input.
    if (cause == u"full")
        db.execute(u"PRAGMA max_page_count = 1073741823"_s);
    else if (cause == u"readonly")
        db.execute(u"PRAGMA query_only = OFF"_s);
    QVERIFY(h.click(u"Kunden &speichern"_s));
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Error).size(), 1);
    QCOMPARE(h.dm().tblKunden.state(), Dataset::State::Browse);
    QCOMPARE(
        db.scalar(u"SELECT Ort || '/' || PLZ || '/' || length(Postanschrift) FROM tblKunden WHERE IDKunden = ?"_s, {id})
            .toString(),
        u"Bonn/%1/%2"_s.arg(cause == u"other" ? u"50668"_s : u"50667"_s).arg(longAddress.size() + 1));
}

int main(int argc, char *argv[])
{
    BelvaroApplication app(argc, argv);
    TestSaveFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefailures.moc"
