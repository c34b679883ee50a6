#include "core/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace quillon {

namespace {

// The console has no question form: a Yes/No box is answered No.
class CStderrMessageBox : public IMessageBox {
public:
    MessageAnswer Show(const std::string& text, MessageIcon, MessageButtons buttons) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
};

CStderrMessageBox g_stderrBox;
std::atomic<IMessageBox*> g_currentBox{nullptr};

}  // namespace

IMessageBox& CurrentMessageBox()
{
    IMessageBox* box = g_currentBox.load();
    return box != nullptr ? *box : g_stderrBox;
}

void SetCurrentMessageBox(IMessageBox* box)
{
    g_currentBox.store(box);
}

}  // namespace quillon
