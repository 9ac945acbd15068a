// Random text through the CSS model: style sheets, inline styles, selectors
// and property values, then the look-ups over what was parsed; and the same
// bytes through the older string reader, whose counts come from the data.
// Run: build-fuzz/tests/fuzz_htmlstyle -max_total_time=60

#include "utils/fileutils.h"
#include "utils/htmlstyle.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Aborts instead of returning an error, so the fuzzer saves the input as a crash; unlike assert,
// the test stays active when NDEBUG is defined.
void Check(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void Exercise(wxSimpleHtmlStyleSheet& sheet, const wxString& text)
{
    int n = 0;
    for (wxSimpleHtmlTag* rule = sheet.GetChildren(); rule; rule = rule->GetNext(), ++n)
    {
        Check(rule->GetType() == wxSIMPLEHTML_STYLE, "a sheet holds rules only");
        // Each rule has its type checked, but only the first eight go through the costly look-ups,
        // which bounds the work for an input with thousands of rules.
        if (n < 8)
        {
            wxArrayString parents;
            sheet.FindClass(rule->GetName());
            sheet.FindClass(rule->GetName(), parents);
            wxSimpleHtmlSelector selector(rule->GetName());
            for (int i = 0; i < selector.GetSelectorCount() && i < 4; ++i)
            {
                selector.Parse(i);
                selector.GetLeafClass();
            }
            for (wxSimpleHtmlAttribute* a = rule->GetFirstAttribute(); a; a = a->GetNextAttribute())
            {
                wxCSSPropertyParser property;
                property.Parse(a->GetValue(), false);
                // The composed text is parsed again but not compared with the first result: this
                // step looks for crashes, not for a faithful round trip.
                wxCSSPropertyParser again;
                again.Parse(property.Compose(false), false);
                property.Parse(a->GetValue(), true);
                wxCSSPropertyParser::GetURL(a->GetValue());
            }
        }
    }
    // Runs even when the sheet has no rules, with up to 64 characters of the raw input as the
    // class list.
    wxSimpleHtmlStyle* combined = sheet.CreateCombinedClass(text.Left(64), wxT("combined"));
    Check(combined->GetParent() == &sheet, "a combined class belongs to the sheet");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Static, so the library stays initialised for all later inputs; a plain local would shut it
    // down again on return.
    static wxInitializer init;
    if (!init.IsOk())
        std::abort();
    wxLog::EnableLogging(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    // Bytes that are not valid UTF-8 convert to an empty string. Latin-1 has a character for each
    // byte, so a lone 0xFF still reaches the parser as one character.
    wxString text(bytes, wxConvUTF8, size);
    if (text.empty() && size > 0)
        text = wxString(bytes, wxConvISO8859_1, size);

    {
        wxSimpleHtmlStyleSheet sheet;
        Check(sheet.ParseStyleDefinitions(text), "parsing a sheet is always true");
        Exercise(sheet, text);
        wxSimpleHtmlStyle inlineRule;
        Check(sheet.ParseInlineStyle(&inlineRule, text), "inline parsing is always true");
        wxSimpleHtmlStyle copy(inlineRule);
        Check(copy.GetAttributeCount() == inlineRule.GetAttributeCount(), "copies keep declarations");
    }

    {
        // Reads the undecoded bytes straight from the fuzzer's buffer, which must outlive the
        // stream.
        wxMemoryInputStream in(data, size);
        wxDataInputStreamEx reader(in);
        for (int i = 0; i < 8 && reader.IsOk(); ++i)
            reader.ReadStringEx((data[0] & 1) != 0);
    }
    return 0;
}
