/*
 * Holds the usage text and shows it through the message box in force, so a front end that has set
 * its own box gets it there and otherwise it goes to standard error.
 */
#include "core/Usage.h"

#include "core/MessageBox.h"

namespace quillon {

// The text is built once, on the first call, and the returned reference stays valid until the
// program's statics are destroyed. A new option in COptionParser::Examine needs its line added
// here by hand.
const std::string& UsageText()
{
    // "--log=" is accepted but deliberately not listed.
    static const std::string text =
        "Usage:\n"
        " Quillon <options>\n"
        "Where <options> can be any of:\n"
        " -h | --help              show this message\n"
        " -f<filename>             firmware file to load\n"
        " -p<com port>             COM port number to open\n"
        " -a<Modbus addr>          Modbus address of control to put in pass-\n"
        "                          through mode (to load code to a meter)\n"
        " --num-attention-resp=<n> wait for N attention response bytes from\n"
        "                          the control before starting programming\n"
        "                          (work-around for beta hardware)\n"
        " -r[=<modbus ID>]         Send a Modbus coil write to the Kestrana\n"
        "                          reset device coil address, attempting to reset\n"
        "                          it, before starting programming; if no ID given,\n"
        "                          uses Modbus ID 1.\n"
        " -v                       show debugging information\n"
        " --verbose=<logfile>      Also write debugging information to this log.\n"
        " --closeafter=<seconds>   Automatically close the dialog after success or\n"
        "                          this long waiting for the control to talk.\n"
        " --baud=<n>               Baud rate for bootloading (default 9600);\n"
        "                          experimental.";
    return text;
}

// The error box serves both -h and an unknown argument; the callers set the exit code that tells
// them apart.
void ShowUsage()
{
    ShowErrorBox(UsageText());
}

}  // namespace quillon
