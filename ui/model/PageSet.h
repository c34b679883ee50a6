#pragma once
// Which pages the wizard shows, in their fixed order: the welcome pages only
// when neither -f nor -p was given, the file page unless -f was, the port page
// unless -p was, and always the update page.

#include <vector>

#include "core/ProgramOptions.h"

namespace quillon {

enum class WizardPage { Intro1, Intro2, LoadFile, SelectPort, Connect };

std::vector<WizardPage> WizardPages(const ProgramOptions& options);

}  // namespace quillon
