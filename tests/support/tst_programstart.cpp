/*
 * Starts real programs through /bin/sh scripts to check the program-start helpers. ShellRunWait
 * returns the exit code or -1, while ShellRun and RunProgram without waiting return a start code.
 * Files and addresses that are not programs go to the dialog service's openUrl. Each test gets a
 * fresh sandbox with a working folder and a scripted dialog scope, whose list of opened URLs shows
 * what was handed to the desktop. The whole test case is skipped when no sh is found.
 */
#include "support/ProgramStart.h"

#include "ScriptedDialogService.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void waitReturnsExitCode_data();
    void waitReturnsExitCode();
    void argumentsReachTheProgramUnchanged();
    void programNamedRelativeToFolder();
    void startFailures_data();
    void startFailures();
    void programStartedWithoutWaiting();
    void documentsAndAddressesGoToTheDesktop_data();
    void documentsAndAddressesGoToTheDesktop();
    void nothingToOpen_data();
    void nothingToOpen();
    void desktopWithoutProgramForTheFile();

private:
    QString writeScript(const QString &name, const QByteArray &body);

    QString m_shell;
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ScriptedDialogScope> m_dialogs;
    QString m_folder;
};

void TestProgramStart::initTestCase()
{
    // Resolved through PATH once; every test that runs a shell uses this path.
    m_shell = QStandardPaths::findExecutable(u"sh"_s);
    if (m_shell.isEmpty())
        QSKIP("These tests start programs through /bin/sh scripts");
}

void TestProgramStart::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_sandbox->isValid());
    // Installed per test, so the list of opened URLs starts empty each time.
    m_dialogs = std::make_unique<ScriptedDialogScope>();
    m_folder = m_sandbox->folder(u"arbeit"_s);
}

void TestProgramStart::cleanup()
{
    m_dialogs.reset();
    m_sandbox.reset();
}

QString TestProgramStart::writeScript(const QString &name, const QByteArray &body)
{
    // Placed in the working folder so tests can name the script relative to that folder.
    const QString path = m_sandbox->writeFile(u"arbeit/"_s + name, "#!/bin/sh\n" + body + "\n");
    // The owner execute permission lets the system run the script through its #! line.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

void TestProgramStart::waitReturnsExitCode_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("expected");
    QTest::addRow("success") << u"exit 0"_s << 0;
    QTest::addRow("error code") << u"exit 3"_s << 3;
    // The shell kills itself, so there is no exit code and both calls return -1.
    QTest::addRow("killed by a signal") << u"kill -9 $$"_s << -1;
}

void TestProgramStart::waitReturnsExitCode()
{
    QFETCH(QString, script);
    QFETCH(int, expected);
    QCOMPARE(ShellRunWait(m_shell, {u"-c"_s, script}, m_folder, ShowNormal), expected);
    // With wait set, RunProgram returns the same exit code as ShellRunWait; its argument order
    // differs, with the folder before the arguments.
    QCOMPARE(RunProgram(m_shell, m_folder, {u"-c"_s, script}, true, ShowNormal), expected);
}

void TestProgramStart::argumentsReachTheProgramUnchanged()
{
    const QStringList tricky{u"zwei Wörter"_s, u"a;b"_s, u"$(touch eingeschleust)"_s, u"*"_s, u"\"q\""_s};
    // With sh -c, the word after the script becomes $0 and the tricky arguments become $1 onwards;
    // printf writes each one on its own line.
    QStringList arguments{u"-c"_s, u"printf '%s\\n' \"$@\" > argumente.txt"_s, u"sh"_s};
    arguments += tricky;

    QCOMPARE(ShellRunWait(m_shell, arguments, m_folder, ShowHidden), 0);
    // The working folder is the given one, and no shell interpreted the arguments.
    QCOMPARE(QString::fromUtf8(contentOf(m_folder + u"/argumente.txt"_s)), tricky.join(u'\n') + u'\n');
    // Had a shell expanded the arguments, the command substitution would have created this file.
    QVERIFY(!QFileInfo::exists(m_folder + u"/eingeschleust"_s));
}

void TestProgramStart::programNamedRelativeToFolder()
{
    writeScript(u"pruefen.sh"_s, "exit 5");
    // A bare name is found in the given working folder.
    QCOMPARE(ShellRunWait(u"pruefen.sh"_s, {}, m_folder, ShowNormal), 5);
}

void TestProgramStart::startFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("shellRunResult");

    // Columns are the program name, a working folder under the sandbox, and the code that ShellRun
    // and RunProgram without waiting must return.
    QTest::addRow("missing program") << u"fehlt.sh"_s << u"arbeit"_s << int(ShellRunFileNotFound);
    QTest::addRow("empty name") << QString() << u"arbeit"_s << int(ShellRunFileNotFound);
    QTest::addRow("missing working folder") << u"sh"_s << u"gibt-es-nicht"_s << int(ShellRunPathNotFound);
    // An undefined %VAR% is left as it is, so the name points nowhere.
    QTest::addRow("unknown variable stays in the name")
        << u"%BELVARO_GIBT_ES_NICHT%/x.sh"_s << u"arbeit"_s << int(ShellRunFileNotFound);
}

