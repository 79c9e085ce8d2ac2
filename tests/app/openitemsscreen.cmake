# The open-items screen, driven through the main window.
belvaro_add_test(tst_openitemsscreen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_openitemsscreen.cpp MainWindowHarness.h GUI)
