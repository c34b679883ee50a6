/*
 * Answers two questions from one table: which rate the loader uses for a requested one, and
 * whether a rate is known at all. Both go through Find, which compares exactly and never rounds to
 * a near rate.
 */
#include "device/BaudRates.h"

namespace quillon {

namespace {

struct KnownRate {
    uint32_t baudRate;
    bool bLoaderRate;  // one the loader's serial port opens at
};

constexpr KnownRate kBaudRates[] = {
    {50, false},     {75, false},      {110, true},      {134, false},     {150, false},
    {200, false},    {300, true},      {600, true},      {1200, true},     {1800, false},
    {2400, true},    {4800, true},     {9600, true},     {14400, true},    {19200, true},
    {38400, true},   {56000, true},    {57600, true},    {115200, true},   {230400, false},
    {256000, true},  {460800, false},  {500000, false},  {576000, false},  {921600, false},
    {1000000, false},
};

constexpr int kLoaderFallbackRate = 9600;

const KnownRate* Find(uint32_t baudRate)
{
    for (const KnownRate& rate : kBaudRates) {
        if (rate.baudRate == baudRate)
            return &rate;
    }
    return nullptr;
}

}  // namespace

int LoaderBaudRate(int requestedBaudRate)
{
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    const KnownRate* rate = requestedBaudRate > 0 ? Find(static_cast<uint32_t>(requestedBaudRate)) : nullptr;
    // 57600 comes back unchanged; 230400 is in the table but not a loader rate, so it gives 9600,
    // as 12345 does.
    return rate != nullptr && rate->bLoaderRate ? requestedBaudRate : kLoaderFallbackRate;
}

bool IsKnownBaudRate(uint32_t baudRate)
{
    return Find(baudRate) != nullptr;
}

}  // namespace quillon
