// COM names to device paths: default table, device-namespace form, overrides.

#include <gtest/gtest.h>

#include <cstdlib>

#include "ports/PortNames.h"

namespace quillon {
namespace {

// Checks COM names against device paths in both directions. The default table has three runs of 32
// numbers, ttyS from COM1, ttyUSB from COM33 and ttyACM from COM65, and a variable named after the
// number comes before it. The environment outlives a test, so QUILLON_COM12 is removed where it
// could matter.
TEST(PortNamesTest, ComNamesFollowTheDefaultTable)
{
    ::unsetenv("QUILLON_COM12");
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},       {"\\\\.\\COM12", "/dev/ttyS11"}, {"COM12", "/dev/ttyS11"},
        {"com32", "/dev/ttyS31"},     {"COM33", "/dev/ttyUSB0"},      {"COM64", "/dev/ttyUSB31"},
        {"COM65", "/dev/ttyACM0"},    {"COM96", "/dev/ttyACM31"},     {"COM97", ""},
        {"COM0", ""},                 {"COM", ""},                    {"COM3x", ""},
        {"LPT1", ""},                 {"", ""},                       {"/dev/serial/by-id/x", "/dev/serial/by-id/x"},
        {"COM99999999999", ""},
    };
    // An empty path means no such port. COM99999999999 is too large for a 32-bit int and must not
    // wrap round to a valid number.
    for (const auto& c : cases)
        EXPECT_EQ(ResolvePortName(c.name), c.path) << c.name;
}

TEST(PortNamesTest, EnvironmentOverridesAPortNumber)
{
    ::setenv("QUILLON_COM12", "/dev/pts/4", 1);
    EXPECT_EQ(ResolvePortName("\\\\.\\COM12"), "/dev/pts/4");
    EXPECT_EQ(DevicePathForComNumber(12), "/dev/pts/4");
    ::setenv("QUILLON_COM12", "", 1);
    EXPECT_EQ(ResolvePortName("COM12"), "/dev/ttyS11") << "an empty override overrides nothing";
    ::unsetenv("QUILLON_COM12");
}

TEST(PortNamesTest, DeviceNamesAndRunNames)
{
    const struct {
        const char* device;
        int com;
    } cases[] = {{"ttyS0", 1},    {"ttyS31", 32},  {"ttyS32", 0}, {"ttyUSB0", 33}, {"ttyUSB31", 64},
                 {"ttyACM2", 67}, {"ttyACM", 0},   {"tty0", 0},   {"ttyAMA0", 0},  {"ttyUSBx", 0}};
    // Zero means no COM number: ttyS32 would count to 33, which belongs to ttyUSB0.
    for (const auto& c : cases)
        EXPECT_EQ(ComNumberForDeviceName(c.device), c.com) << c.device;
    EXPECT_EQ(ComDeviceName(9), "COM9");
    EXPECT_EQ(ComDeviceName(10), "\\\\.\\COM10");
}

}  // namespace
}  // namespace quillon
