belvaro_add_test(tst_viewsettingsstore SOURCES tst_viewsettingsstore.cpp)
belvaro_add_test(tst_settingsscreen SOURCES tst_settingsscreen.cpp MainWindowHarness.h GUI)
# The command-line backup runs the program itself.
belvaro_add_test(tst_backupjob SOURCES tst_backupjob.cpp)
add_dependencies(tst_backupjob belvaro)
target_compile_definitions(tst_backupjob PRIVATE BELVARO_EXECUTABLE="$<TARGET_FILE:belvaro>")
