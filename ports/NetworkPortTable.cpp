#include "ports/NetworkPortTable.h"

#include <algorithm>
#include <mutex>

#include "ports/PortNames.h"

namespace quillon {

namespace {

constexpr char kBlanks[] = " \t\r\n";

struct Table {
    std::mutex lock;
    std::vector<NetworkPortEntry> entries;
};

Table& TheTable()
{
    static Table table;
    return table;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Unquoted(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

NetworkPortEntry ParseNetworkPortValue(int comNumber, const std::string& value)
{
    const std::string text = Unquoted(Trimmed(value));
    const size_t blank = text.find_first_of(kBlanks);
    NetworkPortEntry entry;
    entry.comNumber = comNumber;
    entry.strUrl = text.substr(0, blank);
    if (blank != std::string::npos)
        entry.strFriendlyName = Unquoted(Trimmed(text.substr(blank)));
    return entry;
}

void SetNetworkPortSettings(const std::vector<std::pair<std::string, std::string>>& group)
{
    std::vector<NetworkPortEntry> entries;
    for (const auto& [name, value] : group) {
        const int comNumber = ComNumberFromPortName(Trimmed(name));
        if (comNumber > 0)
            entries.push_back(ParseNetworkPortValue(comNumber, value));
    }
    std::sort(entries.begin(), entries.end(),
              [](const NetworkPortEntry& a, const NetworkPortEntry& b) { return a.comNumber < b.comNumber; });
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    table.entries = std::move(entries);
}

std::vector<NetworkPortEntry> NetworkPortSettings()
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.entries;
}

std::optional<NetworkPortEntry> FindNetworkPortSetting(int comNumber)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = std::find_if(table.entries.begin(), table.entries.end(),
                                    [comNumber](const NetworkPortEntry& e) { return e.comNumber == comNumber; });
    if (found == table.entries.end())
        return std::nullopt;
    return *found;
}

bool IsNetworkPortSetting(const std::string& url)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return std::any_of(table.entries.begin(), table.entries.end(),
                       [&url](const NetworkPortEntry& e) { return e.strUrl == url; });
}

}  // namespace quillon
