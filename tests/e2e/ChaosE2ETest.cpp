// The real quillon-cli against a chaotic device (quillon-devsim --chaos): for
// every seed the run ends, in time, with exit 0 or 127, and never claims a
// device whose image did not match as programmed.
//
// The seeds run in chunks so that ctest spreads them over the cores; each
// chunk runs a few at once (the runs mostly wait on the line). Environment:
// QUILLON_CHAOS_FIRST and QUILLON_CHAOS_COUNT choose other seeds (scripts/chaos.sh).

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/UniqueFd.h"
#include "tests/e2e/Scenario.h"

namespace quillon::test {
namespace {

constexpr uint32_t kChunks = 10;
constexpr uint32_t kDefaultSeeds = 300;
constexpr uint32_t kRunsAtOnce = 6;
constexpr int kResponseMs = 400;
constexpr int kFinalMs = 2 * kResponseMs;
constexpr int kCloseAfterSeconds = 2;
constexpr int kRetryPauseMs = 100;
constexpr int kMostAttempts = 50;

const int kProducts[] = {1, 5, 11, 15};

uint32_t EnvNumber(const char* name, uint32_t fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : fallback;
}

struct ChaosOutcome {
    uint32_t seed = 0;
    int exitCode = -1;
    double seconds = 0;
    double limitSeconds = 0;
    std::string summary;
    std::string loaderOut;  // every log line (-v)
    std::string loaderErr;
};

ChaosOutcome RunSeed(uint32_t seed)
{
    const int records = 1 + static_cast<int>(seed % 12);
    const int recordSize = seed % 3 == 0 ? 16 : 8;
    CScenario scenario;
    const std::string firmware =
        scenario.MakeFirmware(kProducts[(seed / 7) % std::size(kProducts)], records, recordSize);
    scenario.WithoutVerboseLog();
    scenario.StartDevice({"--expect", firmware, "--chaos", std::to_string(seed), "--deadline",
                          std::to_string(kResponseMs), "--timeout", "600"});

    // Held open until the loader has ended: a device that hangs up frees its
    // pseudo-terminal, and the next run's device could get the same number
    // while this loader still opens it again by name.
    const UniqueFd hold(open(scenario.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));

    ChaosOutcome outcome;
    outcome.seed = seed;
    // The longest a run may take by the protocol: the search, every record
    // sent 50 times with a full wait and pause each, the final status.
    outcome.limitSeconds = kCloseAfterSeconds +
                           records * kMostAttempts * (kResponseMs + kRetryPauseMs) / 1000.0 + kFinalMs / 1000.0;
    const auto start = std::chrono::steady_clock::now();
    CChildProcess& loader =
        scenario.StartLoader({"-v", "-f" + firmware, "--closeafter=" + std::to_string(kCloseAfterSeconds)},
                             {"QUILLON_TEST_DEADLINES_MS=" + std::to_string(kResponseMs) + "," +
                              std::to_string(kFinalMs)});
    // A generous bound: a hung run shows as -1, a slow machine does not fail it.
    outcome.exitCode = loader.Wait(Millis(static_cast<int>(outcome.limitSeconds * 1000) + 60000));
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.loaderOut = loader.Stdout();
    outcome.loaderErr = loader.Stderr();
    outcome.summary = scenario.DeviceSummary(Millis(0));
    return outcome;
}

// Whether the loader waited past one of its deadlines, by its own log: on a
// busy machine a device or loader kept off the processor can make a prompt
// answer arrive late, however clean the device meant it.
bool LoaderMissedADeadline(const std::string& log)
{
    for (const char* miss : {"(no response byte)", "(receive timeout)", "did not give final programming status",
                             "timeout waiting for attention response"}) {
        if (log.find(miss) != std::string::npos)
            return true;
    }
    return false;
}

void Check(const ChaosOutcome& run)
{
    SCOPED_TRACE("seed " + std::to_string(run.seed) + ": " + run.summary + "\nloader:\n" + run.loaderOut +
                 run.loaderErr);
    EXPECT_THAT(run.exitCode, ::testing::AnyOf(0, 127));
    EXPECT_LE(run.seconds, run.limitSeconds + 60);
    EXPECT_EQ(run.loaderErr.find("Sanitizer"), std::string::npos);
    EXPECT_EQ(run.loaderErr.find("runtime error"), std::string::npos);
    // Success only for a device that has the image and said so. (Its status
    // may still come later than the device meant: a loader set back by
    // retries starts its wait for it later.)
    if (run.exitCode == 0) {
        EXPECT_EQ(JsonField(run.summary, "image_matched"), "true") << "a failed device reported as programmed";
        EXPECT_EQ(JsonField(run.summary, "final_status"), "\"0x90\"");
    }
    // The device programmed and said so in time with clean answers, and
    // every answer reached the loader within its deadline: the loader must
    // report success. A clean device's run may fail only on a deadline the
    // loader saw pass, never on how it read what came.
    if (JsonField(run.summary, "programmed") == "true" && JsonField(run.summary, "answers_clean") == "true" &&
        !LoaderMissedADeadline(run.loaderOut)) {
        EXPECT_EQ(run.exitCode, 0);
    }
}

class ChaosRuns : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ChaosRuns, EveryVerdictAgreesWithTheDevice)
{
    const uint32_t first = EnvNumber("QUILLON_CHAOS_FIRST", 1);
    const uint32_t count = EnvNumber("QUILLON_CHAOS_COUNT", kDefaultSeeds);
    const uint32_t begin = first + count * GetParam() / kChunks;
    const uint32_t end = first + count * (GetParam() + 1) / kChunks;

    std::mutex lock;
    std::vector<ChaosOutcome> outcomes;
    std::atomic<uint32_t> next{begin};
    std::vector<std::thread> workers;
    for (uint32_t i = 0; i < kRunsAtOnce; ++i) {
        workers.emplace_back([&] {
            for (uint32_t seed = next++; seed < end; seed = next++) {
                ChaosOutcome outcome = RunSeed(seed);
                std::lock_guard<std::mutex> guard(lock);
                outcomes.push_back(std::move(outcome));
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    int succeeded = 0;
    double longest = 0;
    for (const ChaosOutcome& run : outcomes) {
        Check(run);
        succeeded += run.exitCode == 0;
        longest = std::max(longest, run.seconds);
    }
    std::cout << "chaos seeds " << begin << "-" << end - 1 << ": " << outcomes.size() << " runs, " << succeeded
              << " programmed, " << outcomes.size() - succeeded << " failed; longest " << longest << " s"
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Chunk, ChaosRuns, ::testing::Range(0U, kChunks));

}  // namespace
}  // namespace quillon::test
