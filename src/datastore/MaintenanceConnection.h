#pragma once

#include <QString>
#include <functional>

struct sqlite3;

// A connection of its own to a database file for work on the file as a whole: the backup, the
// compaction and emptying the documents. It talks to the engine directly, so that long statements can
// report progress and a backup can run in steps; the data store's cursors never see it.
class MaintenanceConnection
{
public:
    MaintenanceConnection() = default;
    ~MaintenanceConnection();
    MaintenanceConnection(const MaintenanceConnection &) = delete;
    MaintenanceConnection &operator=(const MaintenanceConnection &) = delete;

    // Opens an existing file (or, with create, a new one); false with the engine's text. vfs names
    // the engine's file layer to go through, the system's own when null.
    bool open(const QString &path, bool readOnly, bool create, QString *error, const char *vfs = nullptr);
    void close();
    sqlite3 *handle() const { return m_db; }

    // Runs one or more statements; false with the engine's text.
    bool exec(const QString &sql, QString *error);
    // The first column of the first row of a statement as text; false with the engine's text.
    bool text(const QString &sql, QString *result, QString *error);
    // Called now and then while a statement runs, so that the window can be repainted.
    void setProgressHandler(std::function<void()> handler);

private:
    QString engineText() const;

    sqlite3 *m_db = nullptr;
    std::function<void()> m_progress;
};
