#pragma once
// The line settings of the loader: raw bytes, 8 data bits, no parity, two stop
// bits, no flow control, reads that return at once, DTR on and RTS off.

namespace quillon {

// The baud-rate table: its rates are used unchanged, anything else becomes 9600.
int EffectiveBaudRate(int requestedBaudRate);

// Writes those settings, built from an all-zero record, at the table's rate.
bool ApplyRawLine(int fd, int baudRate);

// DTR on, RTS off. A driver without modem lines (a pty) refuses; that is fine.
void SetModemLines(int fd);

}  // namespace quillon
