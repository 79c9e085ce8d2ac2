/*
 * Builds the main window from a splitter holding the navigation bar and a stack of seven screens,
 * connects the screens' requests to one another through this window, and fills the navigation with
 * action groups whose items call screen, print, e-invoice and maintenance operations. ShowScreen
 * is the single switch: it checks pending edits, ends take-over modes, hides the six action groups
 * and shows the new screen's own group. The first show runs the start-up steps once. An order
 * import set from the command line runs on the next activation. Closing saves view settings and
 * posts pending edits, and a database error keeps the window open.
 */
#include "unitMain.h"

#include "HelpManual.h"
#include "MaintenanceActions.h"
#include "NavigationBar.h"
#include "UpdateCheckAction.h"
#include "ViewSettings.h"
#include "datastore/DatabaseError.h"
#include "datastore/Tdm.h"
#include "documents/unitFrameEditVorgangsartikel.h"
#include "documents/unitFrameVorgang.h"
#include "einvoice/EInvoiceSaveActions.h"
#include "imports/CustomerCsvImportAction.h"
#include "imports/OrderCommandLine.h"
#include "imports/OrderImportAction.h"
#include "masterdata/unitFrameArtikel.h"
#include "masterdata/unitFrameEinstellungen.h"
#include "masterdata/unitFrameKunden.h"
#include "openitems/unitFrameOffenePosten.h"
#include "printing/PrintController.h"
#include "printing/TfrmReportDesigner.h"
#include "printing/unitPreview.h"
#include "support/AppLocation.h"
#include "support/DialogService.h"
#include "support/SettingsAccess.h"
#include "support/VersionInfo.h"
#include "unitFrameInfo.h"
#include "unitSplash.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>

namespace {

// writeInformationalValues writes under this key; nothing in this file reads the values back.
const QString RegistryKey = QStringLiteral("\\Software\\Korvent-Software\\Belvaro");

} // namespace

TfrmMain::TfrmMain(Tdm &dm, bool useAppDir, TfrmSplash *splash, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dm)
    , m_splash(splash)
    , m_useAppDir(useAppDir)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Belvaro"));
    // Fixed once here; true takes GetAppDir's folder, false GetDataFolder's, and createScreens
    // passes the result to the settings screen.
    m_dataDirectory = m_useAppDir ? GetAppDir() : GetDataFolder();

    // Both dialogs live as long as the window and are handed to screens through openDialog and
    // saveDialog, so each use finds the dialog as its last user left it.
    m_openDialog = new QFileDialog(this);
    m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_saveDialog = new QFileDialog(this);
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitterMain"));
    m_navigation = new NavigationBar(splitter);
    m_screenArea = new QStackedWidget(splitter);
    m_screenArea->setObjectName(QStringLiteral("screenArea"));
    splitter->addWidget(m_navigation);
    splitter->addWidget(m_screenArea);
    // Only the screen area takes extra width; the navigation column cannot be collapsed to
    // nothing.
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setSizes({NavigationBar::Width, 1000}); // the navigation column widens to its items
    setCentralWidget(splitter);
    statusBar()->setSizeGripEnabled(true);

    // Order matters: createNavigation copies screen pointers into its item callbacks, and the
    // print hooks call m_frameOffenePosten, so the screens must exist first.
    createScreens();
    createPrinting();
    createNavigation();
}

TfrmMain::~TfrmMain() = default;

bool TfrmMain::ReadUseAppDirFlag()
{
    // An installed program's folder belongs to the system and is shared by every user: its data always
    // lives in the data folder.
    if (IsInstalledProgram())
        return false;
    // Read from the share folder, not from the data folder this flag itself chooses.
    return IniReadBool(GetShareDir() + QStringLiteral("Belvaro.ini"), QStringLiteral("Einstellungen"),
                       QStringLiteral("UseAllwaysAppDir"), false);
}

