#include "core/Settings.h"

#include "ports/NetworkPortTable.h"

namespace quillon {

namespace {
const char kSection[] = "MainWindow";
const char kLastComPort[] = "LastComPort";
const char kFirmwareFilename[] = "FirmwareFilename";
const char kPassthroughAddress[] = "PassthroughModbusAddress";
}  // namespace

void LoadNetworkPorts(const CSettingsStore& store)
{
    SetNetworkPortSettings(store.GetPortsGroup());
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
    ok = store.WriteProfileString(kSection, kFirmwareFilename, options.m_strFirmwareFile) && ok;
    return ok;
}

}  // namespace quillon
