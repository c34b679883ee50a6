// quillon-devsim: a simulated device on a pseudo-terminal for trying the
// loader without hardware, and for the tests, the demo and the benchmark.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/ProgramVersion.h"
#include "devsim/KtcWriter.h"
#include "devsim/SimDevice.h"
#include "devsim/SimOptions.h"

using namespace quillon;

namespace {

int MakeFirmware(const SimOptions& options)
{
    KtcImage image = MakeRandomImage(options.m_productId.value_or(1), options.m_nRecords, options.m_nRecordSize,
                                     options.m_nMinorVersion, options.m_nSeed);
    if (options.m_header) {
        image.m_strHeader = *options.m_header;
    }
    WriteKtcFile(options.m_strMakeFirmware, image);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // A caller that closed our standard output must not cost the summary file.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const SimOptions options = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.m_bHelp) {
            std::fputs(kSimUsage, stdout);
            return 0;
        }
        if (options.m_bVersion) {
            std::printf("%s\n", ProgramVersionText("quillon-devsim").c_str());
            return 0;
        }
        if (!options.m_strMakeFirmware.empty()) {
            return MakeFirmware(options);
        }
        return CSimDevice(options).Run();
    } catch (const CUsageError& error) {
        std::cerr << "quillon-devsim: " << error.what() << "\n(--help lists the options)" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "quillon-devsim: " << error.what() << std::endl;
    }
    return 1;
}
