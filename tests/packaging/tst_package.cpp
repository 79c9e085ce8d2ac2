#include "BelvaroVersion.h"
#include "InstallLayout.h"
#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "app/HelpManual.h"
#include "datastore/Tdm.h"
#include "demodata/DemoData.h"
#include "printing/CompanyData.h"
#include "support/AppLocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString AppId = QStringLiteral(BELVARO_APP_ID);

struct Result
{
    int code = -1;
    QString out;
    QString err;
    QString text() const { return out + err; }
};

// Runs a program to its end; code -1 when it could not start, crashed or took longer than a minute.
Result run(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Result result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.err = program + u": "_s + process.errorString();
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        result.code = process.exitCode();
    return result;
}

// The environment of the installed program started from a desktop without a screen.
QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return environment;
}

QByteArray checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// One line of a dependency field: the package names it accepts, each with its version condition.
struct Alternative
{
    QString package;
    QString relation; // ">=", "=", ...; empty: any version
    QString version;
};

QList<QList<Alternative>> parseDependencies(const QString &field)
{
    static const QRegularExpression one(
        uR"(^\s*([a-z0-9][a-z0-9+.-]*)(?::\w+)?\s*(?:\(\s*([<>=]+)\s*([^)\s]+)\s*\))?\s*$)"_s);
    QList<QList<Alternative>> groups;
    for (const QString &group : field.split(u',', Qt::SkipEmptyParts)) {
        QList<Alternative> alternatives;
        for (const QString &part : group.split(u'|')) {
            const QRegularExpressionMatch match = one.match(part);
            alternatives.append(match.hasMatch() ? Alternative{match.captured(1), match.captured(2), match.captured(3)}
                                                 : Alternative{part.trimmed(), u"?"_s, QString()});
        }
        groups.append(alternatives);
    }
    return groups;
}

// Whether the package is installed here in a version that meets the condition.
bool installedHere(const Alternative &dependency)
{
    const Result installed = run(u"dpkg-query"_s, {u"-W"_s, u"-f=${Status}|${Version}"_s, dependency.package});
    const QStringList statusAndVersion = installed.out.split(u'|');
    if (installed.code != 0 || statusAndVersion.size() != 2 || !statusAndVersion[0].endsWith(u" installed"_s))
        return false;
    if (dependency.relation.isEmpty())
        return true;
    const QString relation = dependency.relation == u">="_s   ? u"ge"_s
                             : dependency.relation == u"<="_s ? u"le"_s
                             : dependency.relation == u"="_s  ? u"eq"_s
                             : dependency.relation == u">>"_s ? u"gt"_s
                             : dependency.relation == u"<<"_s ? u"lt"_s
                                                              : QString();
    return !relation.isEmpty() &&
           run(u"dpkg"_s, {u"--compare-versions"_s, statusAndVersion[1], relation, dependency.version}).code == 0;
}

// The "key=value" lines of a menu entry's main group.
QHash<QString, QString> desktopEntry(const QString &path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inMainGroup = line == u"[Desktop Entry]"_s;
        else if (inMainGroup && line.contains(u'=') && !line.startsWith(u'#'))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

} // namespace

// The Debian package as a user gets it: built by CPack from this build, read with dpkg-deb, unpacked into
// a scratch root and started from there on the offscreen platform.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void controlFields();
    void dependencies_data();
    void dependencies();
    void dependenciesAreInstallableHere();
    void fileList();
    void iconsHaveTheirSizes();
    void menuEntryAndDescriptionValidate();

    void findsItsFilesInTheInstalledTree();
    void startsWithAnEmptyDatabaseInTheUsersDataFolder();
    void exportTakesTheDatabaseOverFromTheShareFolder();

private:
    // Unpacks the package into `folder` (the root of the installed tree).
    bool unpack(const QString &folder);

    QTemporaryDir m_work;
    QString m_package;
    QString m_root;
    QString m_depends;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_work.isValid());
    for (const QString &tool :
         {u"dpkg-deb"_s, u"dpkg-shlibdeps"_s, u"file"_s, u"desktop-file-validate"_s, u"appstreamcli"_s})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(tool + u" fehlt: scripts/install-deps.sh installiert es"_s));

    const Result cpack = run(QStringLiteral(BELVARO_CPACK_COMMAND),
                             {u"-G"_s, u"DEB"_s, u"--config"_s, QStringLiteral(BELVARO_BUILD_DIR "/CPackConfig.cmake"),
                              u"-B"_s, m_work.path()});
    QVERIFY2(cpack.code == 0, qPrintable(cpack.text()));
    const QStringList packages = QDir(m_work.path()).entryList({u"*.deb"_s}, QDir::Files);
    QCOMPARE(packages.size(), 1);
    m_package = m_work.filePath(packages.constFirst());

    const Result depends = run(u"dpkg-deb"_s, {u"--field"_s, m_package, u"Depends"_s});
    QCOMPARE(depends.code, 0);
    m_depends = depends.out.simplified();

    m_root = m_work.filePath(u"root"_s);
    QVERIFY(unpack(m_root));
}

