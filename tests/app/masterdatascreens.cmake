# Customers and articles screens, driven through the main window.
belvaro_add_test(tst_customersscreen SOURCES tst_customersscreen.cpp MainWindowHarness.h GUI)
belvaro_add_test(tst_articlesscreen SOURCES tst_articlesscreen.cpp MainWindowHarness.h GUI)
