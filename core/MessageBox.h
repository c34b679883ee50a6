#pragma once
// One seam for message boxes: the wizard shows QMessageBox, the console prints
// the text to standard error (and never asks), tests record and answer.

#include <string>

namespace quillon {

enum class MessageIcon { Error, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual MessageAnswer Show(const std::string& text, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

// The message box in force for this process (set once at start-up by the
// program's front end); defaults to printing to standard error.
IMessageBox& CurrentMessageBox();
void SetCurrentMessageBox(IMessageBox* box);  // nullptr restores the default

// Convenience for the common error box with an OK button.
inline void ShowErrorBox(const std::string& text)
{
    CurrentMessageBox().Show(text, MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace quillon
