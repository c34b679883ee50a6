// One process programs one device after another through the library, a new
// CProgrammingThread per run, against quillon-devsim answering with errors
// and now and then not at all. Every device ends with its image matched, and
// the process holds as many descriptors and threads, and about as much
// memory, after the last run as after the tenth.
//
// QUILLON_SOAK_RUNS sets the number of devices (default 40; scripts/soak.sh
// runs 1,000 in an optimised build).

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>

#include "core/FirmwareLoader.h"
#include "programmer/ProgrammerMessages.h"
#include "programmer/ProgrammingThread.h"
#include "tests/programmer/MessageRecorder.h"
#include "tests/support/ChildProcess.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define QUILLON_ASAN 1
#endif
#ifdef QUILLON_ASAN
// Freed memory is handed back at once, so that resident memory shows what
// the runs keep, not the sanitizer's quarantine.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0"; }
#endif

namespace quillon::test {
namespace {

constexpr int kComPort = 9;
constexpr int kRecords = 30;
constexpr int kMeasuredAfter = 10;
constexpr int kMostAttempts = 3;
// Short deadlines through the seam: a dropped answer costs this long.
constexpr RunDeadlines kDeadlines{300, 600};

struct ProcessFigures {
    size_t descriptors = 0;
    size_t threads = 0;
    size_t residentKiB = 0;
};

size_t CountEntries(const char* folder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

ProcessFigures Measure()
{
    ProcessFigures figures;
    figures.descriptors = CountEntries("/proc/self/fd");
    figures.threads = CountEntries("/proc/self/task");
    unsigned long size = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    figures.residentKiB = resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) / 1024;
    return figures;
}

std::string Field(const std::string& json, const std::string& name)
{
    std::smatch match;
    return std::regex_search(json, match, std::regex("\"" + name + "\":(\"[^\"]*\"|[^,}]*)")) ? match[1].str()
                                                                                              : "";
}

class CSoak {
public:
    explicit CSoak(const std::string& folder) : m_strFirmware(folder + "/soak.ktc")
    {
        const ChildResult made = RunBuildProgram(
            "quillon-devsim", {"--make-firmware", m_strFirmware, "--product", "5", "--records",
                               std::to_string(kRecords), "--record-size", "8", "--seed", "11"});
        if (made.exitCode != 0 || !LoadFirmwareFile(m_strFirmware, m_options))
            throw std::runtime_error("no firmware for the soak: " + made.err);
        m_options.m_nComPort = kComPort;
    }

    // Programs one device until its image matches (a dropped answer ends a
    // run, the device is then power-cycled and programmed again); false when
    // it never did.
    bool ProgramDevice(int device)
    {
        for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
            // Every 7th device drops one answer on its first power-up.
            const bool drops = device % 7 == 3 && attempt == 0;
            std::vector<std::string> argv{BuildProgram("quillon-devsim"), "--expect", m_strFirmware,
                                          "--error-rate", "0.05", "--seed", std::to_string(device * 10 + attempt)};
            if (drops) {
                argv.push_back("--drop");
                argv.push_back(std::to_string(1 + device % kRecords));
            }
            CChildProcess sim(argv);
            const std::string path = sim.ReadLine(Millis(10000));
            setenv(("QUILLON_COM" + std::to_string(kComPort)).c_str(), path.c_str(), 1);

            const bool succeeded = RunOnce();
            sim.Signal(SIGTERM);  // its summary is printed all the same
            sim.Wait(Millis(10000));
            std::string summary = sim.Stdout();  // its last line
            summary.erase(summary.find_last_not_of('\n') + 1);
            summary.erase(0, summary.rfind('\n') + 1);
            if (succeeded) {
                EXPECT_EQ(Field(summary, "image_matched"), "true") << "device " << device << ": " << summary;
                return true;
            }
            ++m_nRetried;
            EXPECT_TRUE(drops) << "device " << device << " failed without a dropped answer: " << summary;
        }
        return false;
    }

    int Retried() const { return m_nRetried; }

private:
    bool RunOnce()
    {
        CMessageRecorder recorder;
        CProgrammingThread thread;
        thread.SetDeadlines(kDeadlines);
        EXPECT_TRUE(thread.Start(recorder, m_options));
        const bool ended = recorder.WaitUntil(
            [](const CMessageRecorder::Messages& messages) {
                for (const PostedMessage& m : messages) {
                    if (m.m_nMessage == WM_PROG_SUCCEEDED || m.m_nMessage == WM_PROG_FAILED)
                        return true;
                }
                return false;
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(ended);
        EXPECT_TRUE(thread.Stop(CProgrammingThread::kStopTimeoutMs));
        return recorder.HasMessage(WM_PROG_SUCCEEDED);
    }

    std::string m_strFirmware;
    ProgramOptions m_options;
    int m_nRetried = 0;
};

TEST(Soak, ThousandsOfRunsKeepTheProcessAsItWas)
{
    const char* runsText = std::getenv("QUILLON_SOAK_RUNS");
    const int runs = runsText != nullptr ? std::max(kMeasuredAfter + 1, std::atoi(runsText)) : 40;
    char folder[] = "/tmp/quillon-soak-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    CSoak soak(folder);

    ProcessFigures tenth;
    int programmed = 0;
    for (int device = 1; device <= runs; ++device) {
        programmed += soak.ProgramDevice(device);
        if (device == kMeasuredAfter)
            tenth = Measure();
    }
    const ProcessFigures last = Measure();
    std::filesystem::remove_all(folder);

    std::cout << "soak: " << programmed << " of " << runs << " devices programmed (" << soak.Retried()
              << " runs ended by a dropped answer, the device then programmed again)\n"
              << "soak: after run " << kMeasuredAfter << " / after run " << runs << ": descriptors "
              << tenth.descriptors << " / " << last.descriptors << ", threads " << tenth.threads << " / "
              << last.threads << ", resident memory " << tenth.residentKiB << " / " << last.residentKiB
              << " KiB" << std::endl;
    EXPECT_EQ(programmed, runs);
    EXPECT_EQ(last.descriptors, tenth.descriptors);
    EXPECT_EQ(last.threads, tenth.threads);
#ifndef QUILLON_ASAN
    // Resident memory moves by a few pages with the allocator's arenas; a
    // leak of a buffer per run shows as far more than this. (The address
    // sanitizer keeps a record of every thread that ever ran, so there its
    // leak check at exit stands in for this one.)
    EXPECT_LE(last.residentKiB, tenth.residentKiB + 512);
#endif
}

}  // namespace
}  // namespace quillon::test
