/*
 * Checks the HTML help manual and how the program opens it. allLinksResolve walks a manual folder
 * breadth-first from index.html, parsing every page as XML. Every href and src must point to an
 * existing file inside the folder, every fragment must name an id on its target page, and every
 * .html and .css file must be reached. buildFolderHoldsTheManual compares the source and build
 * folders byte by byte. opensTheManual points the program's location at a sandbox and checks which
 * file OpenHelpManual hands to the scripted dialog service and which message it shows.
 */
#include "app/HelpManual.h"
#include "support/AppLocation.h"

#include "ScriptedDialogService.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QQueue>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// One page of the manual: the anchors it defines and the links it makes.
struct Page
{
    QSet<QString> anchors;
    QStringList links;
    QString error;
};

// Failures to open or parse are recorded in error rather than asserted, so the caller reports them
// with the page's path. Every element's id counts as an anchor, and every href or src counts as a
// link. After a parse error, whatever was read up to that point is kept.
Page readPage(const QString &path)
{
    Page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = file.errorString();
        return page;
    }
    // The pages are written as well-formed XML, so a strict reader finds every tag and attribute.
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.hasAttribute(u"id"_s))
            page.anchors.insert(attributes.value(u"id"_s).toString());
        for (const QString &name : {u"href"_s, u"src"_s}) {
            if (attributes.hasAttribute(name))
                page.links.append(attributes.value(name).toString());
        }
    }
    if (xml.hasError())
        page.error = u"Zeile %1: %2"_s.arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

QString sourceHelpDir()
{
    // The folder is fixed at build time by a macro.
    return QStringLiteral(BELVARO_HELP_SOURCE_DIR);
}

} // namespace

class TestHelpManual : public QObject
{
    Q_OBJECT

private slots:
    void allLinksResolve_data();
    void allLinksResolve();
    void buildFolderHoldsTheManual();
    void opensTheManual_data();
    void opensTheManual();
};

void TestHelpManual::allLinksResolve_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addRow("source") << sourceHelpDir();
    QTest::addRow("beside the program") << QStringLiteral(BELVARO_HELP_BUILD_DIR);
}

void TestHelpManual::allLinksResolve()
{
    QFETCH(QString, folder);
    const QDir root(folder);
    QVERIFY2(root.exists(u"index.html"_s), qPrintable(folder));

    // Walk every page that can be reached from the start page.
    QHash<QString, Page> pages;
    // pending holds pages still to parse. reached holds every resolved target, pages and other
    // files alike, and is used for the unused-file check at the end.
    QQueue<QString> pending{{root.absoluteFilePath(u"index.html"_s)}};
    QSet<QString> reached{pending.head()};
    QList<QPair<QString, QString>> fragments; // (page, "file#anchor")
    while (!pending.isEmpty()) {
        const QString path = pending.dequeue();
        const Page page = readPage(path);
        QVERIFY2(page.error.isEmpty(), qPrintable(path + u": "_s + page.error));
        pages.insert(path, page);
        for (const QString &link : page.links) {
            // StrictMode rejects malformed links. An empty scheme and host rule out links such as
            // "http:", "mailto:" or "//host".
            const QUrl url(link, QUrl::StrictMode);
            QVERIFY2(url.isValid() && url.scheme().isEmpty() && url.host().isEmpty(),
                     qPrintable(path + u": kein Verweis innerhalb des Handbuchs: "_s + link));
            // A link that is only a fragment, such as "#top", targets its own page. Other links
            // are resolved against the page's folder and cleaned, so "bilder/x.png" on
            // /h/index.html becomes /h/bilder/x.png and "../" collapses.
            const QString target =
                url.path().isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absolutePath() + u'/' + url.path());
            // The root prefix with its trailing slash keeps a link from leaving the folder through
            // "..".
            QVERIFY2(target.startsWith(root.absolutePath() + u'/') && QFileInfo(target).isFile(),
                     qPrintable(path + u": Ziel fehlt: "_s + link));
            // Fragments are checked after the walk, because the target page may not have been
            // parsed yet.
            if (url.hasFragment())
                fragments.append({path, target + u'#' + url.fragment()});
            // Only HTML targets are parsed. Images and the style sheet are just marked as reached.
            if (target.endsWith(u".html"_s) && !reached.contains(target)) {
                reached.insert(target);
                pending.enqueue(target);
            }
            reached.insert(target);
        }
    }
    for (const auto &[from, targetAndAnchor] : std::as_const(fragments)) {
        const QString target = targetAndAnchor.section(u'#', 0, 0);
        const QString anchor = targetAndAnchor.section(u'#', 1);
        // A target that was never parsed, such as a style sheet, yields an empty Page, so any
        // fragment on it fails.
        QVERIFY2(pages.value(target).anchors.contains(anchor),
                 qPrintable(from + u": Sprungziel fehlt: "_s + QFileInfo(target).fileName() + u'#' + anchor));
    }

    // Every page and the style sheet belong to the manual; nothing lies there unused.
    const QStringList files = root.entryList({u"*.html"_s, u"*.css"_s}, QDir::Files);
    // The lower bound stops an empty or truncated folder from passing this loop without checking
    // anything.
    QVERIFY(files.size() >= 8);
    for (const QString &file : files)
        QVERIFY2(reached.contains(root.absoluteFilePath(file)), qPrintable(u"nicht verlinkt: "_s + file));
}

