/*
 * A stay-on-top window that shows a prepared Report in a QPrintPreviewWidget and prints, searches
 * and exports it. ShowReport stores the report and either prepares it at once, when the window is
 * already visible, or leaves preparing to showEvent. prepare lays the report out behind a progress
 * dialog, enables the e-invoice actions for document templates and may print straight away. The
 * preview widget pulls its pages from the report's layout through paintRequested. The search text,
 * export file and print dialog come from callbacks set in the constructor, and closing only hides
 * the window.
 */
#include "unitPreview.h"

#include "Report.h"
#include "ReportLayout.h"
#include "ReportPrinting.h"
#include "ReportProgressDialog.h"
#include "einvoice/EInvoiceSaveActions.h"
#include "support/DialogService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPreview::TfrmPreview(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Druckvorschau"));
    // A4 with full-page coordinates for the preview; printing uses its own printer set up in
    // PrintReport.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setFullPage(true);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("previewArea"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &TfrmPreview::paintRequested);
    createToolBar();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview, 1);

    // The input box is prefilled with the previous search text.
    m_askFindText = [this] {
        return QInputDialog::getText(this, QStringLiteral("Text suchen"), QStringLiteral("Gesuchter Text:"),
                                     QLineEdit::Normal, m_lastFind);
    };
    // The suggested file name is the layout's title, or "Report" when there is none, plus the
    // extension of the chosen format.
    m_chooseExportFile = [this](ReportExport::Format format) {
        const QString base = m_report && m_report->layout() && !m_report->layout()->title().isEmpty()
                                 ? m_report->layout()->title()
                                 : QStringLiteral("Report");
        return QFileDialog::getSaveFileName(this, QStringLiteral("Report exportieren"),
                                            base + u'.' + ReportExport::extensionOf(format),
                                            ReportExport::filterOf(format));
    };
    m_printDialog = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Report drucken"));
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                          QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
        // The page range is bounded by 1 and pageCount, with at least 1 as the upper bound so an
        // empty preview still gives a valid range.
        dialog.setMinMax(1, std::max(1, pageCount()));
        return dialog.exec() == QDialog::Accepted;
    };
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolbarPreview"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Adds an icon-only toolbar action whose tooltip repeats the caption.
    auto add = [this](const QString &tip, QStyle::StandardPixmap icon, auto slot) {
        QAction *action = m_toolBar->addAction(style()->standardIcon(icon), tip, this, slot);
        action->setToolTip(tip);
        return action;
    };
    add(QStringLiteral("Ganze Seite anzeigen"), QStyle::SP_FileDialogContentsView, [this] { m_preview->fitInView(); });
    add(QStringLiteral("Auf 100 % zoomen"), QStyle::SP_FileDialogDetailedView, [this] {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(1.0);
    });
    add(QStringLiteral("Auf ganze Seitenbreite zoomen"), QStyle::SP_ToolBarHorizontalExtensionButton,
        [this] { m_preview->fitToWidth(); });
    m_toolBar->addSeparator();
    add(QStringLiteral("Zur ersten Seite"), QStyle::SP_MediaSkipBackward, [this] { m_preview->setCurrentPage(1); });
    add(QStringLiteral("Zur vorherigen Seite"), QStyle::SP_MediaSeekBackward,
        [this] { m_preview->setCurrentPage(std::max(1, currentPage() - 1)); });
    add(QStringLiteral("Zur nächsten Seite"), QStyle::SP_MediaSeekForward,
        [this] { m_preview->setCurrentPage(std::min(pageCount(), currentPage() + 1)); });
    add(QStringLiteral("Zur letzen Seite"), QStyle::SP_MediaSkipForward,
        [this] { m_preview->setCurrentPage(pageCount()); });
    m_toolBar->addSeparator();
    add(QStringLiteral("Text suchen"), QStyle::SP_FileDialogContentsView, [this] {
        const QString text = m_askFindText ? m_askFindText() : QString();
        if (!text.isEmpty())
            FindText(text);
    });
    m_toolBar->addSeparator();
    add(QStringLiteral("Report drucken"), QStyle::SP_DialogSaveButton, [this] { PrintReport(); });
    // Export sits beside printing: one button with the five formats.
    auto *exportMenu = new QMenu(this);
    const QList<QPair<QString, ReportExport::Format>> formats = {
        {QStringLiteral("Als PDF-Dokument …"), ReportExport::Format::Pdf},
        {QStringLiteral("Als RTF-Dokument …"), ReportExport::Format::Rtf},
        {QStringLiteral("Als CSV-Datei …"), ReportExport::Format::Csv},
        {QStringLiteral("Als HTML-Datei …"), ReportExport::Format::Html},
        {QStringLiteral("Als Textdatei …"), ReportExport::Format::Text},
    };
    for (const auto &[caption, format] : formats) {
        // format = format copies the structured binding into the lambda; before C++20 a binding
        // cannot be captured directly.
        exportMenu->addAction(caption, this, [this, format = format] {
            const QString path = m_chooseExportFile ? m_chooseExportFile(format) : QString();
            if (!path.isEmpty())
                ExportReport(format, path);
        });
    }
    // The document shown, as an electronic invoice.
    exportMenu->addSeparator();
    m_saveXRechnung = exportMenu->addAction(QStringLiteral("E-Rechnung speichern (XRechnung) …"), this, [this] {
        if (m_eInvoice)
            m_eInvoice->SaveXRechnung(this);
    });
    m_saveZugferd = exportMenu->addAction(QStringLiteral("PDF mit E-Rechnung speichern (ZUGFeRD) …"), this, [this] {
        if (m_eInvoice)
            m_eInvoice->SaveZugferd(this);
    });
    // Both e-invoice actions stay disabled until prepare finds a document template.
    m_saveXRechnung->setEnabled(false);
    m_saveZugferd->setEnabled(false);
    auto *exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    exportButton->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    exportButton->setToolTip(QStringLiteral("Report exportieren"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(exportButton);
    m_toolBar->addSeparator();
    add(QStringLiteral("Vorschau beenden"), QStyle::SP_DialogCloseButton, [this] { close(); });
}

void TfrmPreview::ShowReport(Report &report, bool printNow)
{
    m_report = &report;
    // Clearing the flag makes the next showEvent or the branch below lay the new report out.
    m_prepared = false;
    m_printNow = printNow;
    if (isVisible()) {
        // A print started while the preview is open shows the new report at once.
        prepare();
        raise();
        activateWindow();
    } else {
        showMaximized();
    }
}

void TfrmPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Prepares only once per ShowReport, not on every show after a hide.
    if (!m_prepared)
        prepare();
    keepOnMonitor();
}

