/*
 * Checks the INI readers against a file written into the sandbox, and the registry-style helpers,
 * which map a backslash key path onto user-scope QSettings. Each test gets a fresh sandbox from
 * init. filesInSandbox lists every file under the sandbox, so comparing the list before and after
 * a call shows whether a read or a rejected write created a file there. The round-trip and mapping
 * tests write values and read them back, both through RegReadString and through a QSettings object
 * opened with the organisation and application taken from the path.
 */
#include "support/SettingsAccess.h"

#include "TestSandbox.h"

#include <QDirIterator>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestSettingsAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void iniReadString_data();
    void iniReadString();
    void iniReadBool_data();
    void iniReadBool();
    void iniMissingFileGivesDefaults();

    void registryRoundTrip_data();
    void registryRoundTrip();
    void registryKeyPathMapsToOrganisationAndApplication();
    void registryReadCreatesNothing();
    void registryReadIgnoresSystemWideValues();
    void registryRejectsUnusablePaths_data();
    void registryRejectsUnusablePaths();

private:
    QStringList filesInSandbox() const;
    std::unique_ptr<TestSandbox> m_sandbox;
    QString m_ini;
};

void TestSettingsAccess::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_sandbox->isValid());
    // Holds a true value, a false value, a negative number, an empty value, a non-numeric text and
    // a comma list; the second section adds a value with spaces around the equals sign and after
    // the number.
    m_ini = m_sandbox->writeFile(u"app/Belvaro.ini"_s, "[Einstellungen]\n"
                                                       "UseAllwaysAppDir=1\n"
                                                       "Aus=0\n"
                                                       "Minus=-3\n"
                                                       "Leer=\n"
                                                       "Text=ja\n"
                                                       "Liste=a,b\n"
                                                       "[UpdateInfos]\n"
                                                       "NewVersion=2.0.6.0\n"
                                                       "ForceCloseApp = 1 \n");
    QVERIFY(!m_ini.isEmpty());
}

void TestSettingsAccess::cleanup()
{
    m_sandbox.reset();
}

QStringList TestSettingsAccess::filesInSandbox() const
{
    QStringList files;
    // Hidden files and subfolders are included, so settings files in dot folders are seen too.
    QDirIterator it(m_sandbox->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

void TestSettingsAccess::iniReadString_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::addRow("present value") << u"UpdateInfos"_s << u"NewVersion"_s << u"2.0.6.0"_s;
    // Section and key names match regardless of case.
    QTest::addRow("section and key ignore case") << u"updateinfos"_s << u"NEWVERSION"_s << u"2.0.6.0"_s;
    // An empty value is treated like a missing one and gives the default.
    QTest::addRow("empty value gives default") << u"Einstellungen"_s << u"Leer"_s << u"default"_s;
    QTest::addRow("missing key gives default") << u"Einstellungen"_s << u"Fehlt"_s << u"default"_s;
    QTest::addRow("missing section gives default") << u"Fehlt"_s << u"NewVersion"_s << u"default"_s;
    // A plain QSettings INI read turns an unquoted comma value into a list; here the whole text
    // must come back.
    QTest::addRow("comma stays in the text") << u"Einstellungen"_s << u"Liste"_s << u"a,b"_s;
}

void TestSettingsAccess::iniReadString()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(IniReadString(m_ini, section, key, u"default"_s), expected);
}

void TestSettingsAccess::iniReadBool_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::addRow("1 is true") << u"UseAllwaysAppDir"_s << false << true;
    QTest::addRow("0 is false") << u"Aus"_s << true << false;
    // Any non-zero integer is true, negative ones included.
    QTest::addRow("negative integer is true") << u"Minus"_s << false << true;
    // Spaces around the number are trimmed before it is read.
    QTest::addRow("spaces around the number") << u"ForceCloseApp"_s << false << true;
    // Text that is not a number gives the default, whichever default is passed.
    QTest::addRow("non-numeric gives default true") << u"Text"_s << true << true;
    QTest::addRow("non-numeric gives default false") << u"Text"_s << false << false;
    QTest::addRow("empty gives default") << u"Leer"_s << true << true;
    QTest::addRow("missing gives default") << u"Fehlt"_s << true << true;
}

void TestSettingsAccess::iniReadBool()
{
    QFETCH(QString, key);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    // ForceCloseApp is the only key used here from the second section.
    const QString section = key == u"ForceCloseApp"_s ? u"UpdateInfos"_s : u"Einstellungen"_s;
    QCOMPARE(IniReadBool(m_ini, section, key, defaultValue), expected);
}

void TestSettingsAccess::iniMissingFileGivesDefaults()
{
    const QString missing = m_sandbox->path() + u"/nowhere/Belvaro.ini"_s;
    QCOMPARE(IniReadBool(missing, u"Einstellungen"_s, u"UseAllwaysAppDir"_s, true), true);
    QCOMPARE(IniReadString(missing, u"Einstellungen"_s, u"UseAllwaysAppDir"_s, u"d"_s), u"d"_s);
    // An empty file name also gives the default.
    QCOMPARE(IniReadBool(QString(), u"Einstellungen"_s, u"UseAllwaysAppDir"_s, false), false);
    // Looking must not leave a file behind.
    QVERIFY(!QFileInfo::exists(missing));
}

