/*
 * Tests the IBAN check alone with a table of valid and broken numbers, then drives the company
 * data group of the settings screen through a started main window. The group test saves once with
 * a bad IBAN, expecting one message and nothing stored, then again with a corrected one, expecting
 * the fields in the database and the IBAN shown back in groups of four.
 */
#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "masterdata/CompanyDataGroup.h"
#include "masterdata/unitFrameEinstellungen.h"
#include "printing/CompanyData.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The company data: the IBAN rule, and the group "Firmendaten" of the settings
// screen as a user fills it in.
class TestCompanyData : public QObject
{
    Q_OBJECT
private slots:
    void ibanChecksum_data();
    void ibanChecksum();
    void groupStoresTheFieldsAndRefusesAWrongIban();
};

void TestCompanyData::ibanChecksum_data()
{
    QTest::addColumn<QString>("iban");
    QTest::addColumn<bool>("valid");
    QTest::addRow("German, grouped") << u"DE89 3704 0044 0532 0130 00"_s << true;
    // The first row with its blanks removed and in lower case, so isValid must ignore both blanks
    // and case.
    QTest::addRow("lower case, no blanks") << u"de89370400440532013000"_s << true;
    QTest::addRow("Austrian") << u"AT611904300234573201"_s << true;
    // Changing one digit or swapping two must each break the checksum.
    QTest::addRow("one digit changed") << u"DE89 3704 0044 0532 0130 01"_s << false;
    QTest::addRow("two digits swapped") << u"DE89 3704 0044 0532 0103 00"_s << false;
    QTest::addRow("too short") << u"DE89 3704"_s << false;
    QTest::addRow("letter in the check digits") << u"DEX9370400440532013000"_s << false;
}

void TestCompanyData::ibanChecksum()
{
    QFETCH(QString, iban);
    QFETCH(bool, valid);
    QCOMPARE(Iban::isValid(iban), valid);
}

void TestCompanyData::groupStoresTheFieldsAndRefusesAWrongIban()
{
    MainWindowHarness harness;
    QVERIFY(harness.start());
    QVERIFY(harness.click(u"&Einstellungen"_s));
    auto *group = harness.window().frameEinstellungen()->findChild<CompanyDataGroup *>(u"grpFirmendaten"_s);
    QVERIFY(group && group->isVisible());
    auto edit = [group](const QString &field) {
        return group->findChild<QLineEdit *>(u"ed"_s + field);
    };
    // Each expected edit is checked up front, so a renamed field fails with its name instead of
    // crashing on a null pointer below.
    for (const QString &field : {u"FirmaName"_s, u"FirmaOrt"_s, u"FirmaIBAN"_s, u"FirmaLand"_s})
        QVERIFY2(edit(field), qPrintable(field));
    edit(u"FirmaName"_s)->setText(u"Korvent Bürobedarf"_s);
    edit(u"FirmaOrt"_s)->setText(u"Köln"_s);
    // Entered in lower case; the stored value below must be upper case.
    edit(u"FirmaLand"_s)->setText(u"de"_s);
    edit(u"FirmaIBAN"_s)->setText(u"DE89 3704 0044 0532 0130 01"_s);
    auto *save = group->findChild<QPushButton *>(u"cmdFirmendatenSpeichern"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    const QStringList messages = harness.dialogs().texts(ScriptedDialogService::Kind::Message);
    // Exactly one message is expected, so the refusal is the only message this save produces.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(u"Die IBAN \"DE89 3704 0044 0532 0130 01\" ist nicht gültig"_s),
             qPrintable(messages.first()));
    // An empty name shows the refused save stored none of the fields, not only the IBAN.
    QVERIFY(CompanyData::load(harness.dm().db).name.isEmpty());

    edit(u"FirmaIBAN"_s)->setText(u"de89370400440532013000"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    // Still one message in total: the valid save adds none.
    QCOMPARE(harness.dialogs().texts(ScriptedDialogService::Kind::Message).size(), 1);
    const CompanyData stored = CompanyData::load(harness.dm().db);
    QCOMPARE(stored.name, u"Korvent Bürobedarf"_s);
    QCOMPARE(stored.ort, u"Köln"_s);
    QCOMPARE(stored.land, u"DE"_s);
    QCOMPARE(stored.iban, u"DE89370400440532013000"_s);
    // The edit is rewritten after saving, in upper case with a blank after every four characters,
    // while the stored value has no blanks.
    QCOMPARE(edit(u"FirmaIBAN"_s)->text(), u"DE89 3704 0044 0532 0130 00"_s);
}

QTEST_MAIN(TestCompanyData)
#include "tst_companydata.moc"
