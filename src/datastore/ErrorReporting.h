#pragma once

#include <functional>

// Runs one operation the user started. A database error ends it and is shown
// in the error box; what the operation stored before stays stored and the
// program goes on. Gives false when the operation failed.
// Every entry point of the user interface (navigation items, navigator
// buttons, double clicks) runs its operation through here, so no error
// travels through the window system's own code.
bool RunReportingErrors(const std::function<void()> &operation);