void TestProgramStart::startFailures()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(int, shellRunResult);
    const QString workingFolder = m_sandbox->path() + u'/' + folder;
    // ShellRunWait reports every start failure as -1.
    QCOMPARE(ShellRunWait(file, {}, workingFolder, ShowNormal), -1);
    QCOMPARE(ShellRun(file, {}, workingFolder, ShowNormal), shellRunResult);
    QCOMPARE(RunProgram(file, workingFolder, {}, false, ShowNormal), shellRunResult);
    // A failed start is not handed to the desktop as a URL.
    QVERIFY((*m_dialogs)->openedUrls().isEmpty());
}

void TestProgramStart::programStartedWithoutWaiting()
{
    const QString script = writeScript(u"marke.sh"_s, "printf '%s' \"$1\" > marke.txt");
    // ShellRun returns before the script ends; any result above 32 is accepted here as a start.
    QVERIFY(ShellRun(script, {u"gestartet"_s}, m_folder, ShowNormal) > 32);
    // Waits up to 20 seconds for the script to write its marker.
    QTRY_COMPARE_WITH_TIMEOUT(contentOf(m_folder + u"/marke.txt"_s), QByteArray("gestartet"), 20000);

    // Without waiting, a successful start gives 0 from RunProgram.
    QCOMPARE(RunProgram(script, m_folder, {u"wieder"_s}, false, ShowNormal), 0);
    QTRY_COMPARE_WITH_TIMEOUT(contentOf(m_folder + u"/marke.txt"_s), QByteArray("wieder"), 20000);
    QVERIFY((*m_dialogs)->openedUrls().isEmpty());
}

void TestProgramStart::documentsAndAddressesGoToTheDesktop_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expectedUrl");

    // The @ stands for the working folder and is replaced both in the file and in the expected
    // URL.
    QTest::addRow("help file by full path") << u"@/belvaro.html"_s << u"file://@/belvaro.html"_s;
    // A bare document name is resolved against the working folder.
    QTest::addRow("help file relative to the folder") << u"belvaro.html"_s << u"file://@/belvaro.html"_s;
    // The environment variable is set to the working folder below, so the %...% part expands to
    // it.
    QTest::addRow("environment variable in the name")
        << u"%BELVARO_HILFE%/belvaro.html"_s << u"file://@/belvaro.html"_s;
    QTest::addRow("folder") << u"@"_s << u"file://@"_s;
    QTest::addRow("download address") << u"http://127.0.0.1:9/setup.exe"_s << u"http://127.0.0.1:9/setup.exe"_s;
    QTest::addRow("mail address") << u"mailto:info@example.org"_s << u"mailto:info@example.org"_s;
}

void TestProgramStart::documentsAndAddressesGoToTheDesktop()
{
    QFETCH(QString, file);
    QFETCH(QString, expectedUrl);
    QVERIFY(!m_sandbox->writeFile(u"arbeit/belvaro.html"_s, "<html/>").isEmpty());
    qputenv("BELVARO_HILFE", QFile::encodeName(m_folder));
    file.replace(u'@', m_folder);
    const QUrl expected(expectedUrl.replace(u'@', m_folder));

    // Each of the three calls hands the same URL to the scripted openUrl, so three identical
    // entries are expected at the end.
    QVERIFY(ShellRun(file, {}, m_folder, ShowNormal) > 32);
    QCOMPARE(RunProgram(file, m_folder, {}, false, ShowNormal), 0);
    // Opening through the desktop counts as success for the waiting call too, which gives 0.
    QCOMPARE(ShellRunWait(file, {}, m_folder, ShowNormal), 0);
    // Cleared so that later rows and tests do not see the variable.
    qunsetenv("BELVARO_HILFE");
    QCOMPARE((*m_dialogs)->openedUrls(), QList<QUrl>({expected, expected, expected}));
}

void TestProgramStart::nothingToOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("scheme that could start anything") << u"javascript:alert(1)"_s;
    QTest::addRow("custom handler") << u"ms-settings:privacy"_s;
}

void TestProgramStart::nothingToOpen()
{
    QFETCH(QString, file);
    // These schemes are refused with ShellRunNoAssociation and never reach openUrl.
    QCOMPARE(ShellRun(file, {}, m_folder, ShowNormal), int(ShellRunNoAssociation));
    QCOMPARE(ShellRunWait(file, {}, m_folder, ShowNormal), -1);
    QVERIFY((*m_dialogs)->openedUrls().isEmpty());
}

void TestProgramStart::desktopWithoutProgramForTheFile()
{
    const QString document = m_sandbox->writeFile(u"arbeit/Liste.xyz"_s, "x");
    (*m_dialogs)->setOpenUrlSucceeds(false);
    // When openUrl fails, ShellRun reports no association; an empty working folder is accepted
    // together with a full document path.
    QCOMPARE(ShellRun(document, {}, QString(), ShowNormal), int(ShellRunNoAssociation));
    QCOMPARE(RunProgram(document, QString(), {}, false, ShowNormal), int(ShellRunNoAssociation));
    QCOMPARE(ShellRunWait(document, {}, QString(), ShowNormal), -1);
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