void TestHelpManual::buildFolderHoldsTheManual()
{
    // The build puts every page beside the program, unchanged.
    const QDir source(sourceHelpDir());
    const QDir built(QStringLiteral(BELVARO_HELP_BUILD_DIR));
    const QStringList files = source.entryList({u"*.html"_s, u"*.css"_s}, QDir::Files);
    // entryList sorts by name by default, so the two lists compare in the same order.
    QCOMPARE(built.entryList({u"*.html"_s, u"*.css"_s}, QDir::Files), files);
    for (const QString &name : files) {
        QFile a(source.absoluteFilePath(name));
        QFile b(built.absoluteFilePath(name));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
    }
}

void TestHelpManual::opensTheManual_data()
{
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("manual"); // relative to the sandbox; empty: none installed
    QTest::addColumn<bool>("browser");
    QTest::addColumn<QString>("message");

    // appDir is where the program appears to run, relative to the sandbox. In "installed" the
    // manual lies under usr/share/doc rather than beside the program. Where a message is expected,
    // %1 stands for the sandbox root with its trailing slash.
    QTest::addRow("beside the program") << u"belvaro/"_s << u"belvaro/help/index.html"_s << true << QString();
    QTest::addRow("installed") << u"usr/bin/"_s << u"usr/share/doc/belvaro/index.html"_s << true << QString();
    QTest::addRow("missing") << u"belvaro/"_s << QString() << true
                             << u"Die Hilfe zu Belvaro wurde nicht gefunden. Sie wird in der Datei "
                                "\"%1belvaro/help/index.html\" erwartet. Bitte installieren Sie Belvaro erneut."_s;
    QTest::addRow("no browser") << u"belvaro/"_s << u"belvaro/help/index.html"_s << false
                                << u"Die Hilfe zu Belvaro konnte nicht geöffnet werden, weil kein Programm zum "
                                   "Anzeigen von HTML-Seiten eingerichtet ist. Sie können die Datei "
                                   "\"%1belvaro/help/index.html\" selbst in einem Browser öffnen."_s;
}

void TestHelpManual::opensTheManual()
{
    QFETCH(QString, appDir);
    QFETCH(QString, manual);
    QFETCH(bool, browser);
    QFETCH(QString, message);

    TestSandbox sandbox;
    ScriptedDialogScope dialogs;
    // When browser is false, the scripted service reports that opening the URL failed.
    dialogs->setOpenUrlSucceeds(browser);
    const QString root = sandbox.path() + u'/';
    SetLocationOverridesForTesting(sandbox.folder(appDir), QString());
    if (!manual.isEmpty())
        sandbox.writeFile(manual, "<html/>");

    OpenHelpManual();
    // The overrides are cleared before any check, so a failing QCOMPARE cannot leave them set for
    // the next row.
    ClearLocationOverridesForTesting();

    // With no manual installed, nothing may be opened, even though a browser is available.
    if (manual.isEmpty())
        QCOMPARE(dialogs->openedUrls(), QList<QUrl>());
    else
        QCOMPARE(dialogs->openedUrls(), QList<QUrl>{QUrl::fromLocalFile(root + manual)});
    const QStringList expected = message.isEmpty() ? QStringList() : QStringList{message.arg(root)};
    QCOMPARE(dialogs->texts(ScriptedDialogService::Kind::Message), expected);
}

// No widgets are needed here: the dialogs are scripted and the main window is never built.
QTEST_GUILESS_MAIN(TestHelpManual)
#include "tst_helpmanual.moc"
