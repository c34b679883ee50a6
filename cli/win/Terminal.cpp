#include "cli/Terminal.h"

#include <windows.h>

#include <io.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace quillon {

namespace {

// Wine's console takes the virtual-terminal mode but, on a Unix terminal,
// shows the codes instead of following them ("[K" and leftovers): there the
// plain redraw is the one that works.
bool ConsoleShowsEscapes()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

CTerminal::CTerminal(std::FILE* stream) : m_pStream(stream)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // Only a console has a console mode: a pipe, a file and NUL have none.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return;
    m_bTerminal = true;
    m_hConsole = handle;
    m_nSavedMode = mode;
    if (ConsoleShowsEscapes())
        return;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
        m_bEscapes = true;
    } else if (SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
        m_bEscapes = true;
        m_bModeChanged = true;
    }
}

CTerminal::~CTerminal()
{
    if (m_bModeChanged)
        SetConsoleMode(static_cast<HANDLE>(m_hConsole), m_nSavedMode);
}

int CTerminal::Columns() const
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (m_hConsole != nullptr && GetConsoleScreenBufferInfo(static_cast<HANDLE>(m_hConsole), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    return kDefaultColumns;
}

}  // namespace quillon
