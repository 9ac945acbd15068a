// MS HTML Help project (".hhp") and contents (".hhc") files. The same two
// files, with a few differences, go into the wxHTML help book.

#include "help/heproject.h"

#include "help/texteditor.h"
#include "utils/encodings.h"
#include "framework/pmcast.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{
// Converts text; false when the encoding is unknown or cannot hold the text.
bool Encode(const wxString& text, const wxString& encoding, wxCharBuffer& bytes)
{
    wxLogNull quiet;
    wxCSConv conv(encoding);
    if (!conv.IsOk())
        return false;
    bytes = text.mb_str(conv);
    return text.empty() || bytes.length() > 0;
}
} // namespace

bool heProject::GenerateHHPFile(int code)
{
    const wxString base = GetOutputBaseName();
    const wxString path = GetProjectFolder() + wxT("/") + base + wxT(".hhp");

    wxArrayString pages;
    GetHTMLFiles(m_helpRootNode, pages, false);
    wxString defaultTopic;
    if (heTextEditorDocument* contents = GetIndexDocument())
        defaultTopic = contents->GetRelativeOutputHtmlFilename(true);
    else if (!pages.IsEmpty())
        defaultTopic = pages[0];

    const bool haveIndex = wxFileExists(GetKeywordIndexFilename());

    wxString text;
    text << wxT("[OPTIONS]\n")
         << wxT("Compatibility=1.1\n")
         << wxT("Full-text search=Yes\n")
         << wxT("Contents file=") << base << wxT(".hhc\n")
         << wxT("Compiled file=") << base << wxT(".chm\n")
         << wxT("Default Window=Help\n")
         << wxT("Default topic=") << defaultTopic << wxT("\n");
    if (code == 3)
    {
        wxString language;
        const int index = wxEncodingEnumerator::FindWindowsLanguageForCode(m_chmContentsLanguage);
        if (index >= 0)
            language = wxEncodingEnumerator::GetWindowsLanguageName(index);
        text << wxString::Format(wxT("Language=0x%x "), m_chmContentsLanguage) << language
             << wxT("\n");
        text << wxT("Default Font=MS Sans Serif,8,")
             << wxString::Format(wxT("%d"), m_chmContentsEncoding) << wxT("\n");
    }
    else
        text << wxT("Charset=")
             << wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(m_chmContentsEncoding)
             << wxT("\n");
    if (haveIndex)
        text << wxT("Index file=") << base << wxT(".hhk\n");
    text << wxT("Title=") << GetTitle() << wxT("\n");
    text << wxT("\n[WINDOWS]\n");
    text << wxT("Help=,\"") << base << wxT(".hhc\",");
    if (haveIndex)
        text << wxT("\"") << base << wxT(".hhk\"");
    text << wxT(",\"") << defaultTopic << wxT("\",,,,,,0x2420,,0x380e,,,,,0,,,\n");
    text << wxT("\n[FILES]\n");
    for (const wxString& page : pages)
        text << page << wxT("\n");
    text << wxT("\n[ALIAS]\n")
         << wxT("#include \"") << base << wxT("_alias.h\"\n")
         << wxT("\n[MAP]\n")
         << wxT("#include \"") << base << wxT("_ids.h\"\n");

    // The book's reader takes the project file in the pages' encoding ("<System>"
    // included, or no book could ever be written); the MS compiler expects Latin-1.
    const wxString encoding = code == 3 ? wxString(wxT("iso-8859-1")) : GetEffectiveHTMLEncoding();
    wxCharBuffer bytes;
    if (!Encode(text, encoding, bytes))
    {
        wxLogError(_("Sorry, could not convert text in the HHP file to %s."), encoding);
        return false;
    }
    return WriteOutputFile(path, bytes.data(), bytes.length());
}

bool heProject::GenerateHHCFile(int code, const wxArrayString& topics, const wxArrayInt& ids)
{
    const wxString path = GetProjectFolder() + wxT("/") + GetOutputBaseName() + wxT(".hhc");

    wxString encoding = wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(m_chmContentsEncoding);
    if (encoding.empty())
        encoding = GetEffectiveHTMLEncoding();

    wxString text;
    text << wxT("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n");
    if (code == 3)
        text << wxT("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") << encoding
             << wxT("\">\n");
    text << wxT("<meta name=\"GENERATOR\" content=\"Quillstack\">\n<!-- Sitemap 1.0 -->\n")
         << wxT("</HEAD><BODY>\n<OBJECT type=\"text/site properties\">\n");
    if (code == 3)
        text << wxT("<param name=\"Font\" value=\"MS Sans Serif,8,")
             << wxString::Format(wxT("%d"), m_chmContentsEncoding) << wxT("\">\n");
    text << wxT("</OBJECT>\n<UL>\n");
    GenerateHHCFile(code, text, m_helpRootNode, 1, topics, ids);
    text << wxT("</UL>\n</BODY></HTML>\n");

    wxCharBuffer bytes;
    if (!Encode(text, encoding, bytes))
    {
        wxLogError(_("Sorry, could not convert text in the HHC file to %s. Writing in UTF-8 instead."),
                   encoding);
        bytes = text.utf8_str();
    }
    return WriteOutputFile(path, bytes.data(), bytes.length());
}

bool heProject::GenerateHHCFile(int code, wxString& text, pmDocument* doc, int depth,
                                const wxArrayString& topics, const wxArrayInt& ids)
{
    if (!doc)
        return true;
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
    if (!page || !page->IsVisibleInContents())
    {
        for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
             node = node->GetNext())
            GenerateHHCFile(code, text, static_cast<pmDocument*>(node->GetData()), depth, topics,
                            ids);
        return true;
    }

    const wxString indent(wxT(' '), 2 * depth);
    text << indent << wxT("<LI><OBJECT type=\"text/sitemap\">\n");
    text << indent << wxT("    <param name=\"Name\" value=\"") << page->GetName() << wxT("\">\n");
    if (page->GetIconLinkedToPage())
        text << indent << wxT("    <param name=\"Local\" value=\"")
             << page->GetRelativeOutputHtmlFilename(true) << wxT("\">\n");
    if (code == 2 && !page->GetTopicName().empty())
    {
        wxString topic = page->GetTopicName();
        heEnsureTopicValid(topic);
        const int at = topics.Index(topic, true);
        if (at != wxNOT_FOUND && static_cast<size_t>(at) < ids.GetCount())
            text << indent << wxT("    <param name=\"ID\" value=")
                 << wxString::Format(wxT("%d"), ids[at]) << wxT(">\n");
    }
    text << indent << wxT("    </OBJECT>\n");

    if (!doc->GetChildren().IsEmpty())
    {
        text << indent << wxT("<UL>\n");
        for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
             node = node->GetNext())
            GenerateHHCFile(code, text, static_cast<pmDocument*>(node->GetData()), depth + 1,
                            topics, ids);
        text << indent << wxT("</UL>\n");
    }
    return true;
}
