#include "StartupSequence.h"

#include "DesktopIdentity.h"
#include "datastore/DatabaseError.h"
#include "demodata/DemoData.h"
#include "datastore/Tdm.h"
#include "documents/unitFrameVorgang.h"
#include "documents/unitSelectVorgangsart.h"
#include "printing/CompanyData.h"
#include "printing/unitPreview.h"
#include "support/DialogService.h"
#include "unitMain.h"
#include "unitSplash.h"

namespace {

void fillDemoData(Tdm &dm)
{
    try {
        if (!HoldsBusinessData(dm.db)) {
            FillDemoData(dm.db);
            CompanyData::save(dm.db, CompanyData::demo());
            dm.SetAllActive(false);
            dm.SetAllActive(true);
        }
    } catch (const DatabaseError &error) {
        dialogs().showError(error.text());
    }
}

} // namespace

StartupSequence::StartupSequence() = default;

StartupSequence::~StartupSequence()
{
    // The window goes before the data store its screens are bound to.
    m_main.reset();
    m_dm.reset();
}

bool StartupSequence::run(const Options &options)
{
    ApplyDesktopIdentity();
    m_splash = std::make_unique<TfrmSplash>();
    m_splash->show();
    m_splash->advance(); // the application object

    // The data store exists before the screens bind to it; it opens the
    // database after they exist, so their row notifications reach them.
    const bool useAppDir = TfrmMain::ReadUseAppDirFlag();
    m_dm = std::make_unique<Tdm>(useAppDir);
    m_main = std::make_unique<TfrmMain>(*m_dm, useAppDir, m_splash.get()); // seven steps, one per screen
    m_splash->advance();                                                   // the main window

    const Tdm::CreateResult opened = m_dm->DataModuleCreate();
    if (opened == Tdm::CreateResult::UpdateFailed)
        return false;
    if (opened == Tdm::CreateResult::Opened && options.demo)
        fillDemoData(*m_dm);
    m_splash->advance();                                                           // the data store
    auto *chooser = new TfrmSelectVorgangsart(m_dm->tblVorgangsArt, m_main.get()); // owned by the main window
    m_main->frameVorgang()->setTypeChooser(chooser);
    m_splash->advance();                               // the document-type chooser
    m_main->setPreview(new TfrmPreview(m_main.get())); // owned by the main window, hidden until a print
    m_splash->advance();                               // the print preview

    // The first showing takes the last step and closes the splash window.
    if (options.maximized)
        m_main->showMaximized();
    else
        m_main->show();
    return true;
}
