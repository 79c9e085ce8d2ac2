#include "SplitterMemory.h"

#include "support/SettingsAccess.h"

#include <QSplitter>

namespace {

const QString SettingsKey = QStringLiteral("\\Software\\Korvent-Software\\Belvaro\\Fensterteilung");

} // namespace

int RememberedDetailSize(const QSplitter *splitter, int fallback)
{
    bool ok = false;
    const int size = RegReadString(SettingsKey, splitter->objectName()).toInt(&ok);
    // A stored value that is no size (edited by hand, or from a damaged file) counts as none.
    return ok && size > 0 ? size : fallback;
}

void RememberDetailSize(QSplitter *splitter)
{
    QObject::connect(splitter, &QSplitter::splitterMoved, splitter, [splitter] {
        const QList<int> sizes = splitter->sizes();
        if (sizes.size() > 1 && sizes.at(1) > 0)
            RegWriteString(SettingsKey, splitter->objectName(), QString::number(sizes.at(1)));
    });
}
