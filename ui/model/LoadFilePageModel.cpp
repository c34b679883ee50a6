#include "ui/model/LoadFilePageModel.h"

#include "core/FirmwareLoader.h"
#include "core/MessageBox.h"

namespace quillon {

CLoadFilePageModel::CLoadFilePageModel(ProgramOptions& options) : m_options(options) {}

void CLoadFilePageModel::OnInitDialog()
{
    if (!m_options.m_strFirmwareFile.empty() && !Load(m_options.m_strFirmwareFile))
        m_options.m_strFirmwareFile.clear();
}

bool CLoadFilePageModel::OnBrowse(const std::optional<std::string>& chosen)
{
    if (!chosen)
        return false;
    m_options.m_strFirmwareFile = Load(*chosen) ? *chosen : std::string();
    return true;
}

bool CLoadFilePageModel::Load(const std::string& path)
{
    m_bFileLoaded = LoadFirmwareFile(path, m_options);
    return m_bFileLoaded;
}

bool CLoadFilePageModel::OnWizardNext() const
{
    if (m_bFileLoaded)
        return true;
    ShowErrorBox("You must select a valid firmware file");
    return false;
}

std::string CLoadFilePageModel::HeaderText() const
{
    return m_bFileLoaded ? m_options.m_strFileHeader : std::string();
}

}  // namespace quillon