void TfrmMain::advanceSplash()
{
    // The splash is optional (nullptr by default), so every step that counts goes through this
    // check.
    if (m_splash)
        m_splash->advance();
}

void TfrmMain::createScreens()
{
    // Each screen is created hidden and put into its browse state; the splash
    // counts each one.
    auto add = [this](QWidget *screen) {
        m_screenArea->addWidget(screen);
        screen->hide();
        // One advance per screen, seven in all, so the splash counts up in step with the screens.
        advanceSplash();
    };
    m_frameInfo = new TframeInfo(m_screenArea);
    add(m_frameInfo);
    m_frameKunden = new TframeKunden(m_dm, m_screenArea);
    m_frameKunden->EnableKundenControls(false);
    add(m_frameKunden);
    m_frameArtikel = new TframeArtikel(m_dm, m_screenArea);
    m_frameArtikel->EnableArtikelControls(false);
    add(m_frameArtikel);
    m_frameVorgang = new TframeVorgang(m_dm, m_screenArea);
    m_frameVorgang->EnableVorgangControls(false);
    add(m_frameVorgang);
    // The year list is filled at construction, so it already holds its entries when FormFirstShow
    // loads the view settings.
    m_frameVorgang->fillYearList();
    m_frameOffenePosten = new TframeOffenePosten(m_dm, m_screenArea);
    m_frameOffenePosten->EnableZahlungControls(false);
    add(m_frameOffenePosten);
    m_frameEinstellungen = new TframeEinstellungen(m_dm, m_screenArea);
    add(m_frameEinstellungen);
    m_frameEinstellungen->setDataDirectory(m_dataDirectory);
    m_frameEditVorgangsartikel = new TframeEditVorgangsartikel(m_dm, m_screenArea);
    m_frameEditVorgangsartikel->EnablePositionControls(false);
    add(m_frameEditVorgangsartikel);

    // Connections need every screen pointer, so they come after the last screen is created.
    connectScreens();
}

void TfrmMain::connectScreens()
{
    // The screens know nothing of one another: they say what they need and this window switches.
    connect(m_frameVorgang, &TframeVorgang::lineItemsRequested, this, [this] {
        // The header is refreshed before the switch, so the line-item screen already shows the
        // current document when it appears.
        m_frameEditVorgangsartikel->UpdateVorgangsartikelHeader();
        // Forced: a record still being edited on the documents screen does not stop this switch.
        ShowScreen(m_frameEditVorgangsartikel, true);
    });
    connect(m_frameVorgang, &TframeVorgang::customerChoiceRequested, this, [this] {
        // Take mode is set before the switch, so actionGroupOf already sees it and shows no
        // customer actions.
        m_frameKunden->SetTakeKundeMode(true);
        ShowScreen(m_frameKunden, true);
    });
    // Leaving the customer screen here also ends its take mode, because ShowScreen ends it for any
    // other target screen.
    connect(m_frameKunden, &TframeKunden::customerTakenOver, this, [this] { ShowScreen(m_frameVorgang, true); });
    connect(m_frameEditVorgangsartikel, &TframeEditVorgangsartikel::articleChoiceRequested, this, [this] {
        m_frameArtikel->SetTakeArtikelMode(true);
        ShowScreen(m_frameArtikel, true);
    });
    connect(m_frameArtikel, &TframeArtikel::articleTakenOver, this, [this] {
        ShowScreen(m_frameEditVorgangsartikel, true);
        // Focus is set only after the switch, once the line-item screen is the current one.
        m_frameEditVorgangsartikel->focusQuantity();
    });
    connect(m_frameEditVorgangsartikel, &TframeEditVorgangsartikel::backToDocumentsRequested, this,
            [this] { ShowScreen(m_frameVorgang, true); });
    // A status change on the documents screen shows in the open items, and an
    // invoice closed on the open-items screen in the documents list.
    connect(m_frameVorgang, &TframeVorgang::openItemsChanged, m_frameOffenePosten, &TframeOffenePosten::RefreshOP);
    // Direct connections: neither refresh passes through ShowScreen, so a hidden screen is brought
    // up to date as well.
    connect(m_frameOffenePosten, &TframeOffenePosten::documentsChanged, m_frameVorgang, &TframeVorgang::RefreshVorgang);
}

