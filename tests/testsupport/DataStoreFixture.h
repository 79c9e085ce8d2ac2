#pragma once

#include "ScriptedDialogService.h"
#include "TestSandbox.h"
#include "datastore/Tdm.h"
#include "support/AppLocation.h"

#include <memory>

// A data store on a new, empty database in a sandbox of its own, with scripted questions: what a
// test of the program's rules needs without a window. Create one per test function.
class DataStoreFixture
{
public:
    DataStoreFixture()
    {
        SetLocationOverridesForTesting(m_sandbox.folder(QStringLiteral("programm")) + u'/', QString());
        m_dm = std::make_unique<Tdm>(false);
        m_opened = m_dm->DataModuleCreate() == Tdm::CreateResult::Opened;
    }
    ~DataStoreFixture()
    {
        m_dm.reset();
        ClearLocationOverridesForTesting();
    }
    DataStoreFixture(const DataStoreFixture &) = delete;
    DataStoreFixture &operator=(const DataStoreFixture &) = delete;

    // Whether the database was created and every cursor opened.
    bool isOpen() const { return m_opened; }
    Tdm &dm() { return *m_dm; }
    ScriptedDialogService &dialogs() { return m_dialogs.service(); }
    TestSandbox &sandbox() { return m_sandbox; }

    // The first column of the first row of a query on the database.
    QVariant value(const QString &sql, const QVariantList &values = {}) { return m_dm->db.scalar(sql, values); }

private:
    TestSandbox m_sandbox;
    ScriptedDialogScope m_dialogs;
    std::unique_ptr<Tdm> m_dm;
    bool m_opened = false;
};
