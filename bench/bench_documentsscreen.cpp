// Measures the documents screen on a generated database, offscreen:
//   bench_documentsscreen <folder holding Belvaro.db> [repetitions] [part of a measurement's name]
// Each measurement includes the repaint of what changed on the screen.
// Prints the median and the slowest of each measurement in milliseconds.

#include "datastore/Tdm.h"
#include "documents/unitFrameVorgang.h"
#include "support/DialogService.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

QTextStream out(stdout);
QString only; // runs only the measurements whose name holds this text

// Runs prepare (not timed) and work (timed) `times` times; prints median and slowest.
void measure(const QString &what, int times, const std::function<void()> &prepare, const std::function<void()> &work)
{
    if (!what.contains(only))
        return;
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    out << qSetFieldWidth(52) << Qt::left << what << qSetFieldWidth(0)
        << QStringLiteral("median %1 ms   max %2 ms").arg(ms[ms.size() / 2], 8, 'f', 2).arg(ms.back(), 8, 'f', 2)
        << Qt::endl;
}

void press(QWidget *target, int key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

// Paints the screen now, as the next frame after the change would.
void paint(QWidget *screen)
{
    screen->repaint();
}

// A dialog service that shows nothing: "Es wurde kein Vorgang gefunden." must not wait for a click.
class QuietDialogs : public DialogService
{
public:
    void showInfo(const QString &, const QString &) override {}
    int ask(const QString &, const QString &, int) override { return AnswerNo; }
    void showMessage(const QString &) override {}
    void showError(const QString &) override {}
    bool openUrl(const QUrl &) override { return false; }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || !QFileInfo::exists(args.at(1) + QStringLiteral("/Belvaro.db"))) {
        QTextStream(stderr) << "usage: bench_documentsscreen <folder with Belvaro.db> [repetitions]\n";
        return 2;
    }
    const int times = args.size() > 2 ? args.at(2).toInt() : 15;
    only = args.size() > 3 ? args.at(3) : QString();
    qputenv("BELVARO_DATA_DIR", QFile::encodeName(args.at(1)));
    QuietDialogs dialogs;
    setDialogService(&dialogs);

    Tdm dm(false);
    if (dm.DataModuleCreate() != Tdm::CreateResult::Opened) {
        QTextStream(stderr) << "the database could not be opened\n";
        return 1;
    }
    out << "documents " << dm.tblVorgang.recordCount() << Qt::endl;

    std::unique_ptr<TframeVorgang> screen;
    const auto open = [&] {
        screen = std::make_unique<TframeVorgang>(dm);
        screen->EnableVorgangControls(false);
        screen->fillYearList();
        screen->resize(1280, 860);
        screen->show();
        paint(screen.get());
    };
    measure(
        QStringLiteral("screen created, shown and painted"), times, [&] { screen.reset(); }, open);
    if (!screen)
        open();
    QLineEdit *search = screen->searchEdit();
    auto *grid = screen->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));

    // The last keystroke of a search text, the ones before it typed untimed.
    for (const QString &text :
         {QStringLiteral("m"), QStringLiteral("e"), QStringLiteral("ü"), QStringLiteral("qx"), QStringLiteral("mü"),
          QStringLiteral("mül"), QStringLiteral("schmi"), QStringLiteral("str"), QStringLiteral("er")}) {
        measure(
            QStringLiteral("keystroke making \"%1\"").arg(text), times,
            [&] {
                search->clear();
                for (const QChar ch : text.left(text.size() - 1))
                    press(search, 0, QString(ch));
            },
            [&] {
                press(search, 0, text.right(1));
                paint(screen.get());
            });
    }
    search->clear();

    const QStringList columns = {QStringLiteral("Vorgangsdatum"), QStringLiteral("VorgangsKdFirma"),
                                 QStringLiteral("VorgangsBrutto"), QStringLiteral("Vorgangsnummer")};
    for (const QString &field : columns) {
        int column = 0;
        while (column < grid->columns().size() && grid->columns().at(column).field != field)
            ++column;
        measure(
            QStringLiteral("title click on %1").arg(field), times, [] {},
            [&] {
                emit grid->horizontalHeader()->sectionClicked(column);
                paint(screen.get());
            });
    }

    measure(
        QStringLiteral("Ctrl+End to the last page"), times, [&] { press(grid, Qt::Key_Home, {}, Qt::ControlModifier); },
        [&] {
            press(grid, Qt::Key_End, {}, Qt::ControlModifier);
            paint(screen.get());
        });
    out << "last row current: " << (dm.tblVorgang.currentIndex() == dm.tblVorgang.recordCount() - 1 ? "yes" : "no")
        << Qt::endl;
    return 0;
}
