#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>

class EInvoiceSaveActions;
class NavigationBar;
class PrintController;
class TfrmPreview;
class NavigationGroup;
class QFileDialog;
class QStackedWidget;
class Tdm;
class TfrmSplash;
class TframeArtikel;
class TframeEditVorgangsartikel;
class TframeEinstellungen;
class TframeInfo;
class TframeKunden;
class TframeOffenePosten;
class TframeVorgang;

// The main window: the navigation bar on the left, the screen area on the
// right with exactly one of the seven screens visible, and the action group of
// that screen in the navigation bar. The window holds no business rules: each
// navigation item forwards to an operation of a screen or of the data store.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Creates the seven screens hidden, each in its browse state; every
    // creation step advances the splash window when there is one.
    TfrmMain(Tdm &dm, bool useAppDir, TfrmSplash *splash = nullptr, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Reads "UseAllwaysAppDir" of section "Einstellungen" from Belvaro.ini in
    // the share folder; false when the file, the key or a number is missing, and
    // always false for an installed program.
    static bool ReadUseAppDirFlag();

    // Makes screen the visible screen and shows its action group. Unless force
    // is true, a pending customer, article, document or line-item edit keeps
    // the current screen, with a message. Leaving a chooser ends its take-over
    // mode. Returns whether the switch happened.
    bool ShowScreen(QWidget *screen, bool force);
    QWidget *visibleScreen() const;

    bool useAppDir() const { return m_useAppDir; }
    // The folder of the database and of templates named without a folder, with a trailing '/'.
    QString dataDirectory() const { return m_dataDirectory; }

    NavigationBar *navigationBar() const { return m_navigation; }
    NavigationGroup *group(const QString &name) const;
    // The action group that belongs to a screen, or nullptr.
    NavigationGroup *actionGroupOf(QWidget *screen) const;

    TframeInfo *frameInfo() const { return m_frameInfo; }
    TframeKunden *frameKunden() const { return m_frameKunden; }
    TframeArtikel *frameArtikel() const { return m_frameArtikel; }
    TframeVorgang *frameVorgang() const { return m_frameVorgang; }
    TframeOffenePosten *frameOffenePosten() const { return m_frameOffenePosten; }
    TframeEinstellungen *frameEinstellungen() const { return m_frameEinstellungen; }
    TframeEditVorgangsartikel *frameEditVorgangsartikel() const { return m_frameEditVorgangsartikel; }
    QList<QWidget *> screens() const;

    // The file dialogs shared by the screens that choose files.
    QFileDialog *openDialog() const { return m_openDialog; }
    QFileDialog *saveDialog() const { return m_saveDialog; }

    // Printing: the preview window (created once at start) and the print operations.
    void setPreview(TfrmPreview *preview) { m_preview = preview; }
    TfrmPreview *preview() const { return m_preview; }
    PrintController &printing() const { return *m_printing; }
    // Saving the current document as an electronic invoice.
    EInvoiceSaveActions &eInvoice() const { return *m_eInvoice; }
    // Prints (design false) or designs the template at path; printNow prints from the preview at once.
    void PrintReport(const QString &path, bool design, bool printNow);

    // An order import requested on the command line runs at the first activation.
    void requestOrderImport(const QString &customerFile, const QString &articleFile);
    bool isOrderImportPending() const { return m_autoImport; }

signals:
    // The first showing of the window has finished (documents screen visible, splash closed).
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createScreens();
    void connectScreens();
    void createPrinting();
    void createNavigation();
    void FormFirstShow();
    void keepOnMonitor();
    void writeInformationalValues();
    void LoadViewSettings();
    void SaveViewSettings();
    void ParseCommandLine();
    void ImportOrderFiles();
    void advanceSplash();

    Tdm &m_dm;
    TfrmSplash *m_splash;
    bool m_useAppDir;
    QString m_dataDirectory;
    bool m_firstShowDone = false;
    bool m_autoImport = false;
    QStringList m_orderFiles;

    NavigationBar *m_navigation = nullptr;
    QStackedWidget *m_screenArea = nullptr;
    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_saveDialog = nullptr;
    TframeInfo *m_frameInfo = nullptr;
    TframeKunden *m_frameKunden = nullptr;
    TframeArtikel *m_frameArtikel = nullptr;
    TframeVorgang *m_frameVorgang = nullptr;
    TframeOffenePosten *m_frameOffenePosten = nullptr;
    TframeEinstellungen *m_frameEinstellungen = nullptr;
    TframeEditVorgangsartikel *m_frameEditVorgangsartikel = nullptr;
    TfrmPreview *m_preview = nullptr;
    std::unique_ptr<PrintController> m_printing;
    std::unique_ptr<EInvoiceSaveActions> m_eInvoice;
};
