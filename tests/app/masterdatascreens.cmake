# Customers and articles screens, driven through the main window.
