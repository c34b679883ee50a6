// quillon: the firmware loader's wizard.

#include "ui/FirmwareLoaderApp.h"

int main(int argc, char** argv)
{
    quillon::CFirmwareLoaderApp app(argc, argv);
    return app.Run();
}
