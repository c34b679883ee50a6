// SelectPort: the list, the selection, the meter's address and the texts.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ports/NetworkPortTable.h"
#include "ui/model/SelectPortPageModel.h"

namespace quillon {
namespace {

// Checks the SelectPort page's model: the port list, the item selected in it, what Next accepts
// and stores, and the texts that depend on the product. The tests act as the front end, passing in
// the ports found, the chosen index and the address as typed. OnInitDialog has to come before
// InitialSelection and OnWizardNext, as both work on the list it builds. Results land in
// ProgramOptions, refusals in the message box.
constexpr uint32_t kController = 1;  // "Arvena"
// With this product OnWizardNext reads the address field; with kController it ignores it.
constexpr uint32_t kMeter = 2;       // "Arvena Meter"

class SelectPortPageModelTest : public ::testing::Test {
protected:
    // Joins label and port number, as in "COM1=1", so one comparison covers both.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const PortItem& item : m_page.Items())
            labels.push_back(item.m_strLabel + "=" + std::to_string(item.m_nPort));
        return labels;
    }

    test::CRecordingMessageBox m_boxes;
    ProgramOptions m_options;
    CSelectPortPageModel m_page{m_options};
};

TEST_F(SelectPortPageModelTest, FoundPortsComeFirstThenTheRestUpToCom30)
{
    // The entry named LPT has no port number and is left out of the list.
    m_page.OnInitDialog({{"COM3", "USB Serial Port (COM3)"},
                         {"LPT", "Printer without a number"},
                         {"COM12", "Bluetooth link"}});
    const std::vector<std::string> labels = Labels();
    // Two found ports, 3 and 12, and the other 28 numbers from 1 to 30.
    ASSERT_EQ(labels.size(), 30u);
    EXPECT_EQ(labels[0], "USB Serial Port (COM3)=3");
    EXPECT_EQ(labels[1], "Bluetooth link=12");
    EXPECT_EQ(labels[2], "COM1=1");
    EXPECT_EQ(labels[3], "COM2=2");
    // COM3 is not repeated here, since it already stands at the top under its found name.
    EXPECT_EQ(labels[4], "COM4=4");
    EXPECT_EQ(labels.back(), "COM30=30");
}

// A port whose URL is inside TLS says so after its name; a clear one, or a
// URL that is none, does not.
TEST_F(SelectPortPageModelTest, APortInsideTlsSaysItIsProtected)
{
    // Has to be in place before OnInitDialog, which makes the labels from it.
    SetNetworkPortSettings({{"COM41", "rfc2217+tls://line-3.example:4001?ca=/etc/quillon/ca.pem Line 3"},
                            {"COM42", "rfc2217://line-3.example:4002 Line 3, clear"},
                            {"COM43", "socket+tls://line-3.example Broken"}});
    m_page.OnInitDialog({{"COM41", "Line 3 (rfc2217+tls://line-3.example:4001)"},
                         {"COM42", "Line 3, clear (rfc2217://line-3.example:4002)"},
                         {"COM43", "Broken (socket+tls://line-3.example)"}});
    // The table is not part of the fixture, so it is emptied for the tests that follow. The labels
    // already made keep their TLS note.
    SetNetworkPortSettings({});
    const std::vector<std::string> labels = Labels();
    EXPECT_EQ(labels[0], "Line 3 (rfc2217+tls://line-3.example:4001) - protected by TLS=41");
    EXPECT_EQ(labels[1], "Line 3, clear (rfc2217://line-3.example:4002)=42");
    // This URL has a TLS scheme but no port number after the host, and its label stays as passed
    // in.
    EXPECT_EQ(labels[2], "Broken (socket+tls://line-3.example)=43");
}

TEST_F(SelectPortPageModelTest, SelectionIsTheLastItemOfTheRememberedPortElseTheFirst)
{
    const struct {
        int32_t remembered;
        int selected;
    } cases[] = {{5, 1}, {7, 7}, {31, 0}, {1, 2}};
    for (const auto& c : cases) {
        ProgramOptions options;
        options.m_nComPort = c.remembered;
        CSelectPortPageModel page(options);
        page.OnInitDialog({{"COM5", "First adapter"}, {"COM5", "Second adapter"}});
        EXPECT_EQ(page.InitialSelection(), c.selected) << "port " << c.remembered;
    }
}

TEST_F(SelectPortPageModelTest, NextTakesThePortOfTheChosenItem)
{
    m_options.m_nProductId = kController;
    m_page.OnInitDialog({{"COM9", "Adapter"}});
    // An index of -1 means nothing is selected, which is refused even though the address is valid.
    EXPECT_FALSE(m_page.OnWizardNext(-1, "1"));
    EXPECT_EQ(m_boxes.m_texts.back(), "You must select a COM port.");
    // A controller's firmware: the address field is not read.
    EXPECT_TRUE(m_page.OnWizardNext(0, "0"));
    EXPECT_EQ(m_options.m_nComPort, 9);
    EXPECT_EQ(m_options.m_nPassthroughAddress, 0);
}

// The number is stored even when it is refused: "248" leaves 248 in the options. Text that does
// not begin with a number counts as 0 and so falls below the range, while a leading blank is
// skipped.
TEST_F(SelectPortPageModelTest, MeterAddressMustLieWithin1To247)
{
    const std::string range =
        "Error: Modbus control address must be a number between 1 and 247, inclusive.";
    const struct {
        const char* text;
        bool accepted;
        int32_t stored;
    } cases[] = {{"0", false, 0}, {"248", false, 248}, {"", false, 0}, {"x5", false, 0},
                 {"1", true, 1},  {"247", true, 247},  {" 12", true, 12}};
    for (const auto& c : cases) {
        ProgramOptions options;
        options.m_nProductId = kMeter;
        CSelectPortPageModel page(options);
        // With no ports found, index 0 is COM1, so only the address can be the reason for a
        // refusal.
        page.OnInitDialog({});
        // The box is shared by all cases, unlike the options and the page.
        m_boxes.m_texts.clear();
        EXPECT_EQ(page.OnWizardNext(0, c.text), c.accepted) << "'" << c.text << "'";
        EXPECT_EQ(options.m_nPassthroughAddress, c.stored) << "'" << c.text << "'";
        EXPECT_EQ(m_boxes.m_texts, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{range});
    }
}

TEST_F(SelectPortPageModelTest, AddressFieldShowsTheGivenAddressOr1)
{
    // An address of 0 counts as not given, and the field then offers 1.
    EXPECT_EQ(m_page.InitialAddressText(), "1");
    m_options.m_nPassthroughAddress = 17;
    EXPECT_EQ(m_page.InitialAddressText(), "17");
}

TEST_F(SelectPortPageModelTest, TextsAndMeterControlsFollowTheProductOnEveryShowing)
{
    m_options.m_nProductId = kController;
    EXPECT_EQ(m_page.PromptText(), "Please &select the serial port to which the Arvena is connected.");
    EXPECT_FALSE(m_page.MeterControlsShown());
    // Changed without another OnInitDialog: the texts are worked out from the options at each
    // call.
    m_options.m_nProductId = kMeter;
    EXPECT_EQ(m_page.PromptText(), "Please &select the serial port to which the Arvena Meter is connected.");
    EXPECT_EQ(m_page.MeterNoteText(),
              "Note: The Kestrana controller should be powered on at this time.\n\nNote: The Arvena Meter "
              "should be disconnected from the controller.  No other devices should be connected to the "
              "controller's meter port.");
    EXPECT_TRUE(m_page.MeterControlsShown());
}

}  // namespace
}  // namespace quillon
