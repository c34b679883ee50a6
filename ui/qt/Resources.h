#pragma once

namespace quillon {

// Registers the wizard's artwork (:/art/...), which lives in a static library.
void InitWizardResources();

}  // namespace quillon
