#pragma once
// Which pages the wizard shows, in their fixed order: the welcome pages
// (Intro1, Intro2) only when neither -f nor -p was given, LoadFile unless -f
// was, SelectPort unless -p was, and always Connect, the update page. And the
// caption each page gives the window's title.

#include <vector>

#include "core/ProgramOptions.h"

namespace quillon {

enum class WizardPage { Intro1, Intro2, LoadFile, SelectPort, Connect };

std::vector<WizardPage> WizardPages(const ProgramOptions& options);

const char* PageCaption(WizardPage page);

}  // namespace quillon
