// Random bytes through the lenient HTML parser: parse from a string, a stream
// and a file, write the nodes back, copy them and run the list helpers.
// Run: build-fuzz/tests/fuzz_htmlparser -max_total_time=60 [corpus folder]

#include "utils/htmlparser.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

wxString g_file;
std::string g_fileBytes;   // the same path, for removal at exit

// The toolkit's memory stream grows by exact reallocation, which makes long
// outputs slow under the sanitizers; this one appends to a string.
class StringOutput : public wxOutputStream
{
public:
    std::string bytes;

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        bytes.append(static_cast<const char*>(buffer), size);
        return size;
    }
};

std::string Written(wxSimpleHtmlTag& tag)
{
    StringOutput out;
    tag.Write(out);
    return out.bytes;
}

void Check(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void Exercise(wxSimpleHtmlParser& parser)
{
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();
    Check(top != nullptr, "a parse always makes a top-level node");

    StringOutput out;
    parser.Write(out);
    const std::string& bytes = out.bytes;

    // A deep copy writes the same bytes and holds the same text.
    wxSimpleHtmlTag copy(*top);
    Check(Written(copy) == bytes, "copy writes like the original");
    Check(copy.GetTagText() == top->GetTagText(), "copy holds the same text");
    Check(copy.GetChildCount() == top->GetChildCount(), "copy has as many children");

    wxSimpleHtmlTag* first = top->GetChildren();
    if (first)
    {
        first->FindTag(wxT("UL"), wxEmptyString);
        first->FindTag(wxT("param"), wxT("name"));
        wxString text;
        first->FindTextUntilTagClose(text, wxT("title"));
    }

    wxSimpleHtmlRecursionHelper levels;
    levels.AssignLevels(parser);
    int n = 0;
    for (wxSimpleHtmlTag* t = top->GetChildren(); t; t = t->GetNext(), n++)
    {
        t->GetAttributeValue(wxT("SRC"));
        t->HasAttribute(wxT("name"), wxT("Local"));
        t->GetAttribute(t->GetAttributeCount() - 1);
        if (n < 16)
        {
            Check(n == 0 || t->GetPrevious(top) == top->GetChild(n - 1), "previous sibling");
            wxSimpleHtmlTag* skip = t;
            levels.SkipDeeperElement(&skip, t->GetName(), 0);
            wxSimpleHtmlTag* eat = t;
            wxSimpleHtmlParser::EatText(&eat);
        }
    }
    Check(n == top->GetChildCount(), "child count");

    // The tidying helpers change text nodes in place; the copy takes them.
    for (wxSimpleHtmlTag* t = copy.GetChildren(); t; t = t->GetNext())
    {
        wxSimpleHtmlParser::EatNewLineAfter(t);
        wxSimpleHtmlParser::EatWhitespaceTagsAfter(t);
    }
    Written(copy);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    if (!init.IsOk())
        std::abort();
    wxLog::EnableLogging(false);
    g_file = wxFileName::CreateTempFileName(wxT("fuzz_htmlparser"));
    g_fileBytes = std::string(g_file.fn_str());
    std::atexit([] {
        if (!g_fileBytes.empty())
            std::remove(g_fileBytes.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);

    // As text: UTF-8 when it is, else Latin-1 (which takes any byte).
    wxString text(bytes, wxConvUTF8, size);
    if (text.empty() && size > 0)
        text = wxString(bytes, wxConvISO8859_1, size);

    {
        wxSimpleHtmlParser parser;
        Check(parser.ParseString(text), "ParseString is always true");
        Exercise(parser);
        // A second parse on the same object replaces the first.
        parser.ParseString(text.Mid(text.length() / 2));
        Exercise(parser);
    }

    {
        wxMemoryInputStream in(data, size);
        wxSimpleHtmlParser parser;
        Check(parser.ParseStream(in, wxEmptyString), "ParseStream is always true");
        Exercise(parser);
    }

    // Files only for some inputs: the disk is slow.
    if (size > 0 && (data[0] & 3) == 0 && !g_file.empty())
    {
        FILE* f = std::fopen(g_file.fn_str(), "wb");
        if (f)
        {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
            wxSimpleHtmlParser parser;
            Check(parser.ParseFile(g_file, wxT("ISO-8859-1")), "Latin-1 reads any bytes");
            Exercise(parser);
            if (parser.ParseFile(g_file, wxEmptyString))
                Exercise(parser);
            if (parser.ParseFile(g_file, wxT("cp1250")))
                Exercise(parser);
        }
    }
    return 0;
}
