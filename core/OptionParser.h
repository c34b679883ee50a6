#pragma once
#include <string>

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"

namespace quillon {

// Reads the raw command line (program path first) into the options record and
// the diagnostic settings. false: start-up must end now; help was shown (exit
// code 0) or an error box was (exit code 2). firstPlainArgument is the first
// argument that is not an option, taken as the file to offer.
bool ParseOptions(const std::string& commandLine, const std::string& firstPlainArgument,
                  ProgramOptions& options, AppDiagnostics& diagnostics);

}  // namespace quillon
