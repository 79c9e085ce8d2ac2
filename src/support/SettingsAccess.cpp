#include "SettingsAccess.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString findIgnoringCase(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

// The raw text of an INI value, or nothing when the file, section or key is missing.
std::optional<QString> iniValue(const QString &iniFile, const QString &section, const QString &key)
{
    if (iniFile.isEmpty() || !QFileInfo(iniFile).isFile() || key.isEmpty())
        return std::nullopt;
    QSettings ini(iniFile, QSettings::IniFormat);
    // QSettings keeps the keys of [General] at the top level, not in a group.
    if (section.compare(u"General"_s, Qt::CaseInsensitive) != 0) {
        const QString group = findIgnoringCase(ini.childGroups(), section);
        if (group.isEmpty())
            return std::nullopt;
        ini.beginGroup(group);
    }
    const QString name = findIgnoringCase(ini.childKeys(), key);
    if (name.isEmpty())
        return std::nullopt;
    const QVariant value = ini.value(name);
    // QSettings reads "a,b" as a list; the program wants the text as it stands in the file.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

bool isUsableValueName(const QString &valueName)
{
    // QSettings would read a slash as a group separator.
    return !valueName.isEmpty() && !valueName.contains(u'/') && !valueName.contains(u'\\');
}

} // namespace

std::unique_ptr<QSettings> OpenUserSettings(const QString &keyPath)
{
    const QStringList parts = QString(keyPath).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return nullptr;
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, parts.at(1), parts.at(2));
    // The current user's values only, as under the user's own registry key.
    settings->setFallbacksEnabled(false);
    if (parts.size() > 3)
        settings->beginGroup(parts.mid(3).join(u'/'));
    return settings;
}

QString IniReadString(const QString &iniFile, const QString &section, const QString &key, const QString &defaultValue)
{
    const std::optional<QString> value = iniValue(iniFile, section, key);
    if (!value || value->isEmpty())
        return defaultValue;
    return *value;
}

bool IniReadBool(const QString &iniFile, const QString &section, const QString &key, bool defaultValue)
{
    const std::optional<QString> value = iniValue(iniFile, section, key);
    if (!value)
        return defaultValue;
    bool isNumber = false;
    const int number = value->trimmed().toInt(&isNumber);
    if (!isNumber)
        return defaultValue;
    return number != 0;
}

void RegWriteString(const QString &keyPath, const QString &valueName, const QString &value)
{
    if (!isUsableValueName(valueName))
        return;
    const std::unique_ptr<QSettings> settings = OpenUserSettings(keyPath);
    if (!settings)
        return;
    settings->setValue(valueName, value);
    settings->sync();
}

QString RegReadString(const QString &keyPath, const QString &valueName)
{
    if (!isUsableValueName(valueName))
        return {};
    const std::unique_ptr<QSettings> settings = OpenUserSettings(keyPath);
    if (!settings)
        return {};
    return settings->value(valueName).toString();
}
