#pragma once

#include "ReportExport.h"

#include <QWidget>
#include <functional>
#include <memory>

class EInvoiceSaveActions;
class QAction;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;
class Report;

// The print preview ("Druckvorschau"): a window of its own above the main
// window, opened maximized and not modal, created once at start and only
// hidden and shown afterwards. Becoming visible prepares the report it was
// given and shows its pages; the toolbar zooms, pages, finds text, prints
// through the print dialog and exports. Nothing here writes to the database.
class TfrmPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget *parent = nullptr);
    ~TfrmPreview() override;

    // Shows the report (prepared afresh); printNow opens the print dialog at once.
    void ShowReport(Report &report, bool printNow);

    int pageCount() const;
    int currentPage() const; // from 1
    QPrintPreviewWidget *previewArea() const { return m_preview; }
    QToolBar *toolBar() const { return m_toolBar; }
    const Report *report() const { return m_report; }

    // The toolbar's commands, as its buttons run them.
    void FindText(const QString &text);
    // Prints the pages the print dialog chose; false when the dialog was cancelled.
    bool PrintReport();
    bool ExportReport(ReportExport::Format format, const QString &path);

    // Dialogs that tests answer in the user's place: the text to find, the export target
    // (empty: cancelled) and the print dialog (false: cancelled).
    void setFindTextAsker(std::function<QString()> asker) { m_askFindText = std::move(asker); }
    void setExportFileChooser(std::function<QString(ReportExport::Format)> chooser)
    {
        m_chooseExportFile = std::move(chooser);
    }
    void setPrintDialog(std::function<bool(QPrinter &)> dialog) { m_printDialog = std::move(dialog); }

    // The actions that save the shown document as an electronic invoice; offered while a
    // document (not a list) is shown.
    void setEInvoiceActions(EInvoiceSaveActions *actions) { m_eInvoice = actions; }
    QAction *saveXRechnungAction() const { return m_saveXRechnung; }
    QAction *saveZugferdAction() const { return m_saveZugferd; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createToolBar();
    void prepare();
    void keepOnMonitor();
    void paintRequested(QPrinter *printer);

    QToolBar *m_toolBar = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    Report *m_report = nullptr;
    bool m_prepared = false;
    bool m_printNow = false;
    QString m_lastFind;
    std::function<QString()> m_askFindText;
    std::function<QString(ReportExport::Format)> m_chooseExportFile;
    std::function<bool(QPrinter &)> m_printDialog;
    EInvoiceSaveActions *m_eInvoice = nullptr;
    QAction *m_saveXRechnung = nullptr;
    QAction *m_saveZugferd = nullptr;
};
