// Single HTML file and PegHelp outputs: the document header, the page
// outputs of every visible page one after the other, the document footer.

#include "framework/pmlistof.h"
#include "help/heids.h"
#include "help/heproject.h"

#include "help/heoutputsink.h"
#include "help/hereport.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"
#include "framework/pmsafesave.h"
#include "utils/heldfolder.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cerrno>
#include <vector>

namespace
{
// A page name inside a double-quoted attribute: a double quote in it would
// end the attribute early.
wxString AttributeText(const wxString& text)
{
    wxString out(text);
    out.Replace(wxT("\""), wxT("&quot;"));
    return out;
}

// Writes text in the page outputs' encoding. Text the encoding cannot hold
// goes out as numeric entities rather than not at all.
bool WriteText(wxFile& file, const wxString& text, const wxMBConv& conv)
{
    if (text.empty())
        return true;
    wxCharBuffer buffer = text.mb_str(conv);
    if (!buffer.data() || (buffer.length() == 0))
        buffer = heConvertEntities(text, false).mb_str(conv);
    if (!buffer.data() || buffer.length() == 0)
        return false;
    return file.Write(buffer.data(), buffer.length()) == buffer.length();
}

bool AppendFileBytes(wxFile& target, const wxString& path)
{
    wxFile source;
    {
        wxLogNull quiet;
        // An unreadable page output is skipped, as a missing one is.
        if (!source.Open(path, wxFile::read))
            return true;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;)
    {
        ssize_t got = source.Read(buffer.data(), buffer.size());
        if (got == wxInvalidOffset)
            return true;
        if (got == 0)
            return true;
        if (target.Write(buffer.data(), size_t(got)) != size_t(got))
            return false;
    }
}
} // namespace

bool heProject::GenerateMonolithicHtmlFile(int code, const wxString& target, heOutputSink& sink)
{
    wxCSConv csconv(GetEffectiveHTMLEncoding());
    const wxMBConv& conv = csconv.IsOk() ? static_cast<const wxMBConv&>(csconv)
                                         : static_cast<const wxMBConv&>(wxConvUTF8);

    if (!target.empty() && target != m_singleTargetChosen && !CheckWritePath(target))
        return false;
    // Written beside the target and put in its place whole: a failure keeps
    // the previous file, and a link standing there is replaced.
    wxFile file;
    const wxString temp = target.empty() ? wxString() : pmCreateTempFileBeside(target, file);
    if (temp.empty())
    {
        if (!target.empty())
            wxLogError(_("Could not save %s (%s)."), target, wxString(wxSysErrorMsgStr(errno)));
        return false;
    }

    wxString header, footer;
    if (code == heFORMAT_SINGLE_HTML)
    {
        header = m_documentHeaderHTML;
        footer = m_documentFooterHTML;
    }
    else if (code == heFORMAT_PEGHELP)
    {
        header = m_documentHeaderHTP;
        footer = m_documentFooterHTP;
    }
    header = heConvertEntities(header, false);
    footer = heConvertEntities(footer, false);

    const wxString targetName = wxFileName(target).GetFullName();
    const wxString title = GetProjectName();
    pmDocument* helpRoot = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    wxString keywords;
    OutputPegHelpKeywords(keywords, targetName, helpRoot);

    header.Replace(wxT("%FILENAME%"), targetName);
    header.Replace(wxT("%TITLE%"), title);
    header.Replace(wxT("%KEYWORDS%"), keywords);
    footer.Replace(wxT("%FILENAME%"), targetName);
    footer.Replace(wxT("%TITLE%"), title);

    bool ok = WriteText(file, header, conv);
    ok = ok && GenerateMonolithicHtmlFile(helpRoot, file, code, sink);
    ok = ok && WriteText(file, footer, conv);
    int error = ok ? 0 : (errno ? errno : EIO);
    // A full disk may only show when the buffers go out.
    if (!file.Close() && error == 0)
        error = errno ? errno : EIO;
    if (error == 0)
        sink.KeepPrevious(target);
    if (error == 0 && !pmReplaceFile(temp, target))
        error = errno ? errno : EIO;
    if (error != 0)
    {
        qsRemoveFile(temp);
        wxLogError(_("Could not save %s (%s)."), target, wxString(wxSysErrorMsgStr(error)));
        return false;
    }
    return true;
}

bool heProject::GenerateMonolithicHtmlFile(pmDocument* doc, wxFile& file, int code, heOutputSink& sink)
{
    if (!doc)
        return true;
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
    if (page && page->IsVisibleInContents())
    {
        wxString output = page->GetOutputHtmlFilename();
        // A page output left as a link to a file elsewhere (its page could
        // not be made) is not copied in.
        if (!output.empty() && wxFileExists(output) && !qsFolderBounds(GetProjectFolder()).Holds(output))
            sink.Warning(page->GetFullPath(), 0,
                         wxString::Format(_("%s lies outside the project folder and is left out."),
                                          page->GetRelativeOutputHtmlFilename(true)));
        else if (!output.empty() && wxFileExists(output) && !AppendFileBytes(file, output))
            return false;
    }
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (!GenerateMonolithicHtmlFile(child, file, code, sink))
            return false;
    }
    return true;
}

namespace
{
void AppendKeywordLines(wxString& text, const wxString& targetName, pmDocument* doc,
                        const heTextEditorDocument* index)
{
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
    {
        wxString value = page->GetName();
        value.Replace(wxT(" "), wxT(";"));
        // The anchor each page output carries in the single file.
        text << wxT("<KEYWORD VALUE=\"") << AttributeText(value) << wxT("\" TITLE=\"")
             << AttributeText(page->GetName()) << wxT("\" HREF=\"") << AttributeText(targetName)
             << wxT("#") << AttributeText(page->GetSingleFileTopicName(index)) << wxT("\">\n");
    }
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        AppendKeywordLines(text, targetName, child, index);
}
} // namespace

bool heProject::OutputPegHelpKeywords(wxString& text, const wxString& targetName, pmDocument* doc)
{
    if (doc)
        AppendKeywordLines(text, targetName, doc, GetIndexDocument());
    return true;
}
