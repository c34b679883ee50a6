#include "settings/SettingsStore.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdlib>
#include <utility>
#include <vector>

namespace quillon {

namespace {

std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

QString Key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section + "/" + entry);
}

// Writes one value and makes sure it reached the disk.
bool WriteValue(const std::string& path, const QString& key, const QVariant& value)
{
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QVariant ReadValue(const std::string& path, const QString& key)
{
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    return settings.value(key);
}

}  // namespace

CSettingsStore::CSettingsStore(std::string applicationName)
    : m_strApplication(std::move(applicationName))
{
}

std::string CSettingsStore::FilePath() const
{
    return ConfigHome() + "/Kestrana Corporation/" + m_strApplication + ".conf";
}

int32_t CSettingsStore::GetProfileInt(const std::string& section, const std::string& entry,
                                      int32_t defaultValue) const
{
    const QVariant value = ReadValue(FilePath(), Key(section, entry));
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : defaultValue;
}

std::string CSettingsStore::GetProfileString(const std::string& section, const std::string& entry,
                                             const std::string& defaultValue) const
{
    const QVariant value = ReadValue(FilePath(), Key(section, entry));
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

bool CSettingsStore::GetProfileBinary(const std::string& section, const std::string& entry,
                                      std::vector<uint8_t>& value) const
{
    const QVariant stored = ReadValue(FilePath(), Key(section, entry));
    if (!stored.isValid()) {
        return false;
    }
    const QByteArray bytes = stored.toByteArray();
    value.assign(bytes.begin(), bytes.end());
    return true;
}

std::vector<std::pair<std::string, std::string>> CSettingsStore::GetGroup(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    QSettings settings(QString::fromStdString(FilePath()), QSettings::IniFormat);
    settings.beginGroup(QString::fromStdString(section));
    for (const QString& key : settings.childKeys()) {
        // Commas outside quotes make a list; a friendly name (or a path) may hold them.
        const QVariant value = settings.value(key);
        const QString text = value.userType() == QMetaType::QStringList
                                 ? value.toStringList().join(QStringLiteral(", "))
                                 : value.toString();
        entries.emplace_back(key.toStdString(), text.toStdString());
    }
    return entries;
}

bool CSettingsStore::WriteProfileInt(const std::string& section, const std::string& entry,
                                     int32_t value)
{
    return WriteValue(FilePath(), Key(section, entry), QVariant(value));
}

bool CSettingsStore::WriteProfileString(const std::string& section, const std::string& entry,
                                        const std::string& value)
{
    return WriteValue(FilePath(), Key(section, entry), QVariant(QString::fromStdString(value)));
}

bool CSettingsStore::WriteProfileBinary(const std::string& section, const std::string& entry,
                                        const std::vector<uint8_t>& value)
{
    const QByteArray bytes(reinterpret_cast<const char*>(value.data()),
                           static_cast<qsizetype>(value.size()));
    return WriteValue(FilePath(), Key(section, entry), QVariant(bytes));
}

}  // namespace quillon
