#pragma once

#include "LookupUsage.h"
#include "datastore/DatasetTableModel.h"
#include "widgets/ScreenFrame.h"

#include <QHash>
#include <optional>

class Dataset;
class DbGrid;
class DbNavigator;
class QGroupBox;
class QLineEdit;
class Tdm;

// The settings screen: the lookup lists of units, salutations and VAT rates, edited in their cells
// with a record bar each; the document types with the template chosen by a double click; the last
// document number and the two VAT info texts of the settings row; the data directory in use; and the
// company data. Everything is written through the data store's cursors; the rules (what may be
// deleted, how a template is stored) are the core's. The content scrolls, so the screen never
// makes the main window larger than the other screens do.
class TframeEinstellungen : public ScreenFrame
{
    Q_OBJECT
public:
    TframeEinstellungen(Tdm &dm, QWidget *parent = nullptr);

    // The data directory, shown read-only; also where templates named without a folder lie.
    void setDataDirectory(const QString &folder);

    // Double click in the document types: the template of the current type.
    void dbgridVorgangsartDblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createContent();
    QGroupBox *createLookupGroup(const QString &objectName, const QString &caption, Dataset &table,
                                 const QList<GridColumn> &columns, const QString &gridName,
                                 const QString &navigatorName, std::optional<LookupUsage::LookupList> list);
    QGroupBox *createTypeGroup();
    QWidget *createSettingsFields();

    // The operations of a lookup list's record bar.
    void insertRow(DbGrid *grid);
    void cancelRow(DbGrid *grid);

    Tdm &m_dm;
    QLineEdit *m_dataDirectory = nullptr;
    QString m_dataDirectoryPath;
    // The row each list inserted last: thrown away again when cancelled before anything was typed.
    QHash<const Dataset *, qint64> m_insertedKey;
};
