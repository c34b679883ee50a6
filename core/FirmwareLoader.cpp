#include "core/FirmwareLoader.h"

#include "core/FirmwareFile.h"
#include "core/FirmwareImage.h"
#include "core/MessageBox.h"
#include "core/ProductCatalogue.h"

namespace quillon {

namespace {

void ShowLoadError(const char* what, const std::string& path, const std::string& reason)
{
    ShowErrorBox("Unable to " + std::string(what) + " file '" + path + "'.\n(" + reason + ")");
}

// The image goes into the record only once the whole file has been read, so a
// failed load cannot leave a mix of two files behind.
void CommitImage(FirmwareImage& image, ProgramOptions& options)
{
    options.m_strFileHeader = std::move(image.m_strFileHeader);
    options.m_records = std::move(image.m_records);
    options.m_nProductId = image.m_nProductId;
    if (!options.m_bBaudRateGiven) {
        options.m_nBaudRate = DefaultBootloaderBaud(image.m_nProductId);
    }
}

}  // namespace

bool LoadFirmwareFile(const std::string& path, ProgramOptions& options)
{
    CFirmwareFile file;
    if (!file.Open(path)) {
        ShowLoadError("open", path, file.GetLastErrorText());
        return false;
    }
    FirmwareImage image;
    if (file.Read(image.m_strFileHeader, image.m_records) <= 0) {
        ShowLoadError("load", path, file.GetLastErrorText());
        return false;
    }
    image.m_nProductId = file.m_nProductId;
    file.Close();
    CommitImage(image, options);
    return true;
}

}  // namespace quillon
