#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class Report;
class ReportDataSets;

// The template editor ("Druckdesigner"): the HTML source of a template with
// coloured tags, the data sets with their fields and the variables to insert at
// the cursor, and a preview on the current data that follows the typing. Saving
// replaces the file whole and keeps the previous one as "<name>.bak"; a
// template with a syntax error shows the error with its line and is saved over
// a working one only after a question.
class TfrmReportDesigner : public QDialog
{
    Q_OBJECT
public:
    TfrmReportDesigner(ReportDataSets &dataSets, const QString &path, QWidget *parent = nullptr);
    ~TfrmReportDesigner() override;

    QPlainTextEdit *editor() const { return m_editor; }
    QTreeWidget *fieldList() const { return m_fields; }
    QLabel *statusLabel() const { return m_status; }
    int previewPageCount() const;
    // Renders the editor's text now instead of after the pause in typing.
    void updatePreviewNow();
    // Writes the editor's text to the template file; false when nothing was written.
    bool SaveTemplate();
    bool isModified() const;

protected:
    void reject() override;

private:
    void createLayout();
    void fillFieldList();
    void insertItem(QTreeWidgetItem *item);

    ReportDataSets &m_dataSets;
    QString m_path;
    QPlainTextEdit *m_editor = nullptr;
    QTreeWidget *m_fields = nullptr;
    QLabel *m_status = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<Report> m_report;
    QTimer *m_typingPause = nullptr;
};
