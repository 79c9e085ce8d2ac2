#pragma once

#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "app/NavigationBar.h"
#include "app/StartupSequence.h"
#include "app/unitMain.h"
#include "datastore/Tdm.h"
#include "support/AppLocation.h"

#include "widgets/DbGrid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTest>
#include <memory>

// Starts the real program on a temporary data folder with temporary settings
// (offscreen), answers questions through the scripted dialog service and lets
// a test click navigation items and read the database.
class MainWindowHarness
{
public:
    MainWindowHarness()
    {
        m_appDir = m_sandbox.folder(QStringLiteral("programm")) + u'/';
        SetLocationOverridesForTesting(m_appDir, QString());
    }
    ~MainWindowHarness()
    {
        m_startup.reset();
        ClearLocationOverridesForTesting();
    }

    // Runs the start-up; false when it asked to end the program.
    bool start(bool demo = false)
    {
        m_startup = std::make_unique<StartupSequence>();
        StartupSequence::Options options;
        options.demo = demo;
        options.maximized = false;
        const bool started = m_startup->run(options);
        if (!started || !QTest::qWaitForWindowExposed(&window()))
            return false;
        // Focus moves, and fields are left, only in the active window.
        window().activateWindow();
        return QTest::qWaitForWindowActive(&window());
    }

    // Ends the program as if it had been closed, so that a test can start it again.
    void stop() { m_startup.reset(); }

    TestSandbox &sandbox() { return m_sandbox; }
    QString appDir() const { return m_appDir; }
    ScriptedDialogService &dialogs() { return m_dialogs.service(); }
    StartupSequence &startup() { return *m_startup; }
    TfrmMain &window() { return m_startup->mainWindow(); }
    Tdm &dm() { return m_startup->dm(); }

    // The navigation item with this caption in a visible group, or nullptr.
    QAbstractButton *item(const QString &caption)
    {
        for (NavigationGroup *group : window().navigationBar()->groups()) {
            if (QAbstractButton *button = group->item(caption); button && group->isVisible())
                return button;
        }
        return nullptr;
    }
    // Clicks a visible navigation item as the user does; false when there is none.
    bool click(const QString &caption)
    {
        QAbstractButton *button = item(caption);
        if (!button || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    // Adds a row to a table straight in the file (the field names are the map's keys) and returns
    // its key. No cursor reads it until it is refreshed.
    qint64 insertRow(const QString &table, const QVariantMap &fields)
    {
        const QStringList marks(fields.size(), QStringLiteral("?"));
        dm().db.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                            fields.keys().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                            marks.join(QStringLiteral(", ")) + u')',
                        fields.values());
        return dm().db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    // One field of every listed row of a cursor, in the list's order.
    static QStringList listed(const Dataset &cursor, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < cursor.recordCount(); ++row)
            values.append(cursor.valueAt(row, cursor.fieldIndex(field)).toString());
        return values;
    }
    // Clicks the grid row whose field holds value, as the user picks a row; false when none does.
    static bool pick(DbGrid *grid, const QString &field, const QString &value)
    {
        const int row = listed(*grid->dataset(), field).indexOf(value);
        if (row < 0)
            return false;
        const QModelIndex cell = grid->model()->index(row, 1);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        return grid->dataset()->value(field).toString() == value;
    }
    // Clicks the title of a grid's column.
    static void clickTitle(DbGrid *grid, int column)
    {
        QHeaderView *header = grid->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    }

    // The names of the navigation groups that are shown.
    QStringList visibleGroups()
    {
        QStringList names;
        for (NavigationGroup *group : window().navigationBar()->groups()) {
            if (group->isVisible())
                names.append(group->objectName());
        }
        return names;
    }

private:
    TestSandbox m_sandbox;
    ScriptedDialogScope m_dialogs;
    QString m_appDir;
    std::unique_ptr<StartupSequence> m_startup;
};
