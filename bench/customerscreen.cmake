# The customers screen on a generated database (see README).
add_executable(bench_customerscreen bench_customerscreen.cpp)
target_link_libraries(bench_customerscreen PRIVATE belvaro_ui)
