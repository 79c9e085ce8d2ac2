# The program's start from outside: time to the first paint of the filled list and peak memory,
# warm and cold, beside an empty window (see README).
add_executable(bench_startup bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE belvaro_ui)
