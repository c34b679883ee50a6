#pragma once
// USB serial adapters batch received bytes for up to 16 ms unless asked for
// low latency; the bootloader handshake answers within a few milliseconds.

namespace quillon {

class CLowLatencyMode {
public:
    // Asks the driver for low latency; a driver that refuses (a pty, most
    // on-board UARTs) is left as it is.
    void Request(int fd);
    // Puts the driver's previous flags back, if Request changed them.
    void Restore(int fd);

private:
    bool m_bChanged = false;
    int m_nSavedFlags = 0;
};

}  // namespace quillon
