#pragma once
// The run's messages as window messages: each is posted to the Connect page's
// window (so they arrive in posting order on its thread) with the message
// itself on the heap behind lParam; the window takes it back with
// TakePostedMessage and owns it from then on.
// No <windows.h> here: its PostMessage macro would rename the receiver's call.

#include <cstdint>
#include <memory>

#include "core/MessageReceiver.h"

struct HWND__;
typedef HWND__* HWND;

namespace quillon {

std::unique_ptr<IMessageReceiver> MakeWindowReceiver(HWND window);

// Whether a window message number is one of the run's.
bool IsRunMessage(unsigned message);
std::unique_ptr<PostedMessage> TakePostedMessage(intptr_t lParam);
// Releases the run's messages still queued for a window that goes away.
void DiscardRunMessages(HWND window);

}  // namespace quillon
