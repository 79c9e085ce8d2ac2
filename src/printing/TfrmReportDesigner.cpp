/*
 * Edits a template's source beside a preview on the current data. The constructor builds the
 * widgets, fills the insert tree and renders the file's text once. After that, each edit restarts
 * a 400 ms single-shot timer whose timeout renders again through the one Report. Tree items carry
 * the text they insert under InsertRole, and a double click writes it at the cursor. Saving checks
 * the syntax with a separate ReportTemplate, copies the existing file to ".bak" and then replaces
 * it through QSaveFile. The editor's modified flag, cleared after loading and after saving,
 * decides whether closing asks first.
 */
#include "TfrmReportDesigner.h"

#include "Report.h"
#include "ReportDataSets.h"
#include "ReportLayout.h"
#include "ReportPrinting.h"
#include "ReportTemplate.h"
#include "ReportVariables.h"
#include "TemplateHighlighter.h"
#include "datastore/Dataset.h"
#include "support/DialogService.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role for the text a tree item inserts; items without it insert nothing.
constexpr int InsertRole = Qt::UserRole + 1;
// Row limit handed to the preview report through setRowLimit.
constexpr int PreviewRows = 300;

QString readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty string, so the editor opens empty.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TfrmReportDesigner::TfrmReportDesigner(ReportDataSets &dataSets, const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_dataSets(dataSets)
    , m_path(path)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_report(std::make_unique<Report>(dataSets))
{
    setObjectName(QStringLiteral("frmReportDesigner"));
    setWindowTitle(QStringLiteral("Druckdesigner – ") + path);
    setModal(true);
    resize(1280, 820);
    // A4 with full-page coordinates; the same printer object drives the preview widget for the
    // dialog's whole life.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setFullPage(true);
    // Long lists show their first rows only, so the preview keeps up with the typing.
    m_report->setRowLimit(PreviewRows);
    createLayout();
    fillFieldList();
    m_editor->setPlainText(readFile(path));
    // Loading the file must not count as an edit, or closing would ask about unsaved changes at
    // once.
    m_editor->document()->setModified(false);
    // setPlainText has already started the typing timer through textChanged; updatePreviewNow
    // stops it, so the first rendering happens only once.
    updatePreviewNow();
}

TfrmReportDesigner::~TfrmReportDesigner() = default;

void TfrmReportDesigner::createLayout()
{
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("memoVorlage"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The highlighter is parented to the document, which owns and deletes it.
    new TemplateHighlighter(m_editor->document());

    m_fields = new QTreeWidget(this);
    m_fields->setObjectName(QStringLiteral("treeFelder"));
    m_fields->setHeaderLabel(QStringLiteral("Datensätze, Felder und Variablen (Doppelklick fügt ein)"));
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { insertItem(item); });

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("previewVorlage"));
    // Called when the preview widget repaints; while the report has no layout, the handler draws
    // nothing.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        if (const ReportLayout *layout = m_report->layout())
            ReportPrinting::preview(*printer, *layout);
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    m_status->setWordWrap(true);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_editor);
    left->addWidget(m_fields);
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);
    auto *main = new QSplitter(Qt::Horizontal, this);
    main->addWidget(left);
    main->addWidget(m_preview);
    main->setStretchFactor(0, 1);
    main->setStretchFactor(1, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("&Speichern"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("cmdSpeichern"));
    QPushButton *close = buttons->addButton(QStringLiteral("S&chließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("cmdSchliessen"));
    connect(save, &QPushButton::clicked, this, &TfrmReportDesigner::SaveTemplate);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmReportDesigner::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(main, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // The preview follows the typing after a short pause.
    m_typingPause = new QTimer(this);
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(400);
    connect(m_typingPause, &QTimer::timeout, this, &TfrmReportDesigner::updatePreviewNow);
    // Every text change restarts the timer, so rendering happens only after 400 ms without typing.
    connect(m_editor, &QPlainTextEdit::textChanged, m_typingPause, qOverload<>(&QTimer::start));
}

void TfrmReportDesigner::fillFieldList()
{
    auto addLeaf = [](QTreeWidgetItem *parent, const QString &caption, const QString &insert) {
        auto *item = new QTreeWidgetItem(parent, {caption});
        item->setData(0, InsertRole, insert);
        return item;
    };
    for (const QString &name : ReportDataSets::names()) {
        auto *set = new QTreeWidgetItem(m_fields, {name});
        // A data set node inserts an empty section for its rows, e.g. "{{#X}}\n{{/X}}" for a set
        // named X, ready for fields to go between the tags.
        set->setData(0, InsertRole,
                     QString(QStringLiteral("{{#") + name + QStringLiteral("}}\n{{/") + name + QStringLiteral("}}")));
        // A set without a cursor still appears and inserts its section, but has no field leaves.
        if (const Dataset *cursor = m_dataSets.cursor(name)) {
            for (const FieldInfo &field : cursor->fields()) {
                addLeaf(set, field.name, QStringLiteral("{{") + field.name + QStringLiteral("}}"));
            }
        }
    }
    // Group nodes such as this one get no InsertRole, so double-clicking them inserts nothing.
    auto *variables = new QTreeWidgetItem(m_fields, {QStringLiteral("Variablen")});
    const QStringList names = {
        ReportVariables::ArtikelEinheit, ReportVariables::ArtikelUStSatz,  ReportVariables::OffenerBetrag,
        QStringLiteral("Datum"),         QStringLiteral("Seite"),          QStringLiteral("Seiten"),
        QStringLiteral("KundenNr"),      QStringLiteral("MahnfristDatum"), QStringLiteral("ZeileNr"),
        QStringLiteral("SummeNetto"),    QStringLiteral("SummeUSt"),       QStringLiteral("Rundungsbetrag")};
    for (const QString &name : names)
        addLeaf(variables, name, QStringLiteral("{{") + name + QStringLiteral("}}"));
    addLeaf(variables, QStringLiteral("UStSaetze (USt. je Steuersatz)"),
            QStringLiteral("{{#UStSaetze}}{{UStSatz}} %: {{UStBetrag}} auf {{UStNetto}}{{/UStSaetze}}"));
    addLeaf(variables, QStringLiteral("GiroCode (Zahlungscode)"),
            QStringLiteral("{{#GiroCode}}<img src=\"{{GiroCode}}\" width=\"96\" height=\"96\">{{/GiroCode}}"));
    auto *company = new QTreeWidgetItem(m_fields, {QStringLiteral("Firmendaten")});
    // The company field names are plain ASCII literals, so Latin-1 conversion suffices.
    for (const char *name :
         {"FirmaName", "FirmaRechtsform", "FirmaStrasse", "FirmaPLZ", "FirmaOrt", "FirmaLand", "FirmaTelefon",
          "FirmaEmail", "FirmaInternet", "FirmaSteuernummer", "FirmaUStID", "FirmaBank", "FirmaIBAN", "FirmaBIC",
          "FirmaGeschaeftsfuehrer", "FirmaRegistergericht", "FirmaRegisternummer", "FirmaZahlungstext"}) {
        const QString field = QString::fromLatin1(name);
        addLeaf(company, field, QStringLiteral("{{") + field + QStringLiteral("}}"));
    }
    addLeaf(company, QStringLiteral("FirmaLogo"),
            QStringLiteral("{{#FirmaLogo}}<img src=\"{{FirmaLogo}}\" height=\"60\">{{/FirmaLogo}}"));
}

void TfrmReportDesigner::insertItem(QTreeWidgetItem *item)
{
    const QString text = item->data(0, InsertRole).toString();
    // Group nodes return an empty string here and are ignored.
    if (text.isEmpty())
        return;
    m_editor->insertPlainText(text);
    // Focus goes back to the editor so typing continues right after the inserted text.
    m_editor->setFocus();
}

void TfrmReportDesigner::updatePreviewNow()
{
    // A direct call stops a pending timer, so the same text is not rendered twice.
    m_typingPause->stop();
    QString error;
    // setSource reports syntax errors and prepare reports data errors, both into error. On
    // failure, updatePreview is not called, so the widget keeps its last pages while the status
    // turns red.
    if (!m_report->setSource(m_editor->toPlainText(), &error) || !m_report->prepare(&error)) {
        m_status->setText(QStringLiteral("Fehler: ") + error);
        m_status->setStyleSheet(QStringLiteral("color: #a00000;"));
        return;
    }
    m_status->setText(QStringLiteral("Vorlage in Ordnung: %1 Seite(n).").arg(m_report->layout()->pageCount()));
    m_status->setStyleSheet(QString());
    m_preview->updatePreview();
}

int TfrmReportDesigner::previewPageCount() const
{
    // 0 while the report has not been prepared.
    return m_report->isPrepared() ? m_preview->pageCount() : 0;
}

bool TfrmReportDesigner::isModified() const
{
    return m_editor->document()->isModified();
}

bool TfrmReportDesigner::SaveTemplate()
{
    const QString text = m_editor->toPlainText();
    ReportTemplate check;
    QString error;
    // The check uses its own ReportTemplate, so the preview's report is left as it is.
    if (!check.setSource(text, &error)) {
        ReportTemplate onDisk;
        // The question is asked only when the file on disk parses. A missing or broken file is
        // overwritten without asking.
        const bool workingOnDisk = QFile::exists(m_path) && onDisk.setSource(readFile(m_path), nullptr);
        if (workingOnDisk &&
            AskBox(QStringLiteral("Die Druckvorlage enthält einen Fehler (") + error +
                       QStringLiteral(").\nSoll sie trotzdem über die funktionierende Vorlage gespeichert werden?"),
                   QStringLiteral("Sicherheitsabfrage"), AskYesNoDefaultNo) != AnswerYes)
            return false;
    }
    // The previous file stays beside the new one as a backup.
    if (QFile::exists(m_path)) {
        // The backup is written before the template. Any failure while reading the old file or
        // committing the copy stops the save, so the template is never replaced without a backup.
        const QString backup = m_path + QStringLiteral(".bak");
        QSaveFile copy(backup);
        QFile previous(m_path);
        if (!previous.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) ||
            copy.write(previous.readAll()) < 0 || !copy.commit()) {
            dialogs().showError(
                QStringLiteral("Die Sicherungskopie \"") + backup +
                QStringLiteral("\" kann nicht geschrieben werden; die Vorlage wurde nicht gespeichert."));
            return false;
        }
    }
    // QSaveFile replaces the file only on commit, so a failed or short write leaves the previous
    // template in place.
    QSaveFile file(m_path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        dialogs().showError(QStringLiteral("Die Druckvorlage \"") + m_path +
                            QStringLiteral("\" kann nicht gespeichert werden: ") + file.errorString());
        return false;
    }
    // Only a completed write clears the flag that reject() asks about.
    m_editor->document()->setModified(false);
    return true;
}

void TfrmReportDesigner::reject()
{
    // Asks only when there are unsaved edits; any answer other than yes keeps the dialog open.
    if (isModified() && AskBox(QStringLiteral("Die Änderungen an der Druckvorlage wurden nicht gespeichert. "
                                              "Soll der Druckdesigner trotzdem geschlossen werden?"),
                               QStringLiteral("Sicherheitsabfrage"), AskYesNoDefaultNo) != AnswerYes)
        return;
    QDialog::reject();
}
