# Customers and articles screens, driven through the main window.
belvaro_add_test(tst_customersscreen SOURCES tst_customersscreen.cpp MainWindowHarness.h GUI)
