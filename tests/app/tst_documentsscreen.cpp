#include "MainWindowHarness.h"
#include "ScreenTestKit.h"
#include "app/BelvaroApplication.h"
#include "documents/VorgangFilter.h"
#include "documents/unitFrameVorgang.h"
#include "widgets/DbGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The documents list's filter bar and sorting, used as a user does.
class TestDocumentsScreen : public QObject
{
    Q_OBJECT
private slots:
    void searchFiltersAtEveryChange();
    void yearFilterStaysWhenTheTextGoes();
    void titleClicksToggleTheSort();

private:
    int count(MainWindowHarness &h, const QString &where, const QVariantList &values = {})
    {
        return h.dm().db.scalar(QStringLiteral("SELECT count(*) FROM tblVorgang WHERE ") + where, values).toInt();
    }
};

void TestDocumentsScreen::searchFiltersAtEveryChange()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    QLineEdit *search = screen->searchEdit();
    const int all = h.dm().tblVorgang.recordCount();

    QTest::keyClicks(search, QStringLiteral("Gr"));
    // The same search written as LIKE over the fourteen fields (ASCII letters fold alike).
    QStringList anyField;
    for (const QString &field : VorgangSearchFields())
        anyField.append((field == u"Vorgangsdatum" ? QStringLiteral("strftime('%d.%m.%Y', Vorgangsdatum)") : field) +
                        QStringLiteral(" LIKE '%gr%'"));
    QCOMPARE(h.dm().tblVorgang.recordCount(), count(h, anyField.join(QStringLiteral(" OR "))));
    QVERIFY(h.dm().tblVorgang.recordCount() > 0);
    ScreenTestKit::typeText(search, QStringLiteral("ünwerk")); // umlauts, which key clicks cannot type
    QCOMPARE(h.dm().tblVorgang.recordCount(), count(h, QStringLiteral("VorgangsKdFirma LIKE '%Grünwerk%'")));

    // A text that matches nothing says so at every change and leaves the list empty.
    QTest::keyClicks(search, QStringLiteral("xy"));
    QCOMPARE(h.dialogs().texts(ScriptedDialogService::Kind::Message),
             QStringList({QStringLiteral("Es wurde kein Vorgang gefunden."),
                          QStringLiteral("Es wurde kein Vorgang gefunden.")}));
    QCOMPARE(h.dm().tblVorgang.recordCount(), 0);

    auto *clear = screen->findChild<QPushButton *>(QStringLiteral("cmdClearFilter"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(search->text().isEmpty());
    QCOMPARE(h.dm().tblVorgang.recordCount(), all);
    QVERIFY(!h.dm().tblVorgang.isFiltered());
}

void TestDocumentsScreen::yearFilterStaysWhenTheTextGoes()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    TframeVorgang *screen = h.window().frameVorgang();
    QComboBox *years = screen->yearList();
    QCOMPARE(years->count(), 22);
    QCOMPARE(years->currentText(), QStringLiteral("Alle Vorgänge"));
    const int thisYear = h.dm().today().year();

    years->setCurrentIndex(1); // "Aktuelles Jahr"
    emit years->activated(1);
    const QString range = QStringLiteral("Vorgangsdatum BETWEEN ? AND ?");
    const QVariantList current = {QStringLiteral("%1-01-01").arg(thisYear), QStringLiteral("%1-12-31").arg(thisYear)};
    QCOMPARE(h.dm().tblVorgang.recordCount(), count(h, range, current));

    QTest::keyClicks(screen->searchEdit(), QStringLiteral("RE-"));
    QCOMPARE(h.dm().tblVorgang.recordCount(),
             count(h, range + QStringLiteral(" AND Vorgangsnummer LIKE 'RE-%'"), current));
    screen->searchEdit()->clear();
    QCOMPARE(h.dm().tblVorgang.recordCount(), count(h, range, current));

    years->setCurrentIndex(2); // last year, as a number
    QCOMPARE(years->currentText(), QString::number(thisYear - 1));
    emit years->activated(2);
    QCOMPARE(
        h.dm().tblVorgang.recordCount(),
        count(h, range, {QStringLiteral("%1-01-01").arg(thisYear - 1), QStringLiteral("%1-12-31").arg(thisYear - 1)}));
}

void TestDocumentsScreen::titleClicksToggleTheSort()
{
    MainWindowHarness h;
    QVERIFY(h.start(true));
    auto *grid = h.window().frameVorgang()->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));
    QHeaderView *header = grid->horizontalHeader();
    auto clickTitle = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    };
    clickTitle(2); // "Vorgangsnummer"
    QCOMPARE(h.dm().tblVorgang.sort().toText(), QStringLiteral("[Vorgangsnummer] ASC"));
    QCOMPARE(h.dm().tblVorgang.currentIndex(), 0);
    QCOMPARE(h.dm().tblVorgang.value(QStringLiteral("Vorgangsnummer")).toString(),
             h.dm().db.scalar(QStringLiteral("SELECT min(Vorgangsnummer) FROM tblVorgang")).toString());
    clickTitle(2);
    QCOMPARE(h.dm().tblVorgang.sort().toText(), QStringLiteral("[Vorgangsnummer] DESC"));
    clickTitle(10); // "Name": the direction goes on toggling across columns
    QCOMPARE(h.dm().tblVorgang.sort().toText(), QStringLiteral("[VorgangsKdName] ASC"));
}

int main(int argc, char *argv[])
{
    BelvaroApplication app(argc, argv);
    TestDocumentsScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentsscreen.moc"
