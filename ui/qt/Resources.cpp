#include "ui/qt/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitQuillonResource()
{
    Q_INIT_RESOURCE(quillon);
}

namespace quillon {

void InitWizardResources()
{
    InitQuillonResource();
}

}  // namespace quillon