bool TestPackage::unpack(const QString &folder)
{
    const Result unpacked = run(u"dpkg-deb"_s, {u"--extract"_s, m_package, folder});
    if (unpacked.code != 0)
        qWarning("%s", qPrintable(unpacked.text()));
    return unpacked.code == 0;
}

void TestPackage::controlFields()
{
    const Result architecture = run(u"dpkg"_s, {u"--print-architecture"_s});
    QCOMPARE(architecture.code, 0);
    const QString version = QStringLiteral(BELVARO_VERSION_STRING);
    // The name apt and the README expect: belvaro_VERSION_ARCH.deb.
    QCOMPARE(QFileInfo(m_package).fileName(), u"belvaro_%1_%2.deb"_s.arg(version, architecture.out.trimmed()));

    const Result fields = run(u"dpkg-deb"_s, {u"--field"_s, m_package, u"Package"_s, u"Version"_s, u"Architecture"_s,
                                              u"Maintainer"_s, u"Description"_s});
    QCOMPARE(fields.code, 0);
    QVERIFY2(fields.out.contains(u"Package: belvaro\n"_s), qPrintable(fields.out));
    QVERIFY2(fields.out.contains(u"Version: "_s + version + u'\n'), qPrintable(fields.out));
    QVERIFY2(fields.out.contains(u"Architecture: "_s + architecture.out), qPrintable(fields.out));
    QVERIFY2(fields.out.contains(u"Maintainer: Korvent-Software <"_s), qPrintable(fields.out));
    QVERIFY2(fields.out.contains(u"Description: Auftragsbearbeitung für kleine Betriebe\n Belvaro führt"_s),
             qPrintable(fields.out));
}

void TestPackage::dependencies_data()
{
    QTest::addColumn<QString>("package");

    // Found in the program by dpkg-shlibdeps.
    QTest::addRow("Qt Widgets") << u"libqt6widgets6"_s;
    QTest::addRow("Qt Print Support") << u"libqt6printsupport6"_s;
    QTest::addRow("Qt Network") << u"libqt6network6"_s;
    QTest::addRow("Qt SQL") << u"libqt6sql6"_s;
    QTest::addRow("SQLite, for the search functions") << u"libsqlite3-0"_s;
    QTest::addRow("PDF container of electronic invoices") << u"libqpdf29"_s;
    QTest::addRow("payment code of the invoices") << u"libqrencode4"_s;
    // Loaded or used without being linked: named by the package itself.
    QTest::addRow("SQLite driver of Qt SQL") << u"libqt6sql6-sqlite"_s;
    QTest::addRow("German texts of Qt's dialogs") << u"qt6-translations-l10n"_s;
    QTest::addRow("font of the default templates") << u"fonts-dejavu-core"_s;
}

void TestPackage::dependencies()
{
    QFETCH(QString, package);
    QStringList names;
    for (const QList<Alternative> &group : parseDependencies(m_depends)) {
        for (const Alternative &alternative : group)
            names.append(alternative.package);
    }
    QVERIFY2(names.contains(package), qPrintable(m_depends));
}

void TestPackage::dependenciesAreInstallableHere()
{
    // Every dependency names a package of this system in a version it has, so apt can install the
    // package here: no misspelt name, no version newer than the distribution's.
    const QList<QList<Alternative>> groups = parseDependencies(m_depends);
    QVERIFY(groups.size() >= 8);
    for (const QList<Alternative> &group : groups) {
        QStringList tried;
        bool met = false;
        for (const Alternative &alternative : group) {
            tried.append(alternative.package + u' ' + alternative.relation + u' ' + alternative.version);
            met = met || installedHere(alternative);
        }
        QVERIFY2(met, qPrintable(u"nicht erfüllt: "_s + tried.join(u" | "_s)));
    }
}

