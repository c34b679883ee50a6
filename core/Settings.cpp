#include "core/Settings.h"

#include <filesystem>
#include <system_error>

#include "ports/NetworkPortTable.h"
#include "ports/TlsDefaults.h"

namespace quillon {

namespace {

const char kSection[] = "MainWindow";
const char kLastComPort[] = "LastComPort";
const char kFirmwareFilename[] = "FirmwareFilename";
const char kPassthroughAddress[] = "PassthroughModbusAddress";

// A file name as typed is relative to the folder the program ran in; the
// next run may start elsewhere, so the name kept is the whole path.
std::string AbsoluteFileName(const std::string& fileName)
{
    if (fileName.empty())
        return fileName;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::u8path(fileName), error);
    return error ? fileName : absolute.make_preferred().u8string();
}

}  // namespace

void LoadNetworkPorts(const CSettingsStore& store)
{
    SetNetworkPortSettings(store.GetGroup("Ports"));
    SetTlsDefaults(store.GetGroup("Tls"));
}

void LoadSettings(ProgramOptions& options, const CSettingsStore& store)
{
    LoadNetworkPorts(store);
    if (!options.m_bComPortGiven) {
        options.m_nComPort = store.GetProfileInt(kSection, kLastComPort, options.m_nComPort);
    }
    if (!options.m_bFileGiven && options.m_strFirmwareFile.empty()) {
        options.m_strFirmwareFile =
            store.GetProfileString(kSection, kFirmwareFilename, options.m_strFirmwareFile);
    }
}

bool SaveSettings(const ProgramOptions& options, CSettingsStore& store)
{
    // Each value is attempted even when an earlier one failed.
    bool ok = store.WriteProfileInt(kSection, kLastComPort, options.m_nComPort);
    ok = store.WriteProfileInt(kSection, kPassthroughAddress, options.m_nPassthroughAddress) && ok;
    ok = store.WriteProfileString(kSection, kFirmwareFilename, AbsoluteFileName(options.m_strFirmwareFile)) && ok;
    return ok;
}

}  // namespace quillon
