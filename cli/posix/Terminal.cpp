#include "cli/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace quillon {

CTerminal::CTerminal(std::FILE* stream) : m_pStream(stream)
{
    m_bTerminal = isatty(fileno(stream)) != 0;
    // A terminal that calls itself dumb (Emacs' shell, for one) shows escapes.
    const char* term = std::getenv("TERM");
    m_bEscapes = m_bTerminal && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

CTerminal::~CTerminal() = default;

int CTerminal::Columns() const
{
    winsize size{};
    if (ioctl(fileno(m_pStream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultColumns;
}

}  // namespace quillon
