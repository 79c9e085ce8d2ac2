# Backup and compaction beside the sqlite3 shell on a generated database (see README).
add_executable(bench_maintenance bench_maintenance.cpp)
target_link_libraries(bench_maintenance PRIVATE belvaro_core)
