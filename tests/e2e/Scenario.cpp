/*
 * Sets up and runs the processes of a test inside one temporary folder, which also holds the
 * firmware, the settings and the verbose log. Devices and routes are only collected per COM port
 * at first; StartLoader turns them into environment variables, so both must be in place before it
 * is called. The log and the JSON summaries are then read back as plain text for the tests to
 * compare.
 */
#include "tests/e2e/Scenario.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace quillon::test {

CScenario::CScenario()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/quillon-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_strDir = pattern;
}

CScenario::~CScenario()
{
    // The process objects go before the folder they were given to work in.
    m_loader.reset();
    m_devices.clear();
    // With an error code remove_all reports failure instead of throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(m_strDir, ignored);
}

std::string CScenario::MakeFirmware(int productId, int records, int recordSize)
{
    const std::string path = m_strDir + "/fw" + std::to_string(productId) + "-" +
                             std::to_string(records) + "x" + std::to_string(recordSize) + ".ktc";
    CChildProcess maker({BuildProgram("quillon-devsim"), "--make-firmware", path, "--product",
                         std::to_string(productId), "--records", std::to_string(records),
                         "--record-size", std::to_string(recordSize)},
                        {}, m_strDir);
    if (maker.Wait(Millis(10000)) != 0)
        throw std::runtime_error("--make-firmware failed: " + maker.Stderr());
    return path;
}

void CScenario::StartDeviceOn(int comPort, const std::vector<std::string>& options)
{
    m_devices[comPort] = std::make_unique<CSimulatedDevice>(options, m_strDir);
}

CChildProcess& CScenario::StartLoader(const std::vector<std::string>& options,
                                      const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> argv{BuildProgram(m_strLoader), "-p" + std::to_string(kComPort)};
    if (m_bVerboseLog)
        argv.push_back("--verbose=" + VerboseLogPath());
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + m_strDir + "/config"};
    // emplace leaves an existing key alone: with a route for 5 and devices on 5 and 6, COM5 gets
    // the URL and COM6 its pseudo-terminal.
    std::map<int, std::string> ports = m_routes;
    for (const auto& [comPort, device] : m_devices)
        ports.emplace(comPort, device->Path());  // a route comes first
    for (const auto& [comPort, name] : ports)
        env.push_back("QUILLON_COM" + std::to_string(comPort) + "=" + name);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // A second call replaces the loader, so a reference returned earlier is then dangling.
    m_loader = std::make_unique<CChildProcess>(argv, env, m_strDir);
    return *m_loader;
}

int CScenario::RunLoader(const std::vector<std::string>& options, Millis timeout)
{
    return StartLoader(options).Wait(timeout);
}

std::vector<std::string> CScenario::VerboseLog() const
{
    // "  12.345: Connected" becomes "Connected"; a line without such a prefix stays whole.
    static const std::regex prefix("^ *[0-9]+\\.[0-9]{3}: ");
    std::vector<std::string> lines;
    std::ifstream file(VerboseLogPath());
    for (std::string line; std::getline(file, line);)
        lines.push_back(std::regex_replace(line, prefix, ""));
    return lines;
}

std::string Sha256Of(const std::string& path)
{
    const ChildResult summed = RunProgram({"/usr/bin/sha256sum", path});
    return summed.out.substr(0, 64);
}

std::string JsonField(const std::string& json, const std::string& name)
{
    // A string value keeps its quotes, and the first match at any depth wins.
    const std::regex field("\"" + name + "\":(\"[^\"]*\"|[^,}\\]]*)");
    std::smatch match;
    return std::regex_search(json, match, field) ? match[1].str() : "<missing " + name + ">";
}

}  // namespace quillon::test