void TfrmMain::createPrinting()
{
    // The print controller never sees the window; it reaches screens and the preview only through
    // these callbacks.
    PrintHooks hooks;
    hooks.documentScreenVisible = [this] {
        // True only while the documents screen is the current one in the stack.
        return visibleScreen() == m_frameVorgang;
    };
    // After a booking the open-items list reads its rows again.
    hooks.refreshOpenItems = [this] {
        m_frameOffenePosten->RefreshOP();
    };
    hooks.showPreview = [this](Report &report, bool printNow) {
        // Made on first use unless setPreview supplied one, then reused for every later report.
        if (!m_preview)
            m_preview = new TfrmPreview(this);
        m_preview->setEInvoiceActions(m_eInvoice.get());
        m_preview->ShowReport(report, printNow);
    };
    hooks.openDesigner = [this](const QString &path) {
        // Modal: exec blocks until the designer closes, and the designer is destroyed on return.
        TfrmReportDesigner designer(m_printing->dataSets(), path, this);
        designer.exec();
    };
    // The hooks capture this; the controller belongs to the window through m_printing and ends
    // with it.
    m_printing = std::make_unique<PrintController>(m_dm, std::move(hooks));
    // Made after the hooks, but showPreview reads m_eInvoice only when it is called, and by then
    // it exists.
    m_eInvoice = std::make_unique<EInvoiceSaveActions>(m_dm);
}

void TfrmMain::PrintReport(const QString &path, bool design, bool printNow)
{
    m_printing->PrintReport(path, design, printNow);
}

