#pragma once
// The kernel's own line-settings record (termios2) carries any baud rate
// (BOTHER); the C library's termios here only knows the POSIX rates. Its header
// <asm/termbits.h> clashes with <termios.h>, so only LineSpeed.cpp sees it.

#include <cstdint>
#include <memory>

struct termios2;

namespace quillon {

// Sets input and output speed of a tty to any rate the driver accepts.
bool SetLineSpeed(int fd, uint32_t baudRate);

// Reads the output speed of a tty in baud (also rates without a POSIX constant).
bool GetLineSpeed(int fd, uint32_t& baudRate);

// The complete settings of a line, speed included, kept to be written back.
class CSavedLineSettings {
public:
    CSavedLineSettings();
    ~CSavedLineSettings();
    CSavedLineSettings(const CSavedLineSettings&) = delete;
    CSavedLineSettings& operator=(const CSavedLineSettings&) = delete;

    bool Save(int fd);
    // Writes saved settings back once and forgets them; true when nothing was saved.
    bool Restore(int fd);

private:
    std::unique_ptr<termios2> m_pSettings;  // null: nothing saved
};

}  // namespace quillon
