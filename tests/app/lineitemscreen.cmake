# Line-item screen, driven through the main window.
belvaro_add_test(tst_lineitemscreen SOURCES tst_lineitemscreen.cpp MainWindowHarness.h GUI)
