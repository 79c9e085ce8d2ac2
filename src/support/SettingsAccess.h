#pragma once

#include <QString>

#include <memory>

class QSettings;

// Settings files and the per-user settings store ("registry").

// A value of an INI file; the default when the file, the section or the key is missing or the
// value is empty. Section and key are found without regard to case, as users edit these files by hand.
QString IniReadString(const QString &iniFile, const QString &section, const QString &key, const QString &defaultValue);

// A value of an INI file read as an integer: 0 is false, any other integer true; the default when the
// file or the value is missing or the value is not an integer.
bool IniReadBool(const QString &iniFile, const QString &section, const QString &key, bool defaultValue);

// Writes a string into the current user's settings. `keyPath` is a registry-style path such as
// "\Software\Korvent-Software\Belvaro\Sub": the second part names the organisation, the third the
// application, the rest a group. A path without organisation and application writes nothing.
void RegWriteString(const QString &keyPath, const QString &valueName, const QString &value);

// Reads a string from the current user's settings (same key paths); the empty string when the key or
// the value does not exist. Reading never creates a settings file.
QString RegReadString(const QString &keyPath, const QString &valueName);

// The current user's settings under a key path as above, for code that reads or writes many values
// at once (and removes some); nullptr when the path names no organisation and application.
std::unique_ptr<QSettings> OpenUserSettings(const QString &keyPath);
