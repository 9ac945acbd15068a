/*
 * Checks that wxConfigInit stores a default only where nothing of that name exists, and reports
 * failure when it has no config. The fixture gives each test its own settings file in a temporary
 * folder. One test reopens that file to see what reached the disk; the next asks the live config.
 */
#include "framework/valconfig.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

namespace
{
class ConfigInitTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order: path needs dir, and config needs path.
    qsTempDir dir;
    wxString path = dir.File(wxT("settings.ini"));
    wxFileConfig config{wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE};
};
} // namespace

TEST_F(ConfigInitTest, MissingEntriesGetTheirDefaults)
{
    wxConfigInit init(&config);
    EXPECT_TRUE(init.Init(wxT("General/Width"), 640L));
    EXPECT_TRUE(init.Init(wxT("General/Count"), 3));
    EXPECT_TRUE(init.Init(wxT("General/Show"), true));
    EXPECT_TRUE(init.Init(wxT("General/Name"), wxString(wxT("Untitled"))));
    // A literal must be stored as text, not taken for a bool.
    EXPECT_TRUE(init.Init(wxT("General/Title"), "Help"));
    ASSERT_TRUE(config.Flush());

    // A second config parses the file afresh, so values held only in the first one's memory would
    // not show. The fallbacks differ from the expected values, so a missing entry fails.
    wxFileConfig reread(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(reread.ReadLong(wxT("General/Width"), 0), 640);
    EXPECT_EQ(reread.ReadLong(wxT("General/Count"), 0), 3);
    EXPECT_TRUE(reread.ReadBool(wxT("General/Show"), false));
    EXPECT_EQ(reread.Read(wxT("General/Name"), wxString()), wxT("Untitled"));
    EXPECT_EQ(reread.Read(wxT("General/Title"), wxString()), wxT("Help"));
}

TEST_F(ConfigInitTest, ExistingEntriesAndGroupsAreKept)
{
    config.Write(wxT("General/Width"), 800L);
    config.Write(wxT("General/Name"), wxT("Mine"));
    config.Write(wxT("Recent/file1"), wxT("/a.qsp"));
    wxConfigInit init(&config);
    // True does not mean written: 640 is offered, 800 stays.
    EXPECT_TRUE(init.Init(wxT("General/Width"), 640L));
    EXPECT_TRUE(init.Init(wxT("General/Name"), wxString(wxT("Untitled"))));
    // A default of another type leaves the text alone too.
    EXPECT_TRUE(init.Init(wxT("General/Name"), false));
    // A group of that name counts as existing.
    EXPECT_TRUE(init.Init(wxT("Recent"), 5));
    EXPECT_EQ(config.ReadLong(wxT("General/Width"), 0), 800);
    EXPECT_EQ(config.Read(wxT("General/Name"), wxString()), wxT("Mine"));
    EXPECT_FALSE(config.HasEntry(wxT("Recent")));
}

TEST(ConfigInit, WithoutAStoreNothingIsWritten)
{
    wxConfigInit init(nullptr);
    EXPECT_FALSE(init.Init(wxT("a"), 1));
    EXPECT_FALSE(init.Init(wxT("a"), wxString(wxT("x"))));
}
