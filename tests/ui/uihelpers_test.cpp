// The window-free helpers: filters, colour table, OS version, optional
// dialog settings, translated choices, help pages, the filtering log and
// scrambled pages.
#include "ui/colourtable.h"
#include "ui/filterlog.h"
#include "ui/gestalt.h"
#include "ui/helptopic.h"
#include "ui/htmlfilterencrypted.h"
#include "ui/optionaldialogs.h"
#include "ui/osutils.h"
#include "ui/stringchoice.h"
#include "ui/wildcardhelper.h"
#include "utils/checkedcast.h"

#include "support/logcapture.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/fileconf.h>
#include <wx/filesys.h>
#include <wx/gdicmn.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include <vector>

TEST(WildcardHelper, FiltersWithTheAllEntryFirstLastOrBare)
{
    wxWildcardHelper helper;
    helper.AddWildcard(wxT("Text files"), wxT("*.txt"));
    helper.AddWildcard(wxT("Pages"), wxT("*.htm;*.html"));
    EXPECT_EQ(helper.GetCount(), 2u);
    struct Row
    {
        const char* all;
        int flags;
        const char* expected;
    };
    // Flag 2 puts the combined entry first, without it the entry comes last; flag 8 leaves the
    // pattern list out of its label only. An empty label leaves the combined entry out even when
    // flag 2 is set. Its patterns are those of all entries joined in the order they were added,
    // here *.txt;*.htm;*.html.
    const std::vector<Row> rows = {
        {"All files", 2,
         "All files (*.txt;*.htm;*.html)|*.txt;*.htm;*.html|Text files (*.txt)|*.txt|"
         "Pages (*.htm;*.html)|*.htm;*.html"},
        {"All files", 0,
         "Text files (*.txt)|*.txt|Pages (*.htm;*.html)|*.htm;*.html|"
         "All files (*.txt;*.htm;*.html)|*.txt;*.htm;*.html"},
        {"All files", 8 | 2,
         "All files|*.txt;*.htm;*.html|Text files (*.txt)|*.txt|Pages (*.htm;*.html)|*.htm;*.html"},
        {"", 2, "Text files (*.txt)|*.txt|Pages (*.htm;*.html)|*.htm;*.html"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(helper.GetWildcards(row.all, row.flags), row.expected) << row.flags;

    wxWildcardHelper bare;
    // The third argument of 1 keeps the patterns out of this entry's label. GetWildcards() without
    // arguments adds no combined entry.
    bare.AddWildcard(wxT("Pictures"), wxT("*.png"), 1);
    EXPECT_EQ(bare.GetWildcards(), wxT("Pictures|*.png"));

    wxArrayString extensions;
    extensions.Add(wxT("png"));
    extensions.Add(wxT("jpg"));
    EXPECT_EQ(wxWildcardHelper::MakeFilter(wxT("Images"), extensions),
              wxT("Images (*.png;*.jpg)|*.png;*.jpg"));
}

TEST(WildcardHelper, ExtensionsMatchThePatternsButNotTheCatchAlls)
{
    wxWildcardHelper helper;
    helper.AddWildcard(wxT("Pages"), wxT("*.htm; *.HTML"));
    helper.AddWildcard(wxT("Everything"), wxT("*.*;*"));
    struct Row
    {
        const char* extension;
        bool valid;
    };
    // Extensions are compared as a whole, so ht does not match htm. The extension txt stays
    // invalid because the patterns *.* and * are passed over instead of accepting everything.
    const std::vector<Row> rows = {
        {"htm", true}, {"HTM", true}, {"html", true}, {"txt", false}, {"", false}, {"ht", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(helper.IsExtensionValid(row.extension), row.valid) << row.extension;
    wxWildcardHelper onlyAll;
    onlyAll.AddWildcard(wxT("All"), wxT("*.*"));
    EXPECT_FALSE(onlyAll.IsExtensionValid(wxT("txt")));
}

TEST(ColourTable, TheToolkitsSeventyColoursWithTwoOfOurOwn)
{
    ASSERT_EQ(ColourTable::GetCount(), 70);
    EXPECT_EQ(ColourTable::GetColour(-1), nullptr);
    EXPECT_EQ(ColourTable::GetColour(70), nullptr);
    wxColourDatabase database;
    for (int i = 0; i < ColourTable::GetCount(); ++i)
    {
        const ColourTableEntry* entry = ColourTable::GetColour(i);
        ASSERT_TRUE(entry);
        const wxString name = entry->name;
        const wxColour own(entry->red, entry->green, entry->blue);
        EXPECT_EQ(entry->unused, 0);
        // The toolkit's own database is the reference except for two names with fixed values. A
        // name the database does not know gives an invalid colour, which fails the comparison
        // below instead of going unnoticed.
        const wxColour expected = name == wxT("LIGHT MAGENTA") ? wxColour(255, 0, 255)
                                  : name == wxT("PINK")        ? wxColour(188, 143, 234)
                                                               : database.Find(name);
        EXPECT_EQ(own, expected) << name;
    }
    // Entries are reached by number, so their order matters as much as their values. These samples
    // across the table show when one is moved or inserted.
    const std::vector<std::pair<int, const char*>> order = {
        {0, "AQUAMARINE"}, {6, "CORAL"}, {19, "GOLD"}, {46, "ORANGE"}, {67, "WHITE"},
        {69, "YELLOW GREEN"}};
    for (const auto& o : order)
        EXPECT_EQ(wxString(ColourTable::GetColour(o.first)->name), o.second);
    EXPECT_EQ(ColourTable::GetColour(19)->red, 204);
    EXPECT_EQ(ColourTable::GetColour(46)->green, 50);
}

TEST(OSUtilities, VersionFromTheSystemAskedOnce)
{
    SInt32 major = -1, minor = -1;
    EXPECT_EQ(Gestalt(gestaltSystemVersionMajor, &major), noErr);
    EXPECT_EQ(Gestalt(gestaltSystemVersionMinor, &minor), noErr);
    EXPECT_EQ(Gestalt(0x61626364, &major), gestaltUndefSelectorErr);
    // A known selector with a null result pointer is answered with an error code, and nothing is
    // written.
    EXPECT_EQ(Gestalt(gestaltSystemVersionMajor, nullptr), gestaltUndefSelectorErr);
    int expectedMajor = 0, expectedMinor = 0;
    wxGetOsVersion(&expectedMajor, &expectedMinor);

    int a = -1, b = -1;
    EXPECT_EQ(OSUtilities::GetOsVersion(&a, &b), 2);
    EXPECT_EQ(a, expectedMajor);
    EXPECT_EQ(b, expectedMinor);
    EXPECT_GT(a, 0);
    EXPECT_EQ(OSUtilities::GetOsVersion(), 2) << "null pointers are allowed";
    EXPECT_EQ(OSUtilities::GetArchitecture(), wxT("Intel 64-bit"));

    wxArrayString files;
    wxArrayInt styles;
    EXPECT_FALSE(wxFontFileEnumerator::IsEnabled());
    EXPECT_FALSE(wxFontFileEnumerator::GetFontFiles(wxT("Sans"), files, styles));
}

TEST(OptionalDialogSettings, OptionsLiveInTheStoreUnderTheGroup)
{
    wxOptionalDialogSettings settings;
    EXPECT_EQ(settings.GetGroup(), wxT("General"));
    EXPECT_TRUE(settings.GetOption(wxT("AskAgain"))) << "no store: on";
    // With no store set, the new value has nowhere to go and is dropped, so the option still reads
    // as on.
    settings.SetOption(wxT("AskAgain"), false);
    EXPECT_TRUE(settings.GetOption(wxT("AskAgain")));

    // An empty stream makes a configuration that lives in memory, so the test neither reads nor
    // changes a settings file of the user.
    wxStringInputStream empty(wxEmptyString);
    wxFileConfig config(empty);
    settings.SetConfig(&config);
    settings.GetOptionNames().Add(wxT("ShowTips"));
    settings.GetOptionNames().Add(wxT("ConfirmDelete"));
    EXPECT_TRUE(settings.GetOption(wxT("ShowTips"))) << "absent: on";
    settings.SetOption(wxT("ShowTips"), false);
    EXPECT_FALSE(settings.GetOption(wxT("ShowTips")));
    bool stored = true;
    // The key is the group, a slash and the option name. Read() finding it shows that the value
    // went to the store and is not merely remembered by the settings object.
    EXPECT_TRUE(config.Read(wxT("General/ShowTips"), &stored));
    EXPECT_FALSE(stored);

    settings.Reset(false);
    EXPECT_FALSE(settings.GetOption(wxT("ConfirmDelete")));
    settings.Reset(true);
    EXPECT_TRUE(settings.GetOption(wxT("ShowTips")));
    EXPECT_TRUE(settings.GetOption(wxT("ConfirmDelete")));

    EXPECT_EQ(settings.FindOption(wxT("ConfirmDelete")), 1);
    EXPECT_EQ(settings.FindOption(wxT("confirmdelete")), -1);
    // Lets go of the configuration. Being declared later, config is destroyed before settings,
    // which would otherwise be left with a pointer to a dead object.
    settings.Init();
    EXPECT_EQ(settings.GetConfig(), nullptr);
}

TEST(PersistentStringChoice, StoredValuesMapToVisibleChoices)
{
    wxPersistentStringChoiceHelper helper;
    helper.AddOption(wxT("Small"));
    // The second argument hides the option: it stays known to the helper but is not offered.
    // Visible positions therefore skip it, and Large is at 1 although it was added third.
    helper.AddOption(wxT("Old size"), true);
    helper.AddOption(wxT("Large"));
    const wxArrayString choices = helper.GetTranslatedChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1], wxT("Large"));
    EXPECT_EQ(helper.GetUntranslatedChoice(wxT("Large")), wxT("Large"));
    EXPECT_EQ(helper.GetUntranslatedChoice(wxT("Old size")), wxEmptyString) << "hidden";
    EXPECT_EQ(helper.GetUntranslatedChoice(1), wxT("Large"));
    EXPECT_EQ(helper.GetUntranslatedChoice(2), wxEmptyString);
    EXPECT_EQ(helper.GetUntranslatedChoice(-1), wxEmptyString);

    struct Row
    {
        const char* stored;
        const char* initial;
        int index;
    };
    // A hidden and an unknown stored value both fall back to the first visible choice, Small at 0,
    // as no default has been set.
    const std::vector<Row> noDefault = {
        {"Large", "Large", 1}, {"Old size", "Small", 0}, {"Unknown", "Small", 0}};
    for (const Row& row : noDefault)
    {
        EXPECT_EQ(helper.GetInitialChoice(row.stored), row.initial) << row.stored;
        EXPECT_EQ(helper.GetInitialChoiceIndex(row.stored), row.index) << row.stored;
    }
    wxPersistentStringChoiceHelper copy;
    copy.Copy(helper);
    copy.SetDefaultChoice(wxT("Large"));
    EXPECT_EQ(copy.GetInitialChoice(wxT("Unknown")), wxT("Large"));
    EXPECT_EQ(copy.GetInitialChoiceIndex(wxT("Unknown")), 1);
    EXPECT_EQ(copy.GetInitialChoice(wxT("Small")), wxT("Small"));

    wxPersistentStringChoiceHelper none;
    EXPECT_EQ(none.GetInitialChoice(wxT("x")), wxEmptyString);
    // The index is 0 even with no choices at all, so it must not be used to read an entry without
    // checking the count.
    EXPECT_EQ(none.GetInitialChoiceIndex(wxT("x")), 0);
}

TEST(HelpTopic, PopupPagesWithTitleTextAndLinks)
{
    wxHelpTopic plain;
    plain.SetText(wxT("Just text."));
    EXPECT_EQ(plain.GetHtml(),
              wxT("<html><body bgcolor=\"#FFFFE1\" text=\"#000000\"><font size=\"-1\">\n"
                  "Just text.\n</font></body></html>"));

    wxHelpTopic titled(wxT("Tags & <macros>"), wxHelpTopic::HELP_TOPIC_CLOSE_LINK);
    titled.SetText(wxT("Body"));
    titled.TextSize(0).HelpLink(wxT("macros")).HelpLink(42, wxT("Numbers")).HelpLink(7);
    const wxString html = titled.GetHtml();
    EXPECT_TRUE(html.Contains(wxT("<font size=\"+0\">\n")));
    EXPECT_TRUE(html.Contains(
        wxT("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td>"
            "<b>Tags &amp; &lt;macros&gt;</b></td><td align=\"right\"><b><a href=\"cancel\">X"
            "</a></b></td></tr></table><p>Body\n")));
    // The first link follows the See also heading and each later one starts after a line break. A
    // text topic is linked with help: and a number with helpid:, and a link without a label gets
    // More on and a name.
    EXPECT_TRUE(html.Contains(
        wxT("<p><b>See also:</b><p><a href=\"help:macros\">More on macros</a>\n"
            "<br><a href=\"helpid:42\">Numbers</a>\n"
            "<br><a href=\"helpid:7\">More on Tags & <macros></a>\n</font>")));

    wxHelpTopic bold(wxT("Title"));
    bold.TextSize(2);
    EXPECT_TRUE(bold.GetHtml().Contains(wxT("<font size=\"2\">\n<b>Title</b><p>\n")));
}

TEST(FilterLog, MatchingMessagesAreDroppedOthersPassOn)
{
    qsLogCapture capture;
    wxArrayString patterns;
    patterns.Add(wxT("*libpng warning*"));
    patterns.Add(wxT("Gtk-*"));
    // Made while the capture is the active target, which the filter takes as its previous log;
    // whatever it does not drop is passed on there.
    wxFilterLog* filter = new wxFilterLog(patterns);
    EXPECT_EQ(filter->GetPreviousLog(), &capture);
    EXPECT_TRUE(filter->MatchError(wxT("x libpng warning: iCCP")));
    EXPECT_FALSE(filter->MatchError(wxT("a real problem")));
    wxLog::SetActiveTarget(filter);
    wxLogWarning(wxT("libpng warning: iCCP: known incorrect sRGB profile"));
    // This pattern has no star in front, so the message has to begin with Gtk-. Errors are dropped
    // as readily as warnings.
    wxLogError(wxT("Gtk-CRITICAL: something"));
    wxLogError(wxT("Could not open the file."));
    wxLog::FlushActive();
    // The filter must stop being the active target before it is deleted, or wxLog would go on
    // using a freed object.
    wxLog::SetActiveTarget(&capture);
    delete filter;
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0], wxT("Could not open the file."));
    EXPECT_EQ(capture.levels[0], wxLOG_Error);
}

