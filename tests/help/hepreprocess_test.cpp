// The preprocessor front end: option line, splitting, diagnostics, and the
// guard on options that come from a project.

#include "help/hepreprocess.h"
#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <wx/filename.h>
#include <wx/log.h>

namespace
{
// Gives option lines to heConvertStringToArgs and small pages to hePreprocess, then compares the
// arguments, the output bytes and the log with what is expected. Split wraps the splitting alone.
// Most other tests go through Page, which writes page.tmp and macros.h into a temporary folder;
// its Run preprocesses them and hands back page.htm. A qsLogCapture has to stand before the run
// whose messages it is to hold.
wxArrayString Split(const wxString& s, bool keep = false) { return heConvertStringToArgs(s.wc_str(), keep); }

TEST(HePreprocessSplit, ArgumentsFollowQuotesAndBackslashes)
{
    const struct
    {
        const char* line;
        std::vector<const char*> args;
    } cases[] = {
        {"a \"b c\" d\\\"e", {"a", "b c", "d\"e"}},
        {"\"\" x", {"", "x"}},
        {"  \t a\t\tb  ", {"a", "b"}},
        {"\"\\\\n#\\\\w\"", {"\\n#\\w"}},
        {"a\\nb", {"a\\nb"}},
        {"a\\\\b", {"a\\b"}},
        {"a\\ b", {"a", "b"}},
        {"end\\", {"end"}},
        {"x\"y z\"w", {"xy zw"}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        wxArrayString got = Split(c.line);
        ASSERT_EQ(got.size(), c.args.size()) << c.line;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], wxString(c.args[i])) << c.line;
    }
    // With keep set, the backslash of \"a stays and the quote goes, giving \a; without it the pair
    // stands for one quote, giving "a.
    EXPECT_EQ(Split("\\\"a", true)[0], "\\a");
    EXPECT_EQ(Split("\\\"a", false)[0], "\"a");
}

struct Page
{
    qsTempDir dir;
    wxString in, out;
    Page(const std::string& body, const std::string& macros = "")
    {
        in = dir.File("page.tmp");
        out = dir.File("page.htm");
        // The include line comes before the body, so line n of the body is line n + 1 in
        // diagnostics.
        qsWriteBytes(in, "#include \"macros.h\"\n" + body);
        qsWriteBytes(dir.File("macros.h"), macros);
    }
    // whole is the result hePreprocess must return, not a setting passed to it; the output is read
    // back whichever it is.
    std::string Run(const wxString& options, const wxString& quote = "\\", bool cComments = false,
                    bool whole = true)
    {
        wxString reason;
        EXPECT_EQ(hePreprocess(dir.Path(), in, out, options, quote, cComments, &reason), whole)
            << reason;
        return qsReadBytes(out);
    }
};

TEST(HePreprocess, PageDefinitionsKeepBlanksQuotesAndBackslashes)
{
    Page p("[_HELP_TITLE] [_HELP_FILE] [Q]\n", "#define Q from macros\n");
    // With "$" as quote symbol the backslash of the value reaches the output.
    EXPECT_EQ(p.Run("-D _HELP_TITLE=\"A \\\"quoted\\\" title\" -D _HELP_FILE=\"C:\\\\x y\" ", "$"),
              "[A \"quoted\" title] [C:\\x y] [from macros]\n");
}

TEST(HePreprocess, QuoteSymbolAndCommentsFollowTheProjectSettings)
{
    // The quote symbol vanishes and keeps the name after it from being expanded. With a backslash,
    // \N gives N and $N gives $n; with "$", \N gives \n and $N gives N.
    Page p("#define N n\n\\N $N /* c */\n");
    EXPECT_EQ(p.Run(""), "N $n /* c */\n");
    EXPECT_EQ(p.Run("", ""), "N $n /* c */\n");
    EXPECT_EQ(p.Run("", "$"), "\\n N /* c */\n");
    EXPECT_EQ(p.Run("", "\\", true), "N $n \n");
}