void TestPackage::fileList()
{
    const Result listing = run(u"dpkg-deb"_s, {u"--contents"_s, m_package});
    QCOMPARE(listing.code, 0);
    QStringList files;
    for (const QString &line : listing.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(fields.size() >= 6, qPrintable(line));
        QCOMPARE(fields.at(1), u"root/root"_s);
        if (fields.at(0).startsWith(u'd'))
            continue;
        const QString path = fields.last();
        const QString mode = path == u"./usr/bin/belvaro"_s ? u"-rwxr-xr-x"_s : u"-rw-r--r--"_s;
        QVERIFY2(fields.at(0) == mode, qPrintable(line));
        files.append(path.mid(2));
    }
    files.sort();

    QStringList expected{u"usr/bin/belvaro"_s, u"usr/share/belvaro/Belvaro.ini"_s,
                         u"usr/share/applications/%1.desktop"_s.arg(AppId),
                         u"usr/share/metainfo/%1.metainfo.xml"_s.arg(AppId),
                         u"usr/share/icons/hicolor/scalable/apps/%1.svg"_s.arg(AppId)};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected.append(u"usr/share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(AppId));
    // The whole manual, as it lies in the sources.
    const QDir manual(QStringLiteral(BELVARO_HELP_SOURCE_DIR));
    for (const QString &page : manual.entryList({u"*.html"_s, u"*.css"_s}, QDir::Files))
        expected.append(u"usr/share/doc/belvaro/"_s + page);
    expected.sort();
    QCOMPARE(files, expected);

    // The program is stripped: what users download holds no debugging data.
    const Result sections = run(u"objdump"_s, {u"--section-headers"_s, m_root + u"/usr/bin/belvaro"_s});
    QCOMPARE(sections.code, 0);
    QVERIFY2(!sections.out.contains(u".debug_info"_s), "usr/bin/belvaro enthält Debug-Informationen");
}

void TestPackage::iconsHaveTheirSizes()
{
    const QString icons = m_root + u"/usr/share/icons/hicolor/"_s;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImageReader picture(icons + u"%1x%1/apps/%2.png"_s.arg(size).arg(AppId));
        QCOMPARE(picture.format(), QByteArray("png"));
        QCOMPARE(picture.size(), QSize(size, size));
    }
    QFile svg(icons + u"scalable/apps/%1.svg"_s.arg(AppId));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));
}

void TestPackage::menuEntryAndDescriptionValidate()
{
    const QString desktopFile = m_root + u"/usr/share/applications/%1.desktop"_s.arg(AppId);
    const Result desktop = run(u"desktop-file-validate"_s, {desktopFile});
    QVERIFY2(desktop.code == 0 && desktop.text().isEmpty(), qPrintable(desktop.text()));
    const QHash<QString, QString> entry = desktopEntry(desktopFile);
    QCOMPARE(entry.value(u"Name"_s), u"Belvaro"_s);
    QCOMPARE(entry.value(u"GenericName"_s), u"Auftragsbearbeitung"_s);
    QCOMPARE(entry.value(u"Categories"_s), u"Office;Finance;"_s);
    QCOMPARE(entry.value(u"Icon"_s), AppId);
    // The menu starts the installed program by the name the shell finds in /usr/bin.
    QCOMPARE(entry.value(u"Exec"_s), u"belvaro"_s);
    // The window of the running program names this entry (Wayland app id, X11 window class).
    QCOMPARE(entry.value(u"StartupWMClass"_s), u"Belvaro"_s);

    // The description, with the menu entry it launches looked up in the tree. The validator does not know
    // the reserved domain ".example" of the id among the top-level domains; every other finding fails.
    const Result metainfo = run(u"appstreamcli"_s, {u"validate-tree"_s, u"--no-net"_s, u"--strict"_s,
                                                    u"--override=cid-maybe-not-rdns=pedantic"_s, m_root});
    QVERIFY2(metainfo.code == 0, qPrintable(metainfo.text()));
}

void TestPackage::findsItsFilesInTheInstalledTree()
{
    TestSandbox sandbox;
    ScriptedDialogScope dialogs;
    SetLocationOverridesForTesting(m_root + u"/usr/bin/"_s, QString());
    const QString share = GetShareDir();
    const bool installed = IsInstalledProgram();
    const QString manual = HelpManualPath();
    ClearLocationOverridesForTesting();

    QCOMPARE(share, m_root + u"/usr/share/belvaro/"_s);
    QVERIFY(installed);
    QVERIFY(QFileInfo(share + u"Belvaro.ini"_s).isFile());
    QCOMPARE(manual, m_root + u"/usr/share/doc/belvaro/index.html"_s);
}

