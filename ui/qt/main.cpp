// quillon: the firmware loader's wizard.

#include "ui/qt/FirmwareLoaderApp.h"

int main(int argc, char** argv)
{
    quillon::CFirmwareLoaderApp app(argc, argv);
    return app.Run();
}
