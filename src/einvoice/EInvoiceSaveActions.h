#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class Tdm;

// The two actions of the documents screen and the preview that save the current document as an
// electronic invoice: "E-Rechnung speichern (XRechnung) …" (CII or UBL, as the file type chosen in
// the dialog says) and "PDF mit E-Rechnung speichern (ZUGFeRD) …". A document being edited, or one
// the e-invoice refuses, is named with its reason before any file is asked for.
class EInvoiceSaveActions
{
public:
    // The file dialog: caption, suggested path and file types; the chosen type comes back in
    // *chosenFilter. An empty path means the user cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                              const QStringList &filters, QString *chosenFilter)>;

    static const QString CiiFilter;
    static const QString UblFilter;
    static const QString PdfFilter;

    explicit EInvoiceSaveActions(Tdm &dm);

    // True when a file was written.
    bool SaveXRechnung(QWidget *dialogParent);
    bool SaveZugferd(QWidget *dialogParent);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    // The current document may be written: there is one and it is not being edited.
    bool canWrite() const;
    QString suggestedPath(const QString &extension) const;

    Tdm &m_dm;
    FileChooser m_chooseFile;
};
