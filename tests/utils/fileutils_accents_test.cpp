#include "utils/fileutils.h"

#include <gtest/gtest.h>

// File names made from titles fold accented letters before anything else
// outside ASCII is replaced.
TEST(FileNames, MakeValidFilenameFoldsAccentsBeforeReplacingNonAscii)
{
    struct Case
    {
        const char* text;
        bool keepNonAscii;
        const char* expected;
    } cases[] = {
        {"Caf\xC3\xA9 cr\xC3\xA8me (v2).htm", false, "Cafe_creme__v2_.htm"},
        {"\xC3\x85ngstr\xC3\xB6m \xE2\x82\xAC", false, "Angstrom__"},   // the euro sign has no fold
        {"Stra\xC3\x9F" "e", false, "Strasse"},
        {"Caf\xC3\xA9", true, "Caf\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(FileUtilities::MakeValidFilename(wxString::FromUTF8(c.text), false,
                                                               true, c.keepNonAscii)
                                  .utf8_str()),
                  c.expected)
            << c.text;
}
