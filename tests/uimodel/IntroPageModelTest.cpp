// The welcome pages, Intro1 and Intro2: Cancel goes, their buttons, the
// version.

#include <gtest/gtest.h>

#include "tests/uimodel/RecordingSheet.h"
#include "ui/model/Intro1PageModel.h"
#include "ui/model/Intro2PageModel.h"
#include "ui/model/WizardButtons.h"

namespace quillon {
namespace {

using test::CRecordingSheet;

// Checks which buttons the two welcome pages ask for, and how CSheetButtons turns such a request
// into the buttons that are enabled. The page models are handed the sheet with each call, so a
// CRecordingSheet is enough to see their requests.
TEST(IntroPageModelTest, Intro1HidesCancelAndEnablesOnlyNext)
{
    CRecordingSheet sheet;
    const CIntro1PageModel intro1;
    intro1.OnInitDialog(sheet);
    EXPECT_TRUE(sheet.m_bCancelHidden);
    intro1.OnSetActive(sheet);
    EXPECT_EQ(sheet.m_nButtons, unsigned{kWizNext});
}

TEST(IntroPageModelTest, Intro2HidesCancelShowsTheVersionAndKeepsBackAndNext)
{
    CRecordingSheet sheet;
    ProgramOptions options;
    options.m_strVersion = "1.2.3";
    // Works on the options themselves, not a copy: clearing the version further down changes what
    // this same object returns.
    const CIntro2PageModel intro2(options);
    intro2.OnInitDialog(sheet);
    EXPECT_TRUE(sheet.m_bCancelHidden);
    EXPECT_EQ(intro2.VersionText(), "v1.2.3");
    intro2.OnSetActive(sheet);
    EXPECT_EQ(sheet.m_nButtons, unsigned{kWizBack | kWizNext});
    // Next leaves them so for LoadFile, which sets none of its own.
    sheet.m_nButtons = CRecordingSheet::kNone;
    EXPECT_TRUE(intro2.OnWizardNext(sheet));
    EXPECT_EQ(sheet.m_nButtons, unsigned{kWizBack | kWizNext});
    // Without a version resource only the "v" shows.
    options.m_strVersion.clear();
    EXPECT_EQ(intro2.VersionText(), "v");
}

// Asked keeps the request as it was made, while Enabled takes Back out of it when no page lies
// behind: Back and Finish on a first page leave Finish.
TEST(SheetButtonsTest, BackAndNextUntilAPageAsksAndNeverBackWithNoPageBehind)
{
    CSheetButtons buttons;
    EXPECT_EQ(buttons.Asked(), unsigned{kWizBack | kWizNext});
    // Until OnPageShown is called, no page counts as being behind.
    EXPECT_EQ(buttons.Enabled(), unsigned{kWizNext});
    buttons.OnPageShown(true);
    EXPECT_EQ(buttons.Enabled(), unsigned{kWizBack | kWizNext});
    const struct {
        unsigned asked;
        bool pageBehind;
        unsigned enabled;
    } cases[] = {
        {kWizBack, false, 0},
        {kWizBack, true, kWizBack},
        {kWizFinish, false, kWizFinish},
        {kWizBack | kWizFinish, false, kWizFinish},
        {0, true, 0},
    };
    for (const auto& c : cases) {
        // Set replaces the previous request. The last case shows it: 0 after Back and Finish
        // enables nothing.
        buttons.Set(c.asked);
        buttons.OnPageShown(c.pageBehind);
        EXPECT_EQ(buttons.Asked(), c.asked);
        EXPECT_EQ(buttons.Enabled(), c.enabled) << c.asked << (c.pageBehind ? " behind" : " first");
    }
}

}  // namespace
}  // namespace quillon
