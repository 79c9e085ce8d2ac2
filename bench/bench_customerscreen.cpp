// Measures a keystroke in the search box of the customers screen on a generated
// database: the list filtered again and the screen painted, offscreen.
//   bench_customerscreen <folder holding Belvaro.db> [repetitions]
// Prints the median and the slowest keystroke of each search in milliseconds.

#include "datastore/Tdm.h"
#include "masterdata/unitFrameKunden.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

QTextStream out(stdout);

// Types the last character of text into the search box, which already holds the
// rest, and paints the screen; returns the milliseconds both took.
double keystroke(TframeKunden &screen, const QString &text)
{
    QLineEdit *search = screen.searchEdit();
    search->setText(text.chopped(1));
    QApplication::processEvents();
    const QString key = text.right(1);

    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(search, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(search, &release);
    screen.repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (search->text() != text)
        qFatal("the search box holds \"%s\" instead of the typed text", qPrintable(search->text()));
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || !QFileInfo::exists(args.at(1) + QStringLiteral("/Belvaro.db"))) {
        QTextStream(stderr) << "usage: bench_customerscreen <folder with Belvaro.db> [repetitions]\n";
        return 2;
    }
    const int times = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 15;
    qputenv("BELVARO_DATA_DIR", QFile::encodeName(args.at(1)));

    Tdm dm(false);
    TframeKunden screen(dm);
    if (dm.DataModuleCreate() != Tdm::CreateResult::Opened) {
        QTextStream(stderr) << "the database could not be opened\n";
        return 1;
    }
    screen.resize(1280, 900);
    screen.show();
    screen.repaint();
    out << "customers " << dm.tblKunden.recordCount() << Qt::endl;

    // From the first character to longer words; each run types the last one.
    for (const QString &text :
         {QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("mü"), QStringLiteral("er"), QStringLiteral("mül"),
          QStringLiteral("str"), QStringLiteral("müll"), QStringLiteral("schmi"), QStringLiteral("straße"),
          QStringLiteral("0221"), QStringLiteral("xyzq")}) {
        std::vector<double> ms;
        for (int i = 0; i < times; ++i)
            ms.push_back(keystroke(screen, text));
        std::sort(ms.begin(), ms.end());
        out << qSetFieldWidth(40) << Qt::left
            << QStringLiteral("keystroke to \"%1\" (%2 characters)").arg(text).arg(text.size()) << qSetFieldWidth(0)
            << QStringLiteral("median %1 ms   max %2 ms   rows %3")
                   .arg(ms[ms.size() / 2], 8, 'f', 2)
                   .arg(ms.back(), 8, 'f', 2)
                   .arg(dm.tblKunden.recordCount())
            << Qt::endl;
    }
    return 0;
}