void TestPackage::startsWithAnEmptyDatabaseInTheUsersDataFolder()
{
    TestSandbox sandbox;
    QProcessEnvironment environment = offscreen();
    environment.remove(u"BELVARO_DATA_DIR"_s); // the data folder of the user, as after an installation

    // --help runs the whole start of the application object: Qt's own texts come in German.
    const QString program = m_root + u"/usr/bin/belvaro"_s;
    const Result help = run(program, {u"--help"_s}, environment);
    QVERIFY2(help.code == 0, qPrintable(help.text()));
    QVERIFY2(help.out.contains(u"Belvaro Auftragsbearbeitung"_s), qPrintable(help.out));
    QVERIFY2(help.out.contains(u"Zeigt Hilfe zu den Kommandozeilenoptionen an."_s), qPrintable(help.out));

    // The first start: the main window on a new, empty database in ~/.local/share.
    const QString picture = sandbox.path() + u"/fenster.png"_s;
    const Result started = run(program, {u"--screenshot"_s, picture}, environment);
    QVERIFY2(started.code == 0, qPrintable(started.text()));
    QCOMPARE(QImageReader(picture).size(), QSize(1366, 768));
    const QString database = sandbox.path() + u"/home/.local/share/Korvent-Software/belvaro/Belvaro.db"_s;
    QVERIFY2(QFileInfo(database).isFile(), qPrintable(database));
    // The installed tree stays as the package put it.
    QVERIFY(!QFileInfo::exists(m_root + u"/usr/bin/Belvaro.db"_s));
    QVERIFY(!QFileInfo::exists(m_root + u"/usr/share/belvaro/Belvaro.db"_s));
}

void TestPackage::exportTakesTheDatabaseOverFromTheShareFolder()
{
    TestSandbox sandbox;
    const QString root = sandbox.folder(u"root"_s);
    QVERIFY(unpack(root));

    // A demo database where an administrator leaves one for every user to take over.
    QString number;
    {
        ScriptedDialogScope dialogs;
        SetLocationOverridesForTesting(sandbox.folder(u"werkstatt"_s) + u'/', QString());
        Tdm dm(false);
        QCOMPARE(dm.DataModuleCreate(), Tdm::CreateResult::Opened);
        FillDemoData(dm.db);
        CompanyData::save(dm.db, CompanyData::demo());
        number = dm.db
                     .scalar(u"SELECT Vorgangsnummer FROM tblVorgang WHERE VorgangsIDVorgangsart = 4 "
                             "ORDER BY IDVorgang LIMIT 1"_s)
                     .toString();
        ClearLocationOverridesForTesting();
    }
    QVERIFY(!number.isEmpty());
    const QString shared = root + u"/usr/share/belvaro/Belvaro.db"_s;
    QVERIFY(QFile::rename(sandbox.dataDir() + u"/Belvaro.db"_s, shared));
    QVERIFY(QDir(sandbox.dataDir()).removeRecursively());
    const QByteArray sharedSum = checksum(shared);
    // The switch for a program in a folder of its own means nothing to an installed one: /usr/bin is no
    // place for a database.
    QFile ini(root + u"/usr/share/belvaro/Belvaro.ini"_s);
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Einstellungen]\nUseAllwaysAppDir=1\n");
    ini.close();

    const QString pdf = sandbox.path() + u"/rechnung.pdf"_s;
    QProcessEnvironment environment = offscreen();
    environment.remove(u"QT_QPA_PLATFORM"_s); // the job chooses the offscreen platform itself
    const Result exported = run(root + u"/usr/bin/belvaro"_s, {u"--export-pdf"_s, number, pdf}, environment);
    QVERIFY2(exported.code == 0, qPrintable(exported.text()));
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(5) == "%PDF-");

    QVERIFY(QFileInfo(sandbox.dataDir() + u"/Belvaro.db"_s).isFile());
    QVERIFY(QFileInfo(sandbox.dataDir() + u"/Rechnung.html"_s).isFile());
    QCOMPARE(checksum(shared), sharedSum);
    QCOMPARE(QDir(root + u"/usr/bin"_s).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{u"belvaro"_s});
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
