#include "platform/Thread.h"

#include <windows.h>

#include <memory>
#include <utility>

namespace quillon {

struct CThread::State {
    HANDLE hThread = nullptr;
};

namespace {

// The thread owns its function, so one that was given up still has it after
// the CThread is gone.
DWORD WINAPI ThreadEntry(LPVOID parameter)
{
    std::unique_ptr<std::function<uint32_t()>> fn(static_cast<std::function<uint32_t()>*>(parameter));
    return (*fn)();
}

}  // namespace

CThread::~CThread()
{
    if (m_state)
        ::CloseHandle(m_state->hThread);
}

bool CThread::Start(std::function<uint32_t()> fn)
{
    if (m_state)
        return false;
    auto owned = std::make_unique<std::function<uint32_t()>>(std::move(fn));
    const HANDLE hThread = ::CreateThread(nullptr, 0, ThreadEntry, owned.get(), 0, nullptr);
    if (hThread == nullptr)
        return false;
    owned.release();  // the thread deletes it
    m_state = std::make_shared<State>();
    m_state->hThread = hThread;
    return true;
}

bool CThread::Join(uint32_t timeoutMs)
{
    if (!m_state)
        return true;
    const std::shared_ptr<State> state = std::move(m_state);
    const bool bEnded = ::WaitForSingleObject(state->hThread, timeoutMs) == WAIT_OBJECT_0;
    DWORD code = 0;
    if (bEnded && ::GetExitCodeThread(state->hThread, &code))
        m_exitCode = code;
    // Never TerminateThread: a thread killed while it holds a lock leaves the
    // lock held. One that missed its deadline runs on, given up.
    ::CloseHandle(state->hThread);
    return bEnded;
}

}  // namespace quillon
