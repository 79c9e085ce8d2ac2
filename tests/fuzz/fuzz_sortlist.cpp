#include "DataStoreFixture.h"
#include "FuzzEnvironment.h"
#include "datastore/DatasetFilter.h"

#include <cstdlib>

// A stored sort order: the text read as a sort list, written back and read again, then given to the
// customers list, which reads its rows in that order when every field is one of its own.

namespace {
DataStoreFixture *store = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnvironment::start(argc, argv);
    static DataStoreFixture fixture;
    store = &fixture;
    if (!fixture.isOpen())
        std::abort();
    store->dm().db.execute(
        QStringLiteral("INSERT INTO tblKunden (Firma, Name, Ort) VALUES ('Adler KG', 'Adler', 'Bonn'), "
                       "('Zeller GmbH', 'Zeller', 'Aachen'), (NULL, 'Albers', NULL)"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzEnvironment::text(data, size);
    bool ok = false;
    const SortList list = SortList::parse(text, &ok);
    if (!ok && !list.isEmpty())
        std::abort();
    if (ok) {
        // What the program writes it reads back as the same order.
        bool again = false;
        if (SortList::parse(list.toText(), &again) != list || !again)
            std::abort();
    }
    Dataset &customers = store->dm().tblKunden;
    const SortList before = customers.sort();
    customers.setSortText(text);
    if (!customers.isActive() || customers.recordCount() != 3)
        std::abort();
    customers.setSort(before);
    return 0;
}
