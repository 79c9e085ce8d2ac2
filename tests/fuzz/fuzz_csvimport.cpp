#include "DataStoreFixture.h"
#include "FuzzEnvironment.h"
#include "imports/CustomerCsvImport.h"

#include <cstdlib>

// The customer import reading and checking a file: the encoding, the CSV reader, the header and every
// value of every record. Nothing is written to the database at this stage.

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CustomerCsvImport import(store->dm());
    QString error;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool loaded = import.loadBytes(bytes, QStringLiteral("kunden.csv"), &error);
    // A file is read, or refused with a reason; a refused file has no records to add.
    if (!loaded && (error.isEmpty() || import.recordCount() != 0))
        std::abort();
    return 0;
}
