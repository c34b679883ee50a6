#pragma once
// The sheet's caption and the captions of its pages.

namespace quillon {

constexpr char kSheetCaption[] = "Kestrana Corp Firmware Loader";
constexpr char kWelcomeCaption[] = "Welcome to Kestrana Firmware Update";
constexpr char kLoadFileCaption[] = "Step 1 - Choose KT Firmware File";
constexpr char kSelectPortCaption[] = "Step 2 - Choose COM Port";
constexpr char kConnectCaption[] = "Step 3 - Connect To KT control";

}  // namespace quillon