TEST(FilterLog, TheHookSeesEveryMessage)
{
    qsLogCapture capture;
    wxArrayString patterns;
    patterns.Add(wxT("noise*"));
    int seen = 0;
    struct Counting : wxFilterLog
    {
        Counting(const wxArrayString& p, int& n) : wxFilterLog(p), count(n) {}
        // Runs for dropped messages too: noise one matches a pattern, yet the count reaches 2.
        void OnMessage(const wxString&) override { ++count; }
        int& count;
    } filter(patterns, seen);
    wxLog::SetActiveTarget(&filter);
    wxLogMessage(wxT("noise one"));
    wxLogMessage(wxT("signal"));
    wxLog::SetActiveTarget(&capture);
    EXPECT_EQ(seen, 2);
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0], wxT("signal"));
}

TEST(HtmlFilterEncrypted, ScrambledPagesReadBackAndOthersAreRefused)
{
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, and x9Fe would not fit in one char. The two letters outside ASCII show whether the
    // encoding survives the round trip.
    const wxString page = wxString::FromUTF8("<html><body>Gr\xC3\xBC\xC3\x9F" "e &amp; more</body></html>");
    const std::string scrambled = wxHtmlFilterEncrypted::Scramble(page);
    EXPECT_EQ(scrambled.find("<html>"), std::string::npos) << "not plain text";
    wxString back;
    ASSERT_TRUE(wxHtmlFilterEncrypted::Unscramble(scrambled, back));
    EXPECT_EQ(back, page);
    EXPECT_FALSE(wxHtmlFilterEncrypted::Unscramble("<html>plain</html>", back));

    wxHtmlFilterEncrypted filter;
    struct Row
    {
        const char* location;
        bool readable;
    };
    // The decision goes by the extension in any case of letters, not by the MIME type, which is
    // the same for all rows. A directory ending in .hte is not enough.
    const std::vector<Row> rows = {
        {"file:/help/page.hte", true}, {"file:/help/PAGE.HTE", true},
        {"file:/help/page.htm", false}, {"file:/help.hte/page", false}};
    for (const Row& row : rows)
    {
        // wxFSFile takes over the stream and deletes it. The stream reads straight from the
        // string's memory without a copy, so the string has to outlive the file object.
        wxFSFile file(new wxMemoryInputStream(scrambled.data(), scrambled.size()), row.location,
                      wxT("text/html"), wxEmptyString, wxDateTime::Now());
        EXPECT_EQ(filter.CanRead(file), row.readable) << row.location;
    }
    wxFSFile file(new wxMemoryInputStream(scrambled.data(), scrambled.size()),
                  wxT("file:/help/page.hte"), wxT("text/html"), wxEmptyString, wxDateTime::Now());
    EXPECT_EQ(filter.ReadFile(file), page);
    const std::string plain = "<html>not scrambled</html>";
    wxFSFile other(new wxMemoryInputStream(plain.data(), plain.size()), wxT("file:/a.hte"),
                   wxT("text/html"), wxEmptyString, wxDateTime::Now());
    EXPECT_EQ(filter.ReadFile(other), wxEmptyString);
    EXPECT_TRUE(wxString(filter.GetClassInfo()->GetClassName()) == wxT("wxHtmlFilterEncrypted"));
    // Creation by name works only for a class registered with the run-time type information of
    // wxWidgets. The caller owns the new object, hence the delete.
    wxObject* made = wxCreateDynamicObject(wxT("wxHtmlFilterEncrypted"));
    EXPECT_TRUE(pmCheckedCast<wxHtmlFilterEncrypted>(made));
    delete made;
}
