#pragma once

#include "datastore/MaintenanceProgress.h"

#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWidget;
class Tdm;

// The three items of the settings screen's action group: compaction, backup and deleting all
// documents. Each runs the data store's operation with a progress window over the main window, which
// is repainted while the work goes on, and shows the outcome as the main window always has.
class MaintenanceActions : public QObject, private MaintenanceProgress
{
    Q_OBJECT
public:
    MaintenanceActions(Tdm &dm, QWidget *window);
    ~MaintenanceActions() override;

    void CompactDatabase();
    void BackupDatabase();
    void DeleteAllDocuments();

private:
    // MaintenanceProgress
    void start(const QString &text, bool cancellable) override;
    bool advance(qint64 done, qint64 total) override;
    void finish() override;

    Tdm &m_dm;
    QPointer<QWidget> m_window;
    QProgressDialog *m_progress = nullptr;
};
