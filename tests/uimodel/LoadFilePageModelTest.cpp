// LoadFile: the remembered file on first showing, Browse, and Next.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ui/model/LoadFilePageModel.h"

namespace quillon {
namespace {

using test::CFirmwareBuilder;

// Takes the LoadFile page through its first showing, Browse and Next with firmware files written
// to a temporary folder. Good writes a file that loads and Broken one that does not. The page
// works on the fixture's options, so a remembered path has to be set before OnInitDialog, and
// failures and refusals appear as texts in m_boxes.
class LoadFilePageModelTest : public ::testing::Test {
protected:
    std::string Good(const std::string& name, uint32_t productId = 1)
    {
        return m_dir.Write(name, CFirmwareBuilder().Header("Arvena 4.2").Layout(3, 16, productId, 3)
                                     .Records(3, 16).Bytes());
    }
    std::string Broken() { return m_dir.Write("broken.ktc", {'n', 'o', 't'}); }

    test::CTempDir m_dir;
    test::CRecordingMessageBox m_boxes;
    ProgramOptions m_options;
    CLoadFilePageModel m_page{m_options};
};

TEST_F(LoadFilePageModelTest, RememberedFileLoadsOnFirstShowing)
{
    m_options.m_strFirmwareFile = Good("fw.ktc");
    m_page.OnInitDialog();
    EXPECT_TRUE(m_page.FileLoaded());
    EXPECT_EQ(m_page.PathText(), m_options.m_strFirmwareFile);
    EXPECT_EQ(m_page.HeaderText(), "Arvena 4.2");
    EXPECT_TRUE(m_page.OnWizardNext());
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

TEST_F(LoadFilePageModelTest, BrokenRememberedFileIsDroppedAndNextRefused)
{
    m_options.m_strFirmwareFile = Broken();
    m_page.OnInitDialog();
    // Asserted, because the next line reads the first element.
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0].rfind("Unable to load file", 0), 0u) << m_boxes.m_texts[0];
    EXPECT_FALSE(m_page.FileLoaded());
    // Path, header and loaded state are given up together, so Next has no half-loaded file to go
    // on with.
    EXPECT_EQ(m_page.PathText(), "");
    EXPECT_EQ(m_page.HeaderText(), "");
    EXPECT_FALSE(m_page.OnWizardNext());
    EXPECT_EQ(m_boxes.m_texts.back(), "You must select a valid firmware file");
}

TEST_F(LoadFilePageModelTest, NoRememberedFileShowsNoBox)
{
    m_page.OnInitDialog();
    EXPECT_TRUE(m_boxes.m_texts.empty());
    // The missing file is silent at the showing but still stops Next.
    EXPECT_FALSE(m_page.OnWizardNext());
}

TEST_F(LoadFilePageModelTest, BrowseKeepsAPathOnlyWhenItLoads)
{
    const std::string first = Good("first.ktc");
    m_page.OnInitDialog();
    m_page.OnBrowse(first);
    EXPECT_TRUE(m_page.FileLoaded());
    EXPECT_EQ(m_page.PathText(), first);

    // Cancelled: the loaded file stays.
    m_page.OnBrowse(std::nullopt);
    EXPECT_TRUE(m_page.FileLoaded());
    EXPECT_EQ(m_page.PathText(), first);

    // A file that fails: the path is emptied and Next refused.
    m_page.OnBrowse(Broken());
    EXPECT_FALSE(m_page.FileLoaded());
    EXPECT_EQ(m_page.PathText(), "");
    EXPECT_EQ(m_page.HeaderText(), "");
    EXPECT_FALSE(m_page.OnWizardNext());

    // Another product follows into the record.
    m_page.OnBrowse(Good("meter.ktc", 2));
    EXPECT_TRUE(m_page.OnWizardNext());
    // The id comes from the file chosen last: meter.ktc was built with 2, first.ktc with 1.
    EXPECT_EQ(m_options.m_nProductId, 2u);
}

}  // namespace
}  // namespace quillon
