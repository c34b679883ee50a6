/*
 * Runs the loader's parser without windows and wraps the loading of the file and the saving of
 * settings for the console. While ParseOptions runs, a held message box collects its texts; they
 * are printed afterwards, when the exit code tells which stream they belong on.
 */
#include "cli/ConsoleStartup.h"

#include <cstdio>

#include "cli/ConsoleOptions.h"
#include "core/FirmwareLoader.h"
#include "core/MessageBox.h"
#include "core/OptionParser.h"
#include "core/Settings.h"
#include "core/Usage.h"
#include "platform/CommandLineText.h"

namespace quillon {

namespace {

// Holds the parser's boxes back: whether they belong on standard output (help)
// or standard error is known only once the parser has finished.
class CHeldMessageBox : public IMessageBox {
public:
    MessageAnswer Show(const std::string& text, MessageIcon, MessageButtons buttons) override
    {
        m_strText += text + "\n";
        // The usage is recognised by comparing the whole text, so the console options follow it
        // only when the parser shows exactly what UsageText returns.
        if (text == UsageText()) {
            m_strText += ConsoleUsageText();
        }
        // Nobody is asked: a yes/no question is answered No at once, and its text is still printed
        // later.
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }

    void Print(std::FILE* stream) const
    {
        std::fputs(m_strText.c_str(), stream);
        std::fflush(stream);
    }

private:
    std::string m_strText;
};

// Restores the console's own box however the parser ends.
class CMessageBoxScope {
public:
    explicit CMessageBoxScope(IMessageBox* box) { SetCurrentMessageBox(box); }
    ~CMessageBoxScope() { SetCurrentMessageBox(nullptr); }
    CMessageBoxScope(const CMessageBoxScope&) = delete;
    CMessageBoxScope& operator=(const CMessageBoxScope&) = delete;
};

}  // namespace

bool ParseConsoleCommandLine(const std::vector<std::string>& arguments, const ConsoleOptions& console,
                             ProgramOptions& options, AppDiagnostics& diagnostics)
{
    CHeldMessageBox held;
    bool accepted = false;
    {
        // The inner block takes the held box out of use before it is printed. The box is declared
        // outside it, so it outlives the time in which the parser can reach it.
        CMessageBoxScope scope(&held);
        accepted = ParseOptions(WithoutConsoleOptions(ProcessCommandLineText(arguments), console),
                                FindFirstPlainArgument(arguments), options, diagnostics);
    }
    held.Print(options.m_nExitCode == 0 ? stdout : stderr);
    return accepted;
}

bool LoadCommandLineFile(ProgramOptions& options, bool plainFileGiven)
{
    // The two flags decide, not the name: an -f with an empty name still goes to LoadFirmwareFile.
    if (!options.m_bFileGiven && !plainFileGiven) {
        return true;
    }
    return LoadFirmwareFile(options.m_strFirmwareFile, options);
}

void SaveConsoleSettings(const ProgramOptions& options, CSettingsStore& store)
{
    if (!SaveSettings(options, store)) {
        std::fprintf(stderr, "* Warning: could not save the settings to %s\n",
                     store.FilePath().c_str());
    }
}

}  // namespace quillon
