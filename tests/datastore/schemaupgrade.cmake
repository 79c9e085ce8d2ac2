# Schema versions: an older file brought up to date in place, a newer one refused.
belvaro_add_test(tst_schemaupgrade SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_schemaupgrade.cpp)
target_link_libraries(tst_schemaupgrade PRIVATE SQLite::SQLite3)
