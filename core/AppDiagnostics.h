#pragma once
// The diagnostic settings of the application object: verbosity, the debug dump
// file name and the verbose log stream.

#include <cstdint>
#include <fstream>
#include <string>

namespace quillon {

struct AppDiagnostics {
    int32_t m_nVerbosity = 0;
    std::string m_strLogFile;
    std::ofstream m_verboseLogStream;
};

}  // namespace quillon
