#include "ui/win/WinMessageReceiver.h"

#include <windows.h>

#include "programmer/ProgrammerMessages.h"

// The receiver's own call, not the system's macro of that name.
#undef PostMessage

namespace quillon {

namespace {

constexpr UINT kFirstRunMessage = WM_PROG_LOG;
constexpr UINT kLastRunMessage = WM_PROG_WAITING;

class CWinMessageReceiver : public IMessageReceiver {
public:
    explicit CWinMessageReceiver(HWND window) : m_hWnd(window) {}

    void PostMessage(PostedMessage message) override
    {
        auto posted = std::make_unique<PostedMessage>(std::move(message));
        // A failed post leaves ownership with posted, which then frees the message on return.
        if (PostMessageW(m_hWnd, posted->m_nMessage, 0, reinterpret_cast<LPARAM>(posted.get())))
            posted.release();  // the window owns it now
    }

private:
    HWND m_hWnd;
};

}  // namespace

std::unique_ptr<IMessageReceiver> MakeWindowReceiver(HWND window)
{
    return std::make_unique<CWinMessageReceiver>(window);
}

bool IsRunMessage(unsigned message)
{
    return message >= kFirstRunMessage && message <= kLastRunMessage;
}

std::unique_ptr<PostedMessage> TakePostedMessage(intptr_t lParam)
{
    return std::unique_ptr<PostedMessage>(reinterpret_cast<PostedMessage*>(lParam));
}

void DiscardRunMessages(HWND window)
{
    MSG message;
    // The returned owner is a temporary, so each removed message is deleted at once.
    while (PeekMessageW(&message, window, kFirstRunMessage, kLastRunMessage, PM_REMOVE))
        TakePostedMessage(message.lParam);
}

}  // namespace quillon