TEST(HePreprocess, CustomOptionsCannotNameAnotherOutputOrInput)
{
    Page p("#define X 1\nX\n");
    wxString other = p.dir.File("other.htm");
    wxString stray = p.dir.File("stray.txt");
    qsWriteBytes(stray, "stray input\n");
    qsLogCapture log;
    EXPECT_EQ(p.Run("-D Y=2 -o \"" + other + "\" -O \"" + other + "\" \"" + stray + "\" -DZ=3"), "1\n");
    EXPECT_FALSE(wxFileName::Exists(other));
    int refused = 0;
    for (const wxString& m : log.messages)
        if (m.Contains("ignored"))
            ++refused;
    // One refusal each for -o, -O and the bare file name: the path after -o or -O goes with its
    // option and is not counted again. The output "1" shows that the stray file was not read
    // either.
    EXPECT_EQ(refused, 3);
    // Parameters of allowed options are not taken for file names.
    qsLogCapture quiet;
    EXPECT_EQ(p.Run("-D W -warninglevel 2 -c \"/*\" +c \"{\" \"}\""), "1\n");
    for (const wxString& m : quiet.messages)
        EXPECT_FALSE(m.Contains("ignored")) << m;
}

TEST(HePreprocess, AnUnbalancedQuoteInOptionsDoesNotSwallowTheInput)
{
    // The quote is still open where the options end, so the input's name must not be taken as more
    // of X's value.
    Page p("text\n");
    EXPECT_EQ(p.Run("-D X=\"open"), "text\n");
}

TEST(HePreprocess, ProjectsInFoldersWithNonAsciiNamesGenerate)
{
    qsTempDir base;
    // The name mixes a letter that Latin-1 has with a sign it lacks. The literal is split because
    // the f of "fung" would otherwise be read as part of the hexadecimal escape.
    wxString folder = base.File(wxString::FromUTF8("Pr\xC3\xBC" "fung \xE2\x82\xAC"));
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    wxString in = folder + "/page.tmp", out = folder + "/page.htm";
    ASSERT_TRUE(qsWriteBytes(in, "#include \"macros.h\"\nX\n"));
    ASSERT_TRUE(qsWriteBytes(folder + "/macros.h", "#define X done\n"));
    EXPECT_TRUE(hePreprocess(folder, in, out, "", "\\", false));
    EXPECT_EQ(qsReadBytes(out), "done\n");
}

TEST(HePreprocess, EngineDiagnosticsAreLoggedAsErrorsWithFileAndLine)
{
    Page p("a\n#include \"\"\n");
    qsLogCapture log;
    // Run expects success here: this error is logged, yet the output counts as whole, unlike that
    // of the missing include file further down.
    p.Run("");
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.levels[0], wxLOG_Error);
    EXPECT_EQ(log.messages[0].ToStdString(), (p.in + ":3: error: Missing file name in #include.").ToStdString());
    qsLogCapture warn;
    Page q("#undef A B\n");
    q.Run("");
    ASSERT_EQ(warn.messages.size(), 1u);
    EXPECT_EQ(warn.messages[0].ToStdString(), (q.in + ":2: warning: Extra argument to #undef ignored.").ToStdString());
    // Percent signs in messages are text, not format.
    qsLogCapture pct;
    // A missing include file makes the output incomplete: the run fails.
    Page r("#include \"%s%d\"\n");
    r.Run("", "\\", false, false);
    ASSERT_EQ(pct.messages.size(), 1u);
    EXPECT_TRUE(pct.messages[0].EndsWith("Requested include file not found."));
}
}   // namespace

namespace
{
TEST(HePreprocess, ARunThatCannotMakeItsWholeOutputFailsAndSaysWhy)
{
    struct Case
    {
        const char* what;
        std::string body;
        long sizeLimit; // 0: none
        wxString reason;
    } cases[] = {
        {"a missing include file", "#include \"nowhere.h\"\n", 0,
         wxT("Requested include file not found")},
        {"a macro that calls itself", "#define R R\nR\n", 0, wxT("Too many")},
        {"a disk that fills up", std::string(200000, 'x') + "\n", 4096,
         wxSysErrorMsgStr(EFBIG)},
    };
    for (const Case& c : cases)
    {
        Page p(c.body);
        wxString reason;
        bool whole;
        {
            qsLogCapture log;
            // The limit is set after Page has written its input, which at over 200000 bytes would
            // itself break the 4096 allowed, and is destroyed with this block, before the next
            // case writes its files.
            std::unique_ptr<qsFileSizeLimit> full;
            if (c.sizeLimit)
                full.reset(new qsFileSizeLimit(c.sizeLimit));
            whole = hePreprocess(p.dir.Path(), p.in, p.out, wxEmptyString, wxT("\\"), false, &reason);
            EXPECT_FALSE(log.errors.empty()) << c.what;
        }
        EXPECT_FALSE(whole) << c.what;
        EXPECT_TRUE(reason.StartsWith(c.reason)) << c.what << ": " << reason;
    }
}
}   // namespace