void TfrmMain::createNavigation()
{
    // Groups top to bottom, captions as the user knows them; "&" marks the accelerator.

    NavigationGroup *ansicht = m_navigation->addGroup(QStringLiteral("barActionAnsicht"), QStringLiteral("Ansicht"));
    // Navigation items pass force false, so a pending edit blocks the switch and shows a message
    // instead.
    ansicht->addItem(QStringLiteral("&Kunden"), [this] { ShowScreen(m_frameKunden, false); });
    ansicht->addItem(QStringLiteral("&Artikel"), [this] { ShowScreen(m_frameArtikel, false); });
    ansicht->addItem(QStringLiteral("&Vorgänge"), [this] { ShowScreen(m_frameVorgang, false); });
    ansicht->addItem(QStringLiteral("&Offene Posten"), [this] { ShowScreen(m_frameOffenePosten, false); });
    ansicht->addItem(QStringLiteral("&Einstellungen"), [this] { ShowScreen(m_frameEinstellungen, false); });

    NavigationGroup *settings = m_navigation->addGroup(QStringLiteral("barActionSettings"), QStringLiteral("Aktionen"));
    // Parented to the window, so the raw pointer captured by the three items stays valid as long
    // as the window does.
    auto *maintenance = new MaintenanceActions(m_dm, this);
    settings->addItem(QStringLiteral("Datenbank ko&mprimieren"), [maintenance] { maintenance->CompactDatabase(); });
    settings->addItem(QStringLiteral("Datenbank&sicherung erstellen"),
                      [maintenance] { maintenance->BackupDatabase(); });
    settings->addItem(QStringLiteral("Alle Vorgänge/Zahlungen &löschen"),
                      [maintenance] { maintenance->DeleteAllDocuments(); });
    NavigationGroup *positions =
        m_navigation->addGroup(QStringLiteral("barActionEditVorgangsartikel"), QStringLiteral("Aktionen"));
    // Screen pointers are copied into locals, so these callbacks call the line-item screen
    // directly.
    auto *lineItems = m_frameEditVorgangsartikel;
    positions->addItem(QStringLiteral("&Neuen Artikel hinzufügen"), [lineItems] { lineItems->NewPosition(); });
    positions->addItem(QStringLiteral("Artikel bear&beiten"), [lineItems] { lineItems->EditPosition(); });
    positions->addItem(QStringLiteral("Artikel &speichern"), [lineItems] { lineItems->SavePosition(); });
    positions->addItem(QStringLiteral("Artikel &löschen"), [lineItems] { lineItems->DeletePosition(); });
    positions->addItem(QStringLiteral("&Zurück zur Vorgangsliste"), [lineItems] { lineItems->BackToVorgangsliste(); });

    NavigationGroup *articles = m_navigation->addGroup(QStringLiteral("barActionArtikel"), QStringLiteral("Aktionen"));
    auto *artikel = m_frameArtikel;
    articles->addItem(QStringLiteral("&Neuen Artikel anlegen"), [artikel] { artikel->NewArtikel(); });
    articles->addItem(QStringLiteral("Artikel bear&beiten"), [artikel] { artikel->EditArtikel(); });
    articles->addItem(QStringLiteral("Artikel &speichern"), [artikel] { artikel->SaveArtikel(); });
    articles->addItem(QStringLiteral("Artikel &löschen"), [artikel] { artikel->DeleteArtikel(); });
    using List = PrintController::List;
    // The second argument selects printing (false) or the template designer (true); the two list
    // items differ only in that.
    articles->addItem(QStringLiteral("Artikelliste &drucken"), [this] { m_printing->PrintList(List::Artikel, false); });
    articles->addItem(QStringLiteral("Druckdes&igner für Artikelliste"),
                      [this] { m_printing->PrintList(List::Artikel, true); });
    NavigationGroup *payments = m_navigation->addGroup(QStringLiteral("barActionZahlung"), QStringLiteral("Aktionen"));
    auto *openItems = m_frameOffenePosten;
    payments->addItem(QStringLiteral("&Neue Zahlung anlegen"), [openItems] { openItems->NewZahlung(); });
    payments->addItem(QStringLiteral("Zahlung bear&beiten"), [openItems] { openItems->EditZahlung(); });
    payments->addItem(QStringLiteral("Zahlung &speichern"), [openItems] { openItems->SaveZahlung(); });
    payments->addItem(QStringLiteral("Zahlung &löschen"), [openItems] { openItems->DeleteZahlung(); });
    payments->addItem(QStringLiteral("Offene Postenliste &drucken"),
                      [this] { m_printing->PrintList(List::OffenePosten, false); });
    payments->addItem(QStringLiteral("Druckdes&igner Offene Postenliste"),
                      [this] { m_printing->PrintList(List::OffenePosten, true); });
    NavigationGroup *customers = m_navigation->addGroup(QStringLiteral("barActionKunden"), QStringLiteral("Aktionen"));
    auto *kunden = m_frameKunden;
    customers->addItem(QStringLiteral("&Neuen Kunden anlegen"), [kunden] { kunden->NewKunde(); });
    customers->addItem(QStringLiteral("Kunden bear&beiten"), [kunden] { kunden->EditKunde(); });
    customers->addItem(QStringLiteral("Kunden &speichern"), [kunden] { kunden->SaveKunde(); });
    customers->addItem(QStringLiteral("Kunden &löschen"), [kunden] { kunden->DeleteKunde(); });
    customers->addItem(QStringLiteral("Kundenliste &drucken"), [this] { m_printing->PrintList(List::Kunden, false); });
    customers->addItem(QStringLiteral("Druckdes&igner Kundenliste"),
                       [this] { m_printing->PrintList(List::Kunden, true); });
    customers->addItem(QStringLiteral("&CSV-Import"), [kunden] { kunden->ImportKundenCsv(); });
    // The CSV file is chosen in the window's shared open dialog.
    kunden->setCsvFileChooser([this] {
        // Mode and filter are set on every call, since the dialog is shared and another screen may
        // have changed them.
        m_openDialog->setFileMode(QFileDialog::ExistingFile);
        m_openDialog->setNameFilter(CustomerCsvImportAction::fileFilter());
        // value(0) yields an empty string should the selection be empty.
        return m_openDialog->exec() == QDialog::Accepted ? m_openDialog->selectedFiles().value(0) : QString();
    });
    NavigationGroup *vorgang = m_navigation->addGroup(QStringLiteral("barActionVorgang"), QStringLiteral("Aktionen"));
    vorgang->addItem(QStringLiteral("&Neuen Vorgang anlegen"), [this] { m_frameVorgang->NewVorgang(); });
    vorgang->addItem(QStringLiteral("Vorgang bear&beiten"), [this] { m_frameVorgang->EditVorgang(); });
    vorgang->addItem(QStringLiteral("Vorgang &speichern"), [this] { m_frameVorgang->SaveVorgang(); });
    vorgang->addItem(QStringLiteral("Vorgang &löschen"), [this] { m_frameVorgang->DeleteVorgang(); });
    vorgang->addItem(QStringLiteral("Vorgang &verbuchen"), [this] { m_frameVorgang->BookVorgang(); });
    vorgang->addItem(QStringLiteral("Vorgangsbuchung a&ufheben"), [this] { m_frameVorgang->UnbookVorgang(); });
    vorgang->addItem(QStringLiteral("Vorgang &fortschreiben"), [this] { m_frameVorgang->CarryForwardVorgang(); });
    vorgang->addItem(QStringLiteral("Vo&rgangsartikel bearbeiten"), [this] { m_frameVorgang->OpenVorgangsartikel(); });
    vorgang->addItem(QStringLiteral("Vorgang &drucken"), [this] { m_printing->PrintVorgang(false); });
    vorgang->addItem(QStringLiteral("Druckdes&igner akt. Vorgangsart"), [this] { m_printing->PrintVorgang(true); });
    vorgang->addItem(QStringLiteral("E-Rechnung speichern (XRechnung) …"), [this] { m_eInvoice->SaveXRechnung(this); });
    vorgang->addItem(QStringLiteral("PDF mit E-Rechnung speichern (ZUGFeRD) …"),
                     [this] { m_eInvoice->SaveZugferd(this); });

    NavigationGroup *info = m_navigation->addBottomGroup(QStringLiteral("barActionInfo"), QStringLiteral("Info"));
    info->addItem(QStringLiteral("Info über &Belvaro"), [this] { ShowScreen(m_frameInfo, false); });
    info->addItem(QStringLiteral("&Hilfe zu Belvaro"), [] { OpenHelpManual(); });
    // Parented to the window, so the update check and the item callback that captures it end with
    // the window.
    auto *updateCheck = new UpdateCheckAction(this);
    QAbstractButton *updateItem =
        info->addItem(QStringLiteral("Auf Update prüfen"), [updateCheck] { updateCheck->run(); });
    // While the server is asked the item rests; the rest of the window stays usable.
    connect(updateCheck, &UpdateCheckAction::runningChanged, updateItem,
            [updateItem](bool running) { updateItem->setEnabled(!running); });

    // Of the six action groups only the visible screen's one is shown.
    ansicht->setFixed(true);
    // Fixed groups are never hidden by ShowScreen, which hides only the six action groups by name.
    info->setFixed(true);
    // At start every action group is hidden; the first ShowScreen in FormFirstShow shows the
    // documents group.
    for (NavigationGroup *g : m_navigation->groups()) {
        if (g != ansicht && g != info)
            g->hide();
    }
    // Run again after every visibility change in ShowScreen.
    m_navigation->updateAccelerators();
    m_navigation->fitWidthToItems();
}

