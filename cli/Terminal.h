#pragma once
// The terminal the progress is drawn on: whether the stream is one, whether
// it understands the escape codes that erase a line, and its width, asked
// again at every redraw so that a resized window is followed at once.

#include <cstdio>
#include <string>

namespace quillon {

class CTerminal {
public:
    // On Windows this turns the console's virtual-terminal processing on
    // where it can (and back off when the object goes); where it cannot, the
    // progress is redrawn with carriage returns and spaces only.
    explicit CTerminal(std::FILE* stream);
    ~CTerminal();
    CTerminal(const CTerminal&) = delete;
    CTerminal& operator=(const CTerminal&) = delete;

    std::FILE* Stream() const { return m_pStream; }
    // A terminal that can redraw a line in place; false for a pipe, a file, NUL.
    bool IsTerminal() const { return m_bTerminal; }
    // Whether "\033[K" and its kind are understood rather than shown.
    bool UnderstandsEscapes() const { return m_bEscapes; }
    // The width in columns now; kDefaultColumns when the system cannot say.
    int Columns() const;

    static constexpr int kDefaultColumns = 80;

private:
    std::FILE* m_pStream;
    bool m_bTerminal = false;
    bool m_bEscapes = false;
#ifdef _WIN32
    void* m_hConsole = nullptr;
    unsigned long m_nSavedMode = 0;
    bool m_bModeChanged = false;
#endif
};

// The characters one row of a terminal of this many columns takes: all but
// the last column, since some consoles move to the next row as soon as the
// last column is written.
size_t RowRoom(int columns);

// text cut to RowRoom(columns) characters (UTF-8 sequences kept whole).
std::string FitToColumns(const std::string& text, int columns);

}  // namespace quillon
