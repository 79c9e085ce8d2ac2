# The report engine on a generated database (see README).
add_executable(bench_printing bench_printing.cpp)
target_link_libraries(bench_printing PRIVATE belvaro_core)
