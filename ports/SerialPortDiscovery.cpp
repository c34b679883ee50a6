#include "ports/SerialPortDiscovery.h"

#include <strings.h>

#include <algorithm>

namespace quillon {

namespace {

int CollectPort(void* context, const SerialPortInfo& info)
{
    static_cast<std::vector<SerialPortInfo>*>(context)->push_back(info);
    return 1;
}

int CompareNoCase(const std::string& left, const std::string& right)
{
    return ::strcasecmp(left.c_str(), right.c_str());
}

}  // namespace

bool GetSerialPortList(std::vector<SerialPortInfo>& list)
{
    EnumerateSerialPorts(CollectPort, &list);
    std::stable_sort(list.begin(), list.end(), [](const SerialPortInfo& a, const SerialPortInfo& b) {
        return CompareNoCase(a.m_strPortName, b.m_strPortName) < 0;
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const SerialPortInfo& a, const SerialPortInfo& b) {
                               return CompareNoCase(a.m_strPortName, b.m_strPortName) == 0;
                           }),
               list.end());
    return true;
}

}  // namespace quillon