NavigationGroup *TfrmMain::group(const QString &name) const
{
    return m_navigation->group(name);
}

QList<QWidget *> TfrmMain::screens() const
{
    // Same order in which createScreens added them to the stack.
    return {m_frameInfo,
            m_frameKunden,
            m_frameArtikel,
            m_frameVorgang,
            m_frameOffenePosten,
            m_frameEinstellungen,
            m_frameEditVorgangsartikel};
}

// The info screen and any unknown widget fall through to nullptr, so no action group shows for
// them.
NavigationGroup *TfrmMain::actionGroupOf(QWidget *screen) const
{
    if (screen == m_frameVorgang)
        return group(QStringLiteral("barActionVorgang"));
    // In take mode the article screen gets no group, so its edit and print items stay hidden while
    // a record is chosen.
    if (screen == m_frameArtikel)
        return m_frameArtikel->takeMode() ? nullptr : group(QStringLiteral("barActionArtikel"));
    if (screen == m_frameKunden)
        return m_frameKunden->takeMode() ? nullptr : group(QStringLiteral("barActionKunden"));
    if (screen == m_frameEditVorgangsartikel)
        return group(QStringLiteral("barActionEditVorgangsartikel"));
    if (screen == m_frameOffenePosten)
        return group(QStringLiteral("barActionZahlung"));
    if (screen == m_frameEinstellungen)
        return group(QStringLiteral("barActionSettings"));
    return nullptr;
}

