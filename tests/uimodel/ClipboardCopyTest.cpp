// Copy to Clipboard: the text and every step's failure.

#include <gtest/gtest.h>

#include <new>

#include "TestSupport.h"
#include "ui/model/ClipboardCopy.h"

namespace quillon {
namespace {

#ifdef _WIN32
// Tests how lines are joined into clipboard text and how a copy reports trouble. A scripted
// clipboard can be told to fail at each step, and a recording message box collects the texts
// shown. The tests compare the whole list of texts, so an extra box fails them as much as a
// missing one.
const std::string kEnd = "\r\n";
#else
const std::string kEnd = "\n";
#endif

class CScriptedClipboard : public IClipboard {
public:
    bool Open() override { return m_bOpen; }
    bool Empty() override { return m_bEmpty; }
    bool SetText(const std::string& text) override
    {
        // Plays an allocation that fails while the text is handed over. The copy has to catch
        // this, or neither the message nor the close would follow.
        if (m_bNoMemory)
            throw std::bad_alloc();
        m_strText = text;
        return m_bSet;
    }
    void Close() override { ++m_nClosed; }

    bool m_bOpen = true;
    bool m_bEmpty = true;
    bool m_bSet = true;
    bool m_bNoMemory = false;
    std::string m_strText = "untouched";
    int m_nClosed = 0;
};

TEST(ClipboardCopyTest, LinesJoinedWithTheSystemsLineEnd)
{
    EXPECT_EQ(ClipboardText({}), "");
    EXPECT_EQ(ClipboardText({"a", "b", "c"}), "a" + kEnd + "b" + kEnd + "c");
    // An empty first line leaves no separator behind it.
    EXPECT_EQ(ClipboardText({"", "x", "", "y"}), "x" + kEnd + kEnd + "y");
}

TEST(ClipboardCopyTest, EachFailureHasItsMessageAndTheClipboardIsClosed)
{
    // Only a clipboard that was opened gets closed: a failed Open expects 0 closes, each later
    // failure and the success exactly 1.
    const struct {
        bool open, empty, set, noMemory;
        const char* message;
        int closed;
    } cases[] = {
        {false, true, true, false, "Cannot open the clipboard", 0},
        {true, false, true, false, "Cannot empty the clipboard", 1},
        {true, true, true, true, "Unable to allocate memory for clipboard data", 1},
        {true, true, false, false, "Unable to set clipboard data", 1},
        {true, true, true, false, nullptr, 1},
    };
    for (const auto& c : cases) {
        test::CRecordingMessageBox boxes;
        CScriptedClipboard clipboard;
        clipboard.m_bOpen = c.open;
        clipboard.m_bEmpty = c.empty;
        clipboard.m_bSet = c.set;
        clipboard.m_bNoMemory = c.noMemory;
        CopyLinesToClipboard({"one", "two"}, &clipboard);
        EXPECT_EQ(boxes.m_texts, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(clipboard.m_nClosed, c.closed);
        // A null message marks the successful case, the only one in which the text must have
        // arrived.
        if (!c.message) {
            EXPECT_EQ(clipboard.m_strText, "one" + kEnd + "two");
        }
    }
    // A null clipboard is reported like one that does not open.
    test::CRecordingMessageBox boxes;
    CopyLinesToClipboard({"one"}, nullptr);
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Cannot open the clipboard"});
}

}  // namespace
}  // namespace quillon
