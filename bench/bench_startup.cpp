// Times the program's start on a data folder, from outside, as a user meets it:
//   bench_startup <folder holding Belvaro.db> [runs] [--no-cold]
//
// Every run is a new process of this executable that runs the program's own
// start-up (splash, data store, main window with its seven screens, database and
// cursors opened, window shown) on the offscreen platform, as a new user: with
// an empty settings folder. The time is taken from just before the process is
// started to the moment it reports the first paint of the documents list with
// its rows; the peak resident memory is the kernel's figure for the finished
// process (mapped file pages that were touched count as well).
//
// Beside it runs the floor of the machine: a process of the same executable
// that shows and paints an empty main window and does nothing else. Program and
// floor alternate, so a drift of the machine's speed meets both alike.
//
// Three series: a warm start (the file in the system's file cache), a cold
// start (the file cache dropped before every run: as root through
// /proc/sys/vm/drop_caches, otherwise only the database file's pages are
// dropped, which the output says) and the start followed by browsing the
// documents list: Ctrl+End to the last row, a title click on three columns, the
// search "mül" typed key by key, cleared, and "m" typed; each step painted.
// Prints medians, with the fastest and the slowest run.

#include "app/BelvaroApplication.h"
#include "app/StartupSequence.h"
#include "app/unitMain.h"
#include "documents/unitFrameVorgang.h"
#include "support/DialogService.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const QString ChildFloor = QStringLiteral("--child-floor");
const QString ChildStart = QStringLiteral("--child-start");
const QString ChildBrowse = QStringLiteral("--child-browse");

// ---- the child: the program, or the floor --------------------------------

// Nothing waits for a click: messages go to standard error.
class ConsoleDialogs : public DialogService
{
public:
    void showInfo(const QString &text, const QString &) override { report(text); }
    int ask(const QString &text, const QString &, int) override
    {
        report(text);
        return AnswerNo;
    }
    void showMessage(const QString &text) override { report(text); }
    void showError(const QString &text) override { report(text); }
    bool openUrl(const QUrl &) override { return false; }

private:
    static void report(const QString &text) { QTextStream(stderr) << text << Qt::endl; }
};

// Tells the parent through standard output, unbuffered, that something happened.
void tell(const QByteArray &line)
{
    const QByteArray text = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

// Calls done once, after the first paint of the watched widget in which ready() holds.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *watched, std::function<bool()> ready, std::function<void()> done)
        : m_ready(std::move(ready))
        , m_done(std::move(done))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && m_ready()) {
            m_seen = true;
            watched->removeEventFilter(this);
            // After the paint itself: the event is handled once this returns.
            QTimer::singleShot(0, this, [this] { m_done(); });
        }
        return false;
    }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_done;
    bool m_seen = false;
};

void press(QWidget *target, int key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

// What a user does in the first minute: the end of the list, three sorts, two searches.
void browse(TfrmMain &window)
{
    TframeVorgang *screen = window.frameVorgang();
    auto *grid = screen->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));
    QLineEdit *search = screen->searchEdit();
    const auto paint = [&window] {
        window.repaint();
        QApplication::processEvents();
    };
    grid->setFocus();
    press(grid, Qt::Key_End, {}, Qt::ControlModifier);
    paint();
    for (const QString &field :
         {QStringLiteral("Vorgangsdatum"), QStringLiteral("VorgangsKdFirma"), QStringLiteral("VorgangsBrutto")}) {
        int column = 0;
        while (column < grid->columns().size() && grid->columns().at(column).field != field)
            ++column;
        emit grid->horizontalHeader()->sectionClicked(column);
        paint();
    }
    for (const QString &text : {QStringLiteral("mül"), QStringLiteral("m")}) {
        search->clear();
        paint();
        for (const QChar ch : text) {
            press(search, 0, QString(ch));
            paint();
        }
    }
}

int runChild(int argc, char *argv[], const QString &mode)
{
    if (mode == ChildFloor) {
        QApplication app(argc, argv);
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Belvaro"));
        FirstPaint probe(
            &window, [] { return true; },
            [] {
                tell("painted");
                QCoreApplication::exit(0);
            });
        window.showMaximized();
        return app.exec();
    }

    BelvaroApplication app(argc, argv);
    ConsoleDialogs dialogs;
    setDialogService(&dialogs);
    StartupSequence startup;
    if (!startup.run(StartupSequence::Options{}))
        return 1;
    TfrmMain &window = startup.mainWindow();
    auto *grid = window.frameVorgang()->findChild<DbGrid *>(QStringLiteral("dbgridVorgang"));
    const bool thenBrowse = mode == ChildBrowse;
    FirstPaint probe(
        grid->viewport(), [grid] { return grid->model()->rowCount() > 0; },
        [&window, grid, thenBrowse] {
            tell("painted " + QByteArray::number(grid->model()->rowCount()));
            if (thenBrowse) {
                QElapsedTimer timer;
                timer.start();
                browse(window);
                tell("browsed " + QByteArray::number(timer.nsecsElapsed() / 1e6, 'f', 1));
            }
            QCoreApplication::exit(0);
        });
    const int result = app.exec();
    setDialogService(nullptr);
    return result;
}

// ---- the parent: starts, times and measures the children ------------------

QTextStream out(stdout);

struct Run
{
    bool ok = false;
    double paintedMs = 0; // process start to the first paint
    double peakMb = 0;    // peak resident memory of the process
    QByteArray output;    // what the child said
};

