// The macro header as the preprocessor reads it: what a page gets out of
// the project's macros and its definitions.

#include "help/hepreprocess.h"
#include "help/macrodb.h"
#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A definition value inside the option text, as a page puts it there.
wxString OptionValue(const wxString& value)
{
    wxString out;
    for (wxUniChar ch : value)
    {
        // A quote or backslash in the value gets a backslash, because RunPage sets the value
        // between quotes: C:\dir "x" becomes C:\\dir \"x\". Without it the first quote in a title
        // would end the option early.
        if (ch == wxT('"') || ch == wxT('\\'))
            out << wxT('\\');
        out << ch;
    }
    return out;
}

// Runs one page through the preprocessor the way the page output does: the
// include line and the body with plain entities, the definition values with
// protected ones.
std::string RunPage(const qsTempDir& dir, const heMacroDb& db, const wxString& quote,
                    const wxString& body,
                    const std::vector<std::pair<wxString, wxString>>& defines)
{
    // Saving changes the database's modified flag, so it is done on a copy and the caller's
    // database can stay const.
    heMacroDb copy(db);
    // This also writes macros.h beside the database, with the same quote symbol. The include line
    // of the page below depends on it, so the save comes before the run.
    EXPECT_TRUE(copy.SaveFile(dir.File(wxT("macros.db")), quote));
    const wxString input = dir.File(wxT("doc-1.tmp"));
    const wxString output = dir.File(wxT("doc-1.htm"));
    const wxString source = wxT("#include \"macros.h\"\n") + heConvertEntities(body, false);
    EXPECT_TRUE(qsWriteBytes(input, std::string(source.utf8_str())));
    wxString options;
    for (const auto& define : defines)
        options << wxT("-D ") << define.first << wxT("=\"")
                << OptionValue(heConvertEntities(define.second, true, quote)) << wxT("\" ");
    hePreprocess(dir.Path(), input, output, options, quote, false);
    return qsReadBytes(output);
}

heMacroDb PageMacros()
{
    heMacroDb db;
    db.AddMacro(new heMacroDef(wxT("CAFE"), wxString::FromUTF8("caf\xc3\xa9")));
    db.AddMacro(new heMacroDef(wxT("COLOUR"), wxT("<font color=#1A2B3C>")));
    db.AddMacro(new heMacroDef(wxT("HEX"), wxT("#1A2B3C")));
    db.AddMacro(new heMacroDef(wxT("NOTE"), wxT("x(a)\ny(b)"), wxT("a, b")));
    db.AddMacro(new heMacroDef(wxT("MIXED"), wxString::FromUTF8("t \xc3\xa9 #1 &#169;"), wxT("t")));
    // The body uses a name that only the page's definitions supply, so it shows that the result of
    // a macro is expanded again.
    db.AddMacro(new heMacroDef(wxT("HEADING"), wxT("<h1>_HELP_TITLE</h1>")));
    return db;
}
} // namespace

TEST(MacroHeaderPreprocessed, AccentsColoursAndTitlesSurviveWhateverTheQuoteSymbol)
{
    const wxString title = wxString::FromUTF8("Chapter #1: caf\xc3\xa9 \"quoted\" C:\\dir");
    for (const wxChar* quote : {wxT(""), wxT("\\"), wxT("$"), wxT("!")})
    {
        // A new folder for each symbol, so that no header written with another symbol can be
        // picked up.
        qsTempDir dir;
        qsLogCapture log;
        const std::string out =
            RunPage(dir, PageMacros(), quote,
                    wxString::FromUTF8("[CAFE][COLOUR][HEX][NOTE(1,2)][MIXED(z)][HEADING]"
                                       "[_HELP_TITLE][cr\xc3\xa8me][_HREF(doc-2,Next)]"),
                    {{wxT("_HELP_TITLE"), title}, {wxT("_FORMAT_MULTI_FILE"), wxT("1")}});
        const std::string where = std::string("quote symbol '") + wxString(quote).ToStdString() + "'";
        EXPECT_TRUE(log.errors.empty()) << where << ": " << (log.errors.empty() ? wxString() : log.errors[0]);
        // A macro from the header starts with a line feed after the bracket, because its body
        // begins on the line below its #define. Values given as definitions have none, as with
        // [_HELP_TITLE]. NOTE(1,2) puts 1 for a and 2 for b, so x(a) and y(b) become x(1) and
        // y(2).
        for (const char* expected :
             {"[\ncaf&#233;]", "[\n<font color=#1A2B3C>]", "[\n#1A2B3C]", "[\nx(1)\ny(2)]",
              "[\nz &#233; #1 &#169;]", "[\n<h1>Chapter #1: caf&#233; \"quoted\" C:\\dir</h1>]",
              "[Chapter #1: caf&#233; \"quoted\" C:\\dir]", "[cr&#232;me]",
              "[\n  <a href=\"doc-2.htm\">Next</a>]"})
            EXPECT_NE(std::string::npos, out.find(expected)) << where << " wants " << expected
                                                             << " in:\n" << out;
    }
}
