#include "platform/CommandLineText.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win/WinText.h"

namespace quillon {

std::vector<std::string> ArgumentsAsTheParserReads(const std::vector<std::string>& arguments)
{
    return arguments;
}

bool StartsOption(char first)
{
    return first == '-' || first == '/';
}

std::vector<std::string> ProcessArguments(int, char**)
{
    // argv holds the arguments in the ANSI code page; the wide line has them all.
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i)
        arguments.push_back(NarrowToUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::string ProcessCommandLineText(const std::vector<std::string>&)
{
    return NarrowToUtf8(::GetCommandLineW());
}

}  // namespace quillon