// Starts this executable as a child in the given mode and waits for it.
Run runOnce(const QString &mode, const QString &dataDir, const QString &configDir)
{
    Run run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return run;
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray modeArg = mode.toUtf8();
    char *args[] = {const_cast<char *>(self.constData()), const_cast<char *>(modeArg.constData()), nullptr};

    // The environment of this process, with the data folder, an empty settings
    // folder (a new user) and the offscreen platform.
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("BELVARO_DATA_DIR=") && !entry.startsWith("XDG_CONFIG_HOME=") &&
            !entry.startsWith("QT_QPA_PLATFORM="))
            env.push_back(entry);
    }
    env.push_back("BELVARO_DATA_DIR=" + QFile::encodeName(dataDir));
    env.push_back("XDG_CONFIG_HOME=" + QFile::encodeName(configDir));
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> envp;
    for (QByteArray &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.constData(), &actions, nullptr, args, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return run;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        run.output.append(buffer, n);
        if (run.paintedMs == 0 && run.output.contains("painted"))
            run.paintedMs = timer.nsecsElapsed() / 1e6;
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.peakMb = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.paintedMs > 0;
    return run;
}

// Drops the system's file cache (root only); else only the pages of the database file.
QString dropFileCache(const QString &dataDir)
{
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY);
    if (fd >= 0) {
        const bool done = ::write(fd, "1", 1) == 1;
        ::close(fd);
        if (done)
            return QStringLiteral("the whole file cache dropped before each run (/proc/sys/vm/drop_caches)");
    }
    for (const QString &name :
         {QStringLiteral("Belvaro.db"), QStringLiteral("Belvaro.db-wal"), QStringLiteral("Belvaro.db-shm")}) {
        const int file = ::open(QFile::encodeName(dataDir + u'/' + name).constData(), O_RDONLY);
        if (file >= 0) {
            ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
            ::close(file);
        }
    }
    return QStringLiteral("not root: only the database file's pages dropped before each run (posix_fadvise); "
                          "the program's libraries stay cached");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void print(const QString &what, const std::vector<double> &values, const QString &unit)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    out << qSetFieldWidth(44) << Qt::left << what << qSetFieldWidth(0)
        << QStringLiteral("median %1 %4   min %2   max %3")
               .arg(median(values), 8, 'f', 1)
               .arg(*lo, 7, 'f', 1)
               .arg(*hi, 7, 'f', 1)
               .arg(unit)
        << Qt::endl;
}

// Runs floor and program alternately; prints the times and peaks of both.
bool series(const QString &title, const QString &programMode, int runs, const QString &dataDir,
            const QString &configDir, const std::function<void()> &beforeEach)
{
    std::vector<double> floorMs, floorMb, programMs, programMb, browseMs;
    for (int i = 0; i < runs; ++i) {
        for (const QString &mode : {ChildFloor, programMode}) {
            if (beforeEach)
                beforeEach();
            const Run run = runOnce(mode, dataDir, configDir);
            if (!run.ok) {
                QTextStream(stderr) << "the run " << mode << " failed:\n" << run.output << Qt::endl;
                return false;
            }
            (mode == ChildFloor ? floorMs : programMs).push_back(run.paintedMs);
            (mode == ChildFloor ? floorMb : programMb).push_back(run.peakMb);
            const qsizetype browsed = run.output.indexOf("browsed ");
            if (browsed >= 0)
                browseMs.push_back(run.output.mid(browsed + 8).trimmed().toDouble());
        }
    }
    out << title << Qt::endl;
    print(QStringLiteral("  floor: empty window painted"), floorMs, QStringLiteral("ms"));
    print(QStringLiteral("  program: documents list painted"), programMs, QStringLiteral("ms"));
    if (!browseMs.empty())
        print(QStringLiteral("  browsing after the start"), browseMs, QStringLiteral("ms"));
    print(QStringLiteral("  floor: peak resident memory"), floorMb, QStringLiteral("MB"));
    print(QStringLiteral("  program: peak resident memory"), programMb, QStringLiteral("MB"));
    return true;
}

int runParent(const QStringList &args)
{
    const QStringList positional = args.filter(QRegularExpression(QStringLiteral("^[^-]")));
    if (positional.size() < 2 || !QFileInfo::exists(positional.at(1) + QStringLiteral("/Belvaro.db"))) {
        QTextStream(stderr) << "usage: bench_startup <folder with Belvaro.db> [runs] [--no-cold]\n";
        return 2;
    }
    const QString dataDir = QDir(positional.at(1)).absolutePath();
    const int runs = positional.size() > 2 ? positional.at(2).toInt() : 11;
    QTemporaryDir config;
    // One start that is not counted: the version stamp, the journal and the file cache settle.
    runOnce(ChildStart, dataDir, config.path());

    if (!series(QStringLiteral("warm start (%1 runs)").arg(runs), ChildStart, runs, dataDir, config.path(), {}))
        return 1;
    if (!series(QStringLiteral("warm start and browsing (%1 runs)").arg(runs), ChildBrowse, runs, dataDir,
                config.path(), {}))
        return 1;
    if (!args.contains(QStringLiteral("--no-cold"))) {
        QString how;
        const int coldRuns = std::max(3, runs / 2);
        if (!series(QStringLiteral("cold start (%1 runs)").arg(coldRuns), ChildStart, coldRuns, dataDir, config.path(),
                    [&] { how = dropFileCache(dataDir); }))
            return 1;
        out << "  cold: " << how << Qt::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == ChildFloor || mode == ChildStart || mode == ChildBrowse)
        return runChild(argc, argv, mode);
    QCoreApplication app(argc, argv);
    return runParent(app.arguments());
}
