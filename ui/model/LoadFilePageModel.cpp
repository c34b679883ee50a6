#include "ui/model/FilePageModel.h"

#include "core/FirmwareLoader.h"
#include "platform/MessageBox.h"

namespace quillon {

CFilePageModel::CFilePageModel(ProgramOptions& options) : m_options(options) {}

void CFilePageModel::OnInitDialog()
{
    if (!m_options.m_strFirmwareFile.empty() && !Load(m_options.m_strFirmwareFile))
        m_options.m_strFirmwareFile.clear();
}

bool CFilePageModel::OnBrowse(const std::optional<std::string>& chosen)
{
    if (!chosen)
        return false;
    m_options.m_strFirmwareFile = Load(*chosen) ? *chosen : std::string();
    return true;
}

bool CFilePageModel::Load(const std::string& path)
{
    m_bFileLoaded = LoadFirmwareFile(path, m_options);
    return m_bFileLoaded;
}

bool CFilePageModel::OnWizardNext() const
{
    if (m_bFileLoaded)
        return true;
    ShowErrorBox("You must select a valid firmware file");
    return false;
}

std::string CFilePageModel::HeaderText() const
{
    return m_bFileLoaded ? m_options.m_strFileHeader : std::string();
}

}  // namespace quillon
