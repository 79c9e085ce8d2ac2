#include "FuzzEnvironment.h"
#include "app/ViewSettingsStore.h"

#include <QSet>
#include <cstdlib>

// A stored grid layout: one "Column" value a line ("Firma,120"), read as the program reads a grid's
// values, and the last line read as the stored entry of the year filter as well.

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnvironment::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QSet<QString> fields = {QStringLiteral("Firma"), QStringLiteral("Name"), QStringLiteral("Ort"),
                                         QStringLiteral("PLZ")};
    const auto hasField = [](const QString &field) {
        return fields.contains(field);
    };
    const QStringList values = FuzzEnvironment::text(data, size).split(u'\n');
    for (qsizetype i = 0; i < values.size() && i <= ViewSettingsStore::MaxColumns; ++i) {
        const std::optional<StoredColumn> column = ViewSettingsStore::parseColumn(values.at(i), hasField);
        if (column &&
            (!fields.contains(column->field) || column->width < 1 || column->width > ViewSettingsStore::MaxWidth))
            std::abort();
        const int index = ViewSettingsStore::parseYearIndex(values.at(i), 5);
        if (index < -1 || index >= 5)
            std::abort();
    }
    return 0;
}
