# Line-item screen, driven through the main window.
