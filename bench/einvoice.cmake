# Electronic invoices on a generated database (see README).
add_executable(bench_einvoice bench_einvoice.cpp)
target_link_libraries(bench_einvoice PRIVATE belvaro_core)