void TestSettingsAccess::registryRoundTrip_data()
{
    QTest::addColumn<QString>("keyPath");

    // Each path names the organisation and then the application after Software, optionally
    // followed by sub keys.
    QTest::addRow("program key") << u"\\Software\\Korvent-Software\\Belvaro"_s;
    QTest::addRow("sub key") << u"\\Software\\Korvent-Software\\Belvaro\\Ansicht"_s;
    QTest::addRow("nested sub key") << u"\\Software\\Korvent-Software\\Belvaro\\Grids\\Kunden"_s;
    // The leading backslash is optional.
    QTest::addRow("without leading backslash") << u"Software\\Korvent-Software\\Belvaro"_s;
}

void TestSettingsAccess::registryRoundTrip()
{
    QFETCH(QString, keyPath);
    // Backslashes, an equals sign, a comma and an umlaut must all survive storage unchanged.
    const QString value = u"C:\\Program Files\\Belvaro\\ = ä, b"_s;
    // Each row starts from an empty store, so the value is missing at first.
    QCOMPARE(RegReadString(keyPath, u"Applikationsverzeichnis"_s), QString());
    RegWriteString(keyPath, u"Applikationsverzeichnis"_s, value);
    QCOMPARE(RegReadString(keyPath, u"Applikationsverzeichnis"_s), value);
    // Writing again replaces the value.
    RegWriteString(keyPath, u"Applikationsverzeichnis"_s, u"neu"_s);
    QCOMPARE(RegReadString(keyPath, u"Applikationsverzeichnis"_s), u"neu"_s);
    // A different value name under the same key stays empty.
    QCOMPARE(RegReadString(keyPath, u"Version Applikation"_s), QString());
}

void TestSettingsAccess::registryKeyPathMapsToOrganisationAndApplication()
{
    RegWriteString(u"\\Software\\Korvent-Software\\Belvaro"_s, u"Version Applikation"_s, u"3.0.0.0"_s);
    RegWriteString(u"\\Software\\Korvent-Software\\Belvaro\\Sortierung"_s, u"Kunden"_s, u"Name ASC"_s);

    // The rest of the program reads the same values through QSettings with these names.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"Korvent-Software"_s, u"Belvaro"_s);
    // The value written to the application key sits at the top level.
    QCOMPARE(settings.value(u"Version Applikation"_s).toString(), u"3.0.0.0"_s);
    // A sub key below the application becomes a QSettings group, joined with a slash.
    QCOMPARE(settings.value(u"Sortierung/Kunden"_s).toString(), u"Name ASC"_s);
    // Values of a sub key are not mixed into its parent.
    QCOMPARE(RegReadString(u"\\Software\\Korvent-Software\\Belvaro"_s, u"Kunden"_s), QString());
}

void TestSettingsAccess::registryReadCreatesNothing()
{
    const QStringList before = filesInSandbox();
    // Reading neither a missing sub key nor a missing organisation creates storage.
    QCOMPARE(RegReadString(u"\\Software\\Korvent-Software\\Belvaro\\Sub"_s, u"Wert"_s), QString());
    QCOMPARE(RegReadString(u"\\Software\\Andere\\Programm"_s, u"Wert"_s), QString());
    QCOMPARE(filesInSandbox(), before);
}

void TestSettingsAccess::registryReadIgnoresSystemWideValues()
{
    {
        // Writes a value into system scope under the same organisation and application.
        QSettings system(QSettings::NativeFormat, QSettings::SystemScope, u"Korvent-Software"_s, u"Belvaro"_s);
        system.setValue(u"Wert"_s, u"für alle"_s);
        system.sync();
        QCOMPARE(system.status(), QSettings::NoError);
    }
    // A user-scope QSettings would by default fall back to system values; RegReadString must not.
    QCOMPARE(RegReadString(u"\\Software\\Korvent-Software\\Belvaro"_s, u"Wert"_s), QString());
}

void TestSettingsAccess::registryRejectsUnusablePaths_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QString>("valueName");

    // An organisation without an application cannot be mapped.
    QTest::addRow("no application in the path") << u"\\Software\\Korvent-Software"_s << u"Wert"_s;
    QTest::addRow("empty path") << QString() << u"Wert"_s;
    QTest::addRow("empty value name") << u"\\Software\\Korvent-Software\\Belvaro"_s << QString();
    // A slash would turn part of the value name into a QSettings group.
    QTest::addRow("slash in value name") << u"\\Software\\Korvent-Software\\Belvaro"_s << u"a/b"_s;
}

void TestSettingsAccess::registryRejectsUnusablePaths()
{
    QFETCH(QString, keyPath);
    QFETCH(QString, valueName);
    const QStringList before = filesInSandbox();
    // The write is dropped and leaves no file, and the read then returns empty.
    RegWriteString(keyPath, valueName, u"x"_s);
    QCOMPARE(RegReadString(keyPath, valueName), QString());
    QCOMPARE(filesInSandbox(), before);
}

QTEST_GUILESS_MAIN(TestSettingsAccess)
#include "tst_settingsaccess.moc"