bool TfrmMain::ShowScreen(QWidget *screen, bool force)
{
    if (!force) {
        // Only these four datasets block a switch; a pending open-items or settings edit never
        // does.
        for (const Dataset *cursor : {&m_dm.tblKunden, &m_dm.tblArtikel, &m_dm.tblVorgang, &m_dm.tblVorgangsArtikel}) {
            // The first dataset found in edit ends the check with a message and false, before
            // anything has changed.
            if (cursor->isEditing()) {
                dialogs().showMessage(QStringLiteral("Bitte speichern Sie zuerst den aktuellen Datensatz."));
                return false;
            }
        }
    }
    // A chooser left for another screen is a chooser no more: it shows its own actions when it is
    // next shown, and nothing it does writes into the document or line item it was opened for.
    if (screen != m_frameKunden && m_frameKunden->takeMode())
        m_frameKunden->SetTakeKundeMode(false);
    if (screen != m_frameArtikel && m_frameArtikel->takeMode())
        m_frameArtikel->SetTakeArtikelMode(false);
    // All six are hidden by name first, then at most one is shown, so two groups are never visible
    // at once.
    for (const QString &name : {QStringLiteral("barActionSettings"), QStringLiteral("barActionEditVorgangsartikel"),
                                QStringLiteral("barActionArtikel"), QStringLiteral("barActionZahlung"),
                                QStringLiteral("barActionKunden"), QStringLiteral("barActionVorgang")})
        group(name)->hide();
    m_screenArea->setCurrentWidget(screen);
    // For the info screen or a chooser this is nullptr, and only the fixed groups stay visible.
    if (NavigationGroup *actions = actionGroupOf(screen))
        actions->show();
    // Rerun because the set of visible items has just changed.
    m_navigation->updateAccelerators();
    return true;
}

QWidget *TfrmMain::visibleScreen() const
{
    return m_screenArea->currentWidget();
}

void TfrmMain::requestOrderImport(const QString &customerFile, const QString &articleFile)
{
    m_autoImport = true;
    m_orderFiles = {customerFile, articleFile};
}

void TfrmMain::showEvent(QShowEvent *event)
{
    // The base handler runs first, so the window is already shown when FormFirstShow starts.
    QMainWindow::showEvent(event);
    // showEvent can fire more than once; the flag limits the start-up steps to the first.
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        FormFirstShow();
    }
}

