/*
 * Loads a firmware file and prints its header, product, record figures and programming estimate to
 * standard output; the exit code tells which step ended the command.
 */
#include "cli/InfoCommand.h"

#include <cstdio>

#include "cli/ConsoleStartup.h"
#include "core/FirmwareLoader.h"
#include "core/ProductCatalogue.h"

namespace quillon {

namespace {

void PrintImage(const ProgramOptions& options)
{
    std::printf("File: %s\n", options.m_strFirmwareFile.c_str());
    std::printf("Header: %s\n", options.m_strFileHeader.c_str());
    std::printf("ProductId: %u (%s)\n", options.m_nProductId, GetProductName(options.m_nProductId));
    // The size shown is the first record's alone. front() needs at least one record, so call
    // PrintImage only with a loaded image.
    std::printf("Record size: %u bytes\n", options.m_records.front().m_nDataLength);
    std::printf("Records: %zu\n", options.m_records.size());
    std::printf("Bootloader baud rate: %u\n", options.m_nBaudRate);
    std::printf("%s\n",
                EstimateText(options.m_nProductId, options.m_nBaudRate, options.m_records.size())
                    .c_str());
}

}  // namespace

int RunInfo(ProgramOptions& options)
{
    // -f with nothing after it still names a file: it fails to load, as at start-up.
    if (options.m_strFirmwareFile.empty() && !options.m_bFileGiven) {
        std::fprintf(stderr, "Error: --info needs a firmware file (-f<filename> or a file name)\n");
        return kExitCommandLine;
    }
    // The load works on the same options that PrintImage reads, so the description is printed only
    // once it has succeeded.
    if (!LoadFirmwareFile(options.m_strFirmwareFile, options)) {
        return kExitLoadFailed;
    }
    PrintImage(options);
    return 0;
}

}  // namespace quillon
