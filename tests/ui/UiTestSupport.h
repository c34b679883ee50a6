#pragma once
// What the wizard's tests share: a message box that records and answers, a
// worker that plays a run, scratch folders with firmware files, and a sheet
// set up as the program sets it up.

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDiagnostics.h"
#include "core/MessageBox.h"
#include "core/ProgramOptions.h"
#include "settings/SettingsStore.h"
#include "ui/model/RunWorker.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WizPage.h"

namespace quillon::test {

struct ShownBox {
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
};

// Installed while it lives; answers Yes/No questions from a queue (No when empty).
class CAnsweringMessageBox : public IMessageBox {
public:
    CAnsweringMessageBox();
    ~CAnsweringMessageBox() override;
    CAnsweringMessageBox(const CAnsweringMessageBox&) = delete;
    CAnsweringMessageBox& operator=(const CAnsweringMessageBox&) = delete;

    MessageAnswer Show(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
    std::vector<std::string> Texts() const;

    std::vector<ShownBox> m_shown;
    std::deque<MessageAnswer> m_answers;
};

// The runs a page started, in order; the test posts their messages.
struct FakeRuns {
    struct Run {
        IMessageReceiver* receiver = nullptr;
        ProgramOptions options;
        bool stopped = false;
    };
    std::vector<std::shared_ptr<Run>> runs;
    bool refuseStart = false;

    RunWorkerFactory Factory();
    Run& Last() { return *runs.back(); }
    // Posts as the run does, then lets the page handle what is queued.
    void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0, std::string text = {},
              LogLineKind kind = LogLineKind::Detail);
    void Log(const std::string& text, LogLineKind kind = LogLineKind::Detail)
    {
        Post(0x8001, 0, static_cast<int64_t>(text.size()), text, kind);
    }
};

void HandlePosted();

// A fresh folder, also XDG_CONFIG_HOME while it lives.
class CScratch {
public:
    CScratch();
    ~CScratch();
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;

    const std::string& Path() const { return m_strPath; }
    // A valid firmware file of that product, header text and records.
    std::string Firmware(const std::string& name, uint32_t productId, uint32_t records,
                         const std::string& header = "Test firmware") const;
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_strPath;
    std::string m_strOldConfig;
    bool m_bHadConfig = false;
};

// What every wizard test holds: the record, the diagnostics, the played runs,
// the settings and an empty sheet for the test's pages. It must stay in place
// (the pages and the runs point into it).
struct SheetFixture {
    explicit SheetFixture(ProgramOptions initial = {});
    SheetFixture(const SheetFixture&) = delete;
    SheetFixture& operator=(const SheetFixture&) = delete;

    template <typename T>
    T* Child(const char* name) const { return sheet->findChild<T*>(name); }
    bool Shown(const char* name) const { return Child<QWidget>(name)->isVisibleTo(sheet.get()); }

    ProgramOptions options;
    AppDiagnostics diagnostics;
    FakeRuns runs;
    CSettingsStore store{"quillon-uitest"};
    std::unique_ptr<CPropertySheetMainWindow> sheet;
};

// Options with a firmware file loaded (without a message box).
ProgramOptions LoadedOptions(const std::string& path);

}  // namespace quillon::test
