/*
 * Each save action checks that the current document may be written, builds and checks the
 * e-invoice, only then asks for a path through the file chooser, and writes. Problems found before
 * the dialog appear as messages, write failures as errors, and a cancelled dialog returns false
 * silently. The chooser defaults to QFileDialog and can be replaced through setFileChooser.
 */
#include "EInvoiceSaveActions.h"

#include "EInvoiceExport.h"
#include "datastore/Tdm.h"
#include "support/DialogService.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// The dialog hands back one of these strings, and comparing against them picks the syntax, so the
// shown text and the choice stay tied.
const QString EInvoiceSaveActions::CiiFilter = u"XRechnung CII (*.xml)"_s;
const QString EInvoiceSaveActions::UblFilter = u"XRechnung UBL (*.xml)"_s;
const QString EInvoiceSaveActions::PdfFilter = u"PDF mit E-Rechnung (*.pdf)"_s;

EInvoiceSaveActions::EInvoiceSaveActions(Tdm &dm)
    : m_dm(dm)
    , m_chooseFile([](QWidget *parent, const QString &caption, const QString &suggested, const QStringList &filters,
                      QString *chosenFilter) {
        // QFileDialog takes the file types as one string separated by ";;".
        return QFileDialog::getSaveFileName(parent, caption, suggested, filters.join(u";;"_s), chosenFilter);
    })
{}

bool EInvoiceSaveActions::canWrite() const
{
    if (!m_dm.tblVorgang.hasCurrentRow()) {
        dialogs().showMessage(u"Es ist kein Vorgang ausgewählt."_s);
        return false;
    }
    // What is written is the document as stored, the same as the one printed.
    if (m_dm.tblVorgang.isEditing()) {
        dialogs().showMessage(u"Bitte speichern Sie zuerst den aktuellen Vorgang."_s);
        return false;
    }
    return true;
}

QString EInvoiceSaveActions::suggestedPath(const QString &extension) const
{
    QString name = Tdm::ReadFieldValue(m_dm.tblVorgang, u"Vorgangsnummer"_s, ResultType::String).toString();
    // Characters forbidden in Windows file names become hyphens: "RE/17:3" is suggested as
    // "RE-17-3".
    name.replace(QRegularExpression(u"[\\\\/:*?\"<>|]"_s), u"-"_s);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggestion lies in the user's documents folder.
    return QDir(folder).filePath(name + u'.' + extension);
}

bool EInvoiceSaveActions::SaveXRechnung(QWidget *dialogParent)
{
    if (!canWrite())
        return false;
    QString error;
    const std::optional<EInvoice> invoice = EInvoiceExport::prepare(m_dm, EInvoiceProfile::XRechnung, &error);
    if (!invoice) {
        dialogs().showMessage(error);
        return false;
    }
    // Starting with CII preselects it; the chooser writes the chosen type back.
    QString filter = CiiFilter;
    const QString path = m_chooseFile(dialogParent, u"E-Rechnung speichern (XRechnung)"_s, suggestedPath(u"xml"_s),
                                      {CiiFilter, UblFilter}, &filter);
    // An empty path is a cancel: nothing is written and nothing is shown.
    if (path.isEmpty())
        return false;
    // Any type other than UBL, including one the chooser left unchanged, means CII.
    const XRechnungSyntax syntax = filter == UblFilter ? XRechnungSyntax::Ubl : XRechnungSyntax::Cii;
    if (!EInvoiceExport::saveXRechnung(*invoice, syntax, path, &error)) {
        dialogs().showError(error);
        return false;
    }
    return true;
}

bool EInvoiceSaveActions::SaveZugferd(QWidget *dialogParent)
{
    if (!canWrite())
        return false;
    QString error;
    const std::optional<EInvoice> invoice = EInvoiceExport::prepare(m_dm, EInvoiceProfile::En16931, &error);
    if (!invoice) {
        dialogs().showMessage(error);
        return false;
    }
    // With a single file type the chosen filter is not read afterwards.
    QString filter = PdfFilter;
    const QString path = m_chooseFile(dialogParent, u"PDF mit E-Rechnung speichern (ZUGFeRD)"_s,
                                      suggestedPath(u"pdf"_s), {PdfFilter}, &filter);
    if (path.isEmpty())
        return false;
    // The invoice checked before the dialog is the one embedded; the PDF is printed from the
    // current document.
    if (!EInvoiceExport::saveZugferd(m_dm, *invoice, path, &error)) {
        dialogs().showError(error);
        return false;
    }
    return true;
}
