#include "FuzzEnvironment.h"
#include "OrderFuzzing.h"

// The customer file of the order import: keys anywhere in a line, salutations looked up in the table,
// every value checked against the field it goes into.

namespace {
OrderFuzzing *fuzzing = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnvironment::start(argc, argv);
    static OrderFuzzing instance(OrderFuzzing::Fuzzed::CustomerFile);
    fuzzing = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing->run(data, size);
    return 0;
}
