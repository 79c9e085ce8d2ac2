/*
 * Builds a small screen by hand to check setControlsEnabled and the header band. A group holds a
 * label, two edits and a nested group; one edit has a tag of 1 and another is marked computed,
 * while a popup menu and a button outside the group sit apart. The checks show that disabling
 * reaches nested controls, that enabling leaves both computed edits off, and that the menu and the
 * outside button keep their state.
 */
#include "widgets/ControlEnabling.h"
#include "widgets/HeaderBand.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// The enable rule of the screens and the caption band.
class TestScreenParts : public QObject
{
    Q_OBJECT
private slots:
    void computedControlsStayDisabled();
    void headerBandStandsOut();
};

void TestScreenParts::computedControlsStayDisabled()
{
    QWidget screen;
    auto *group = new QGroupBox(u"Vorgangsdaten"_s, &screen);
    auto *label = new QLabel(u"Vorgangsnummer"_s, group);
    auto *nummer = new QLineEdit(group);
    auto *netto = new QLineEdit(group);
    // A tag property of 1 keeps this edit disabled when its group is enabled, as the checks below
    // show.
    netto->setProperty("tag", 1);
    auto *inner = new QGroupBox(u"Mahnverfahren"_s, group);
    auto *mahnNr = new QLineEdit(inner);
    auto *brutto = new QLineEdit(inner);
    ControlEnabling::markComputed(brutto);
    auto *menu = new QMenu(group); // a window that belongs to the group, not a control in it
    auto *layout = new QVBoxLayout(group);
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(nummer), static_cast<QWidget *>(netto),
                       static_cast<QWidget *>(inner)})
        layout->addWidget(w);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->addWidget(mahnNr);
    innerLayout->addWidget(brutto);
    auto *outside = new QPushButton(u"Filter aufheben"_s, &screen);

    setControlsEnabled(group, false);
    QVERIFY(!nummer->isEnabled());
    QVERIFY(!label->isEnabled());
    QVERIFY(!mahnNr->isEnabled()); // follows its group
    // Only widgets inside the group change; the button beside it stays enabled.
    QVERIFY(outside->isEnabled());
    QVERIFY(menu->isEnabled());

    setControlsEnabled({group, inner}, true);
    QVERIFY(nummer->isEnabled());
    QVERIFY(label->isEnabled());
    QVERIFY(mahnNr->isEnabled());
    QVERIFY(!netto->isEnabled());
    QVERIFY(!brutto->isEnabled());

    // Computed values take no input whatever the group's state.
    QTest::keyClicks(netto, u"123"_s);
    QCOMPARE(netto->text(), QString());
    // Disabling only the inner group leaves the outer group's own edits enabled.
    setControlsEnabled(inner, false);
    QVERIFY(!mahnNr->isEnabled());
    QVERIFY(nummer->isEnabled());
}

void TestScreenParts::headerBandStandsOut()
{
    QWidget screen;
    auto *band = new HeaderBand(u"Vorgänge"_s, &screen);
    QCOMPARE(band->caption(), u"Vorgänge"_s);
    QVERIFY(band->font().bold());
    QVERIFY(band->font().pointSizeF() > screen.font().pointSizeF());
    // A fixed vertical policy keeps the band at its own height when the screen grows.
    QCOMPARE(band->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    band->setCaption(u"<b>Kunden</b>"_s);
    QCOMPARE(band->textFormat(), Qt::PlainText); // a caption is never read as markup
}

QTEST_MAIN(TestScreenParts)
#include "tst_screenparts.moc"