void TfrmMain::FormFirstShow()
{
    // Every group is expanded, hidden ones included, so each opens expanded when ShowScreen later
    // shows it.
    for (NavigationGroup *g : m_navigation->groups())
        g->setExpanded(true);
    // Not forced, so the usual pending-edit check applies; this also shows the documents group.
    ShowScreen(m_frameVorgang, false);
    // Runs after the screens exist and the documents screen is current.
    LoadViewSettings();
    m_frameInfo->setVersionLine(GetVersionInfoItem(QCoreApplication::applicationFilePath(), VersionFileVersion));
    writeInformationalValues();
    setWindowTitle(QStringLiteral("Belvaro"));
    // The splash closes only after the window content, settings and version line are in place.
    if (m_splash)
        m_splash->finish();
    ParseCommandLine();
    keepOnMonitor();
    // Signalled last, once every start step above has run.
    emit firstShown();
}

void TfrmMain::writeInformationalValues()
{
    RegWriteString(RegistryKey, QStringLiteral("Applikationsverzeichnis"), GetAppDir());
    RegWriteString(RegistryKey, QStringLiteral("Version Applikation"),
                   GetVersionInfoItem(QCoreApplication::applicationFilePath(), VersionFileVersion));
    // The database version is read as a string from the settings table's DBVersion field.
    RegWriteString(RegistryKey, QStringLiteral("Version Datenbank"),
                   Tdm::ReadFieldValue(m_dm.tblSettings, QStringLiteral("DBVersion"), ResultType::String).toString());
}

void TfrmMain::keepOnMonitor()
{
    const QScreen *monitor = screen();
    // No screen, or the window is maximized or full screen: there is nothing to move.
    if (!monitor || isMaximized() || isFullScreen())
        return;
    const QRect available = monitor->availableGeometry();
    QRect frame = frameGeometry();
    if (available.contains(frame))
        return;
    // Frame size minus client size is the border and title; e.g. a 1300 wide frame with a 1280
    // client on 1200 available pixels gets a client width of min(1280, 1200 - 20) = 1180.
    if (frame.width() > available.width() || frame.height() > available.height()) {
        resize(std::min(width(), available.width() - (frame.width() - width())),
               std::min(height(), available.height() - (frame.height() - height())));
        // Read again because the resize changed the frame.
        frame = frameGeometry();
    }
    // QRect's right() is left + width - 1, hence the + 1; e.g. available x from 0 to 1919 and a
    // 400 wide frame at 1800 gives clamp(1800, 0, 1520) = 1520.
    const int x = std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1);
    const int y = std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1);
    move(x, y);
}

void TfrmMain::LoadViewSettings()
{
    ViewSettings::Load(*this);
}

void TfrmMain::SaveViewSettings()
{
    ViewSettings::Save(*this);
}

void TfrmMain::ParseCommandLine()
{
    // mid(1) drops the program path, leaving only the arguments.
    const OrderCommandLine command = ParseOrderCommandLine(QCoreApplication::arguments().mid(1));
    // Replaces both import values with what the command line gives.
    m_autoImport = command.autoImport;
    m_orderFiles = {command.customerFile, command.articleFile};
}

void TfrmMain::ImportOrderFiles()
{
    // Runs once: the flag is cleared before anything else.
    m_autoImport = false;
    // value(0) is the customer file and value(1) the article file; value() yields an empty string
    // when an entry is absent.
    OrderImportAction(*this, m_dm).run(m_orderFiles.value(0), m_orderFiles.value(1));
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange fires both when the window gains and when it loses activation;
    // isActiveWindow keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_autoImport)
        ImportOrderFiles();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Saved before posting, so view settings are stored even when posting fails and the close is
    // refused.
    SaveViewSettings();
    try {
        m_dm.PostAllPending();
    } catch (const DatabaseError &error) {
        // What could not be stored stays on the screen; the window stays open.
        dialogs().showError(error.text());
        event->ignore();
        return;
    }
    // Reached only when every pending edit was posted without a DatabaseError.
    event->accept();
}
