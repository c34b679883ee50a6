// A network port URL as it is shown: without its query, which names files.
// (Reading URLs: tests/ports/NetworkPortNamesTest.)

#include <gtest/gtest.h>

#include "network/NetworkPortAddress.h"

namespace quillon {
namespace {

TEST(NetworkPortAddressTest, ShownWithoutTheQuery)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"rfc2217+tls://h:1?ca=/a.pem&key=/k.pem", "rfc2217+tls://h:1"},
        {"socket+tls://h:1/?cert=/c.pem", "socket+tls://h:1/"},
        {"rfc2217://h:1", "rfc2217://h:1"},
        {"not-a-url?x", "not-a-url?x"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownNetworkPortName(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace quillon
