// The network port's connection on Winsock: its waits end on the
// interrupting event, also when they have no deadline (the receive
// thread's wait).

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <string>
#include <thread>

#include "network/TcpConnection.h"
#include "platform/Deadline.h"
#include "platform/Event.h"

namespace quillon {
namespace {

// A listener on 127.0.0.1 that takes one connection and stays silent.
class SilentServer {
public:
    SilentServer()
    {
        WSADATA data{};
        ::WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_nPort = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        ::closesocket(m_listener);
        ::WSACleanup();
    }
    std::string Port() const { return std::to_string(m_nPort); }

private:
    SOCKET m_listener = INVALID_SOCKET;
    int m_nPort = 0;
};

TEST(TcpConnectionTest, AWaitWithoutDeadlineEndsOnTheEvent)
{
    SilentServer server;
    CTcpConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", server.Port(), CDeadline::In(5000))) << connection.LastError();
    CEvent interrupt(CEvent::Reset::Auto);
    std::thread raiser([&interrupt] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        interrupt.Set();
    });
    const CTcpConnection::Ready ready = connection.WaitReadable(CDeadline::Never(), &interrupt);
    raiser.join();
    EXPECT_EQ(ready, CTcpConnection::Ready::Interrupted);
}

}  // namespace
}  // namespace quillon
