/*
 * Takes the place of the message boxes, the run worker and the settings folder, so the wizard's
 * pages can be tested without a user or a device. A page gets its worker from FakeRuns::Factory;
 * Start records a run, and FakeRuns::Post then sends messages to that run's receiver and works off
 * the event queue before returning, so a test can check the page on its next line. CScratch writes
 * firmware files and redirects the configuration folder, so it has to be made before the sheet and
 * outlive it.
 */
#include "tests/ui/UiTestSupport.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/Crc16.h"
#include "core/FirmwareLoader.h"

namespace quillon::test {

CAnsweringMessageBox::CAnsweringMessageBox()
{
    SetCurrentMessageBox(this);
}

CAnsweringMessageBox::~CAnsweringMessageBox()
{
    // Clears the current box instead of putting back an earlier one, so two of these must not
    // overlap.
    SetCurrentMessageBox(nullptr);
}

MessageAnswer CAnsweringMessageBox::Show(const std::string& text, MessageIcon icon,
                                         MessageButtons buttons)
{
    // Recorded before the answer is chosen, so Ok boxes are listed too; they take nothing from the
    // queue.
    m_shown.push_back({text, icon, buttons});
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (m_answers.empty())
        return MessageAnswer::No;
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::vector<std::string> CAnsweringMessageBox::Texts() const
{
    std::vector<std::string> texts;
    for (const ShownBox& box : m_shown)
        texts.push_back(box.text);
    return texts;
}

namespace {

class CFakeWorker : public IRunWorker {
public:
    explicit CFakeWorker(FakeRuns& runs) : m_runs(runs) {}

    bool Start(IMessageReceiver& receiver, const ProgramOptions& options) override
    {
        if (m_runs.refuseStart)
            return false;
        // Shared with FakeRuns, so a test can still read stopped after the worker is gone.
        m_run = std::make_shared<FakeRuns::Run>();
        m_run->receiver = &receiver;
        m_run->options = options;
        m_runs.runs.push_back(m_run);
        return true;
    }
    bool Stop(uint32_t) override
    {
        if (m_run)
            m_run->stopped = true;
        return true;
    }

private:
    FakeRuns& m_runs;
    std::shared_ptr<FakeRuns::Run> m_run;
};

}  // namespace

RunWorkerFactory FakeRuns::Factory()
{
    return [this]() -> std::unique_ptr<IRunWorker> { return std::make_unique<CFakeWorker>(*this); };
}

void FakeRuns::Post(uint32_t message, uint64_t wParam, int64_t lParam, std::string text,
                    LogLineKind kind)
{
    PostedMessage posted;
    posted.m_nMessage = message;
    posted.m_wParam = wParam;
    posted.m_lParam = lParam;
    posted.m_strText = std::move(text);
    posted.m_kind = kind;
    // Needs a started run, because Last takes the back of the list.
    Last().receiver->PostMessage(std::move(posted));
    HandlePosted();
}

void HandlePosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

CScratch::CScratch()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-ui-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_strPath = pattern;
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        // The flag tells an unset variable from an empty one, so the destructor can restore
        // either.
        m_bHadConfig = true;
        m_strOldConfig = old;
    }
    setenv("XDG_CONFIG_HOME", (m_strPath + "/config").c_str(), 1);
}

CScratch::~CScratch()
{
    if (m_bHadConfig)
        setenv("XDG_CONFIG_HOME", m_strOldConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // The error_code overload reports a failure instead of throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
}

std::string CScratch::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = m_strPath + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string CScratch::Firmware(const std::string& name, uint32_t productId, uint32_t records,
                               const std::string& header) const
{
    // Version 0.3: header, 0x1A, major 0, minor 3, record size 8, ProductId, 32-bit count.
    std::string bytes = header + '\x1A';
    // Low byte first: put(5, 4) appends 05 00 00 00.
    auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(0, 2);
    put(3, 2);
    put(8, 1);
    put(productId, 4);
    put(records, 4);
    for (uint32_t r = 0; r < records; ++r) {
        uint8_t data[8];
        // The values run on from record to record, record 1 holding 8 to 15, and wrap at 256, so
        // record 32 equals record 0.
        for (int i = 0; i < 8; ++i)
            data[i] = static_cast<uint8_t>(r * 8 + static_cast<uint32_t>(i));
        bytes.append(reinterpret_cast<const char*>(data), sizeof data);
        const uint16_t crc = CalcCrc16(data, sizeof data);
        // The CRC goes high byte first, unlike the fields above. A record takes 10 bytes, so 40
        // records with the default header make 13 + 14 + 400 = 427.
        bytes += static_cast<char>(crc >> 8);
        bytes += static_cast<char>(crc & 0xFF);
    }
    return Write(name, bytes);
}

// The sheet is the last member, so it is destroyed first, while the options, runs and store that
// it and its pages use still exist.
SheetFixture::SheetFixture(ProgramOptions initial)
    : options(std::move(initial)),
      sheet(std::make_unique<CPropertySheetMainWindow>("Kestrana Corp Firmware Loader", QIcon(), store))
{
}

ProgramOptions LoadedOptions(const std::string& path)
{
    ProgramOptions options;
    // Throws because QVERIFY cannot be used in a function with a result: it returns without a
    // value.
    if (!LoadFirmwareFile(path, options))
        throw std::runtime_error("test firmware did not load: " + path);
    options.m_strFirmwareFile = path;
    return options;
}

}  // namespace quillon::test
