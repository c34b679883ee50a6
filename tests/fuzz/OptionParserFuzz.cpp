// libFuzzer target: any raw command line (program path first) must be read
// into options or refused with a message, never crash or read out of bounds.
//
// --verbose=FILE creates and truncates FILE, so the target works in a scratch
// folder of its own, skips lines that could name a file elsewhere, and
// removes what a line created.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AppDiagnostics.h"
#include "core/CommandLineSplit.h"
#include "core/MessageBox.h"
#include "core/OptionParser.h"
#include "core/ProgramOptions.h"

namespace {

// Message boxes are answered without a word (help and errors would flood the run).
class CSilentBox : public quillon::IMessageBox {
public:
    quillon::MessageAnswer Show(const std::string&, quillon::MessageIcon, quillon::MessageButtons buttons) override
    {
        return buttons == quillon::MessageButtons::YesNo ? quillon::MessageAnswer::No : quillon::MessageAnswer::Ok;
    }
};

// The process's scratch folder, made its working folder on first use and
// removed when the process ends.
class CScratchFolder {
public:
    CScratchFolder()
    {
        char pattern[] = "/tmp/quillon-option-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0)
            std::abort();
        m_path = pattern;
    }
    ~CScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

private:
    std::filesystem::path m_path;
};

std::vector<std::string> VerboseFiles(const std::string& commandLine)
{
    std::vector<std::string> files;
    for (const std::string& argument : quillon::SplitCommandLine(commandLine)) {
        const std::string trimmed = quillon::TrimArgument(argument);
        if (trimmed.rfind("--verbose=", 0) == 0)
            files.push_back(trimmed.substr(10));
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CScratchFolder scratch;
    static CSilentBox box;
    quillon::SetCurrentMessageBox(&box);
    const std::string commandLine = "quillon " + std::string(reinterpret_cast<const char*>(data), size);
    const bool namesFiles = commandLine.find("--verbose=") != std::string::npos;
    if (namesFiles && commandLine.find_first_of("/\\") != std::string::npos)
        return -1;  // could reach outside the scratch folder: not kept in the corpus
    {
        quillon::ProgramOptions options;
        quillon::AppDiagnostics diagnostics;
        quillon::ParseOptions(commandLine, "", options, diagnostics);
    }
    if (namesFiles) {
        for (const std::string& file : VerboseFiles(commandLine))
            std::remove(file.c_str());
    }
    return 0;
}
