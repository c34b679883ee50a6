/*
 * Reads a station log line by line, tallies the lines that qualify and prints the tables once the
 * end is reached. RunStationReport drives this: ReadFlatJsonObject splits a line into names and
 * texts, IsStationLine decides whether it counts, Count adds it to the Report, and Print writes
 * the result. IsStationLine must pass before Count is called, because Count reads the required
 * members with at(), which throws when one is absent.
 */
#include "cli/StationReport.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "cli/FlatJsonReader.h"
#include "core/ExitCodes.h"
#include "platform/SystemError.h"

namespace quillon {

namespace {

constexpr size_t kShortHashDigits = 12;

struct Counts {
    uint64_t m_nSucceeded = 0;
    uint64_t m_nFailed = 0;
    uint64_t m_nCancelled = 0;
    uint64_t Devices() const { return m_nSucceeded + m_nFailed + m_nCancelled; }
    // Whatever is neither of the first two texts counts as cancelled; IsStationLine has turned
    // other outcomes away before.
    void Add(const std::string& outcome)
    {
        (outcome == "succeeded" ? m_nSucceeded : outcome == "failed" ? m_nFailed : m_nCancelled)++;
    }
};

// Each counted line goes into the total, one port row and one firmware row, so the rows of either
// table add up to the total. The maps keep their keys sorted, which gives the printed order.
struct Report {
    Counts m_total;
    uint64_t m_nUnreadable = 0;
    std::map<std::string, Counts> m_byPort;
    std::map<std::string, Counts> m_byFirmware;
    std::map<std::string, uint64_t> m_failures;  // "where: why"
};

bool IsStationLine(const std::map<std::string, std::string>& line)
{
    // These are the members Count reads with at(). It looks up device and reason_text with find,
    // so they may be missing.
    for (const char* name : {"station", "port", "file", "sha256", "outcome"}) {
        if (line.count(name) == 0)
            return false;
    }
    const std::string& outcome = line.at("outcome");
    return outcome == "succeeded" || outcome == "failed" || outcome == "cancelled";
}

void Count(Report& report, const std::map<std::string, std::string>& line)
{
    const std::string& outcome = line.at("outcome");
    // A device named by its path or URL has no COM number: its name stands instead.
    const auto device = line.find("device");
    // Port 3 at station A becomes "A COM3"; the station name keeps equal port numbers on different
    // hosts apart.
    const std::string port = line.at("station") + " " +
                             (line.at("port") == "null" && device != line.end() ? device->second
                                                                                : "COM" + line.at("port"));
    // The digest keeps two images with the same file name in separate rows. substr takes the whole
    // text when it is shorter than the limit.
    const std::string firmware = line.at("file") + " (" + line.at("sha256").substr(0, kShortHashDigits) + ")";
    report.m_total.Add(outcome);
    report.m_byPort[port].Add(outcome);
    report.m_byFirmware[firmware].Add(outcome);
    if (outcome == "failed") {
        const auto reason = line.find("reason_text");
        // A failed run without a failure message has null as its reason_text and is counted under
        // "no reason".
        const std::string why = reason == line.end() || reason->second == "null" ? "no reason" : reason->second;
        ++report.m_failures[port + ", " + firmware + ": " + why];
    }
}

void PrintTable(const char* title, const std::map<std::string, Counts>& rows)
{
    // A first pass finds the longest name, so that the number columns line up in the second; the
    // title sets the least width.
    size_t width = std::string(title).size();
    for (const auto& [name, counts] : rows)
        width = std::max(width, name.size());
    const int w = static_cast<int>(width);
    std::printf("\n%-*s %7s %10s %6s %9s\n", w, title, "Devices", "Succeeded", "Failed", "Cancelled");
    for (const auto& [name, c] : rows) {
        std::printf("%-*s %7llu %10llu %6llu %9llu\n", w, name.c_str(), static_cast<unsigned long long>(c.Devices()),
                    static_cast<unsigned long long>(c.m_nSucceeded), static_cast<unsigned long long>(c.m_nFailed),
                    static_cast<unsigned long long>(c.m_nCancelled));
    }
}

void Print(const std::string& path, const Report& report)
{
    const Counts& t = report.m_total;
    std::printf("Station log %s: %llu devices, %llu succeeded, %llu failed, %llu cancelled", path.c_str(),
                static_cast<unsigned long long>(t.Devices()), static_cast<unsigned long long>(t.m_nSucceeded),
                static_cast<unsigned long long>(t.m_nFailed), static_cast<unsigned long long>(t.m_nCancelled));
    std::printf(" (%llu lines not read)\n", static_cast<unsigned long long>(report.m_nUnreadable));
    PrintTable("Station and port", report.m_byPort);
    PrintTable("Firmware (SHA-256)", report.m_byFirmware);
    std::printf("\nFailures\n");
    if (report.m_failures.empty())
        std::printf("none\n");
    for (const auto& [what, count] : report.m_failures)
        std::printf("%6llu  %s\n", static_cast<unsigned long long>(count), what.c_str());
}

}  // namespace

int RunStationReport(const std::string& path)
{
    // u8path takes the path as UTF-8 on Windows too, where a narrow string would be read in the
    // system's code page. Binary mode leaves a carriage return in the line, hence the "\r" test
    // below.
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "Error: can't read the station log %s (%s)\n", path.c_str(),
                     DescribeSystemError(LastSystemError()).c_str());
        return kExitLoadFailed;
    }
    Report report;
    for (std::string line; std::getline(file, line);) {
        // Blank lines are skipped without counting as unread.
        if (line.empty() || line == "\r")
            continue;
        const auto members = ReadFlatJsonObject(line);
        if (members && IsStationLine(*members))
            Count(report, *members);
        else
            ++report.m_nUnreadable;
    }
    Print(path, report);
    // Unread lines do not change the exit code; only their number in the report's first line shows
    // them.
    return kExitSuccess;
}

}  // namespace quillon
