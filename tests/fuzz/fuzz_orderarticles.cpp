#include "FuzzEnvironment.h"
#include "OrderFuzzing.h"

// The article file of the order import: fields split at "|" outside quotes, German numbers, article
// numbers looked up in the table and every value checked against the field it goes into.

namespace {
OrderFuzzing *fuzzing = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnvironment::start(argc, argv);
    static OrderFuzzing instance(OrderFuzzing::Fuzzed::ArticleFile);
    fuzzing = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing->run(data, size);
    return 0;
}