void TfrmPreview::prepare()
{
    // Set first so a later showEvent does not prepare again; with no report, the preview is only
    // cleared.
    m_prepared = true;
    if (!m_report) {
        m_preview->updatePreview();
        return;
    }
    QString error;
    bool ok = false;
    {
        // The progress dialog is scoped, so it is gone before any error message, hide or print.
        ReportProgressDialog progress(this, QStringLiteral("Druckvorschau"));
        ok = m_report->prepare(&error, progress.callback());
    }
    if (!ok && m_report->wasCancelled()) {
        // Stopped by the user: there is nothing to show.
        m_preview->updatePreview();
        // Queued, so the window is hidden only after the current showEvent or ShowReport call has
        // returned.
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        return;
    }
    if (!ok)
        dialogs().showError(error);
    // A document template walks the document and its line items; a list walks a list.
    const bool document =
        ok && m_eInvoice && m_report->reportTemplate().mainDataSet().startsWith(QStringLiteral("frDBDataSetVorgang"));
    m_saveXRechnung->setEnabled(document);
    m_saveZugferd->setEnabled(document);
    m_preview->updatePreview();
    m_preview->fitInView();
    m_preview->setCurrentPage(1);
    if (ok && m_printNow) {
        // Cleared before printing, so a later prepare of the same report does not print again.
        m_printNow = false;
        PrintReport();
    }
}

void TfrmPreview::paintRequested(QPrinter *printer)
{
    if (!m_report || !m_report->layout())
        return;
    ReportProgressDialog progress(this, QStringLiteral("Druckvorschau"));
    ReportPrinting::preview(*printer, *m_report->layout(), progress.callback());
}

int TfrmPreview::pageCount() const
{
    return m_preview->pageCount();
}

int TfrmPreview::currentPage() const
{
    return m_preview->currentPage();
}

void TfrmPreview::FindText(const QString &text)
{
    m_lastFind = text;
    if (!m_report || !m_report->layout())
        return;
    // The search goes on after the page shown, and comes round to it last.
    const int page = m_report->layout()->findText(text, currentPage() % std::max(1, pageCount()));
    if (page < 0) {
        dialogs().showMessage(QStringLiteral("Der Text \"") + text + QStringLiteral("\" wurde nicht gefunden."));
        return;
    }
    m_preview->setCurrentPage(page + 1);
}

bool TfrmPreview::PrintReport()
{
    if (!m_report || !m_report->layout())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(m_report->layout()->title());
    if (!m_printDialog || !m_printDialog(printer))
        return false;
    // Turns the dialog's choice (all, range or current page) into the list of pages to print.
    const QList<int> pages = ReportPrinting::chosenPages(printer, pageCount(), currentPage());
    ReportProgressDialog progress(this, QStringLiteral("Report drucken"));
    // Cancelled returns quietly; only Failed falls through to the error message.
    switch (ReportPrinting::print(printer, *m_report->layout(), pages, progress.callback())) {
    case ReportPrinting::Result::Printed:
        return true;
    case ReportPrinting::Result::Cancelled:
        return false;
    case ReportPrinting::Result::Failed:
        break;
    }
    dialogs().showError(QStringLiteral("Der Drucker konnte nicht gestartet werden."));
    return false;
}

bool TfrmPreview::ExportReport(ReportExport::Format format, const QString &path)
{
    // Exporting needs a prepared report, not just an existing layout.
    if (!m_report || !m_report->isPrepared())
        return false;
    QString error;
    bool written = false;
    {
        ReportProgressDialog progress(this, QStringLiteral("Report exportieren"));
        written = ReportExport::write(format, *m_report, path, &error, progress.callback());
    }
    // An export the user stopped ends without a message.
    if (!written && !error.isEmpty())
        dialogs().showError(error);
    return written;
}

void TfrmPreview::closeEvent(QCloseEvent *event)
{
    // The window lives as long as the program; closing only hides it.
    event->ignore();
    hide();
}

void TfrmPreview::keepOnMonitor()
{
    const QScreen *monitor = screen();
    // A maximized or full-screen window already fits its monitor.
    if (!monitor || isMaximized() || isFullScreen())
        return;
    const QRect available = monitor->availableGeometry();
    QRect frame = frameGeometry();
    if (available.contains(frame))
        return;
    // The window first shrinks to the available size, then moves inside it. For example, with an
    // available right edge of 1919 and a 400-pixel frame at left 1800, the frame moves to
    // clamp(1800, 0, 1919 - 400 + 1) = 1520.
    resize(std::min(width(), available.width()), std::min(height(), available.height()));
    frame = frameGeometry();
    move(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1),
         std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
}
