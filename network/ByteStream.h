#pragma once
// A connection to a device server as the network device sees it: bytes in
// and out without waiting, and waits bounded by a deadline that end early on
// an event. A plain TCP connection is one; TLS over TCP is another.

#include <cstddef>
#include <cstdint>

namespace quillon {

class CDeadline;
class CEvent;

class CByteStream {
public:
    virtual ~CByteStream() = default;

    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    // What has arrived, without waiting: the count (0: nothing yet), or -1 when
    // the connection is over (the server closed it, or it failed).
    virtual long Receive(uint8_t* buffer, size_t length) = 0;
    // What fits now: the count (0: nothing fits yet), or -1 on a failure.
    virtual long Send(const uint8_t* data, size_t length) = 0;

    enum class Ready { Yes, Interrupted, Timeout, Failed };
    // Until bytes (or the end of the connection) can be received, `interrupt`
    // is raised or the deadline passes; readable wins. An auto-reset
    // interrupt is taken by the wait that reports it.
    virtual Ready WaitReadable(const CDeadline& deadline, CEvent* interrupt) = 0;
    // The same for room to send.
    virtual Ready WaitWritable(const CDeadline& deadline, CEvent* interrupt) = 0;

    // Bytes sent but not yet taken by the server; 0 when the system cannot tell.
    virtual size_t UnsentBytes() const = 0;

    // A system error number or a kNetworkPort* one.
    virtual int LastError() const = 0;
};

}  // namespace quillon
