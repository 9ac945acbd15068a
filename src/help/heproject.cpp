/*
 * Gives a help project's settings their starting values, turns them into named attributes and
 * reads them back, and works out file names, encodings and preprocessor options from them.
 * EnumerateAttributes and RecogniseAttribute are the two halves of one round trip: they share a
 * name table indexed by an enum, so a stored setting needs its place in the enum, the table and
 * both methods. Reading overwrites fields the constructor has filled, so an absent attribute
 * leaves its default. The result of the option check is kept in the project:
 * GetUsablePreprocessorOptions renews it when needed, and TellRefusedOptions reports from it.
 */
#include "help/heproject.h"

#include "help/heoutputsink.h"

#include "help/heids.h"
#include "help/hepreprocess.h"
#include "help/hereport.h"

#include "utils/encodings.h"
#include "utils/fileutils.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

#include <utility>

// Registered with the wxWidgets run-time class information without a factory: the constructor
// needs an argument, so no object can be made from the class name alone.
wxIMPLEMENT_ABSTRACT_CLASS(heProject, pmProject);

namespace
{
// Names of the help attributes in the order they are written.
enum
{
    // Each value is an index into sm_attributeNames, so a new one goes in at the same place in
    // both lists.
    attrUsePreprocessor,
    attrUseCStyleComments,
    attrAutoGenerateFilenames,
    attrQuoteSymbol,
    attrCustomOptions,
    attrVersion,
    attrPageHeader,
    attrPageFooter,
    attrPageHeaderSingle,
    attrPageFooterSingle,
    attrDocumentHeaderHTP,
    attrDocumentFooterHTP,
    attrDocumentHeaderHTML,
    attrDocumentFooterHTML,
    attrUsePageHeaderFooter,
    attrSinglePageFilename,
    attrHTMLEncoding,
    attrCHMEncoding,
    attrCHMLanguage,
    attrTopicIdStart,
    attrDocumentBaseName,
    attrDefaultWindow,
    attrCHMOptions,
    attrCHMWindows,
    attrCHMTextPopups,
    attrCHMFiles,
    attrCHMMapIds,
    attrCHMContentsProperties,
    // Must stay last: it sizes the name table and ends the search in RecogniseAttribute.
    attrCount
};

// Stored projects hold these texts, so a project saved under another spelling loses that setting
// when it is read. A forgotten entry still compiles, but shifts the names after it and leaves a
// null pointer at the end.
const wxChar* const sm_attributeNames[attrCount] = {
    wxT("use-preprocessor"),
    wxT("use-c-style-comments"),
    wxT("auto-generate-filenames"),
    wxT("quote-symbol"),
    wxT("custom-preprocessor-options"),
    wxT("version"),
    wxT("page-header"),
    wxT("page-footer"),
    wxT("page-header-single-page-formats"),
    wxT("page-footer-single-page-formats"),
    wxT("document-header-htp"),
    wxT("document-footer-htp"),
    wxT("document-header-html"),
    wxT("document-footer-html"),
    wxT("use-page-header-footer"),
    wxT("single-page-filename"),
    wxT("html-encoding"),
    wxT("chm-contents-encoding"),
    wxT("chm-contents-language"),
    wxT("topic-id-start"),
    wxT("document-base-name"),
    wxT("default-window"),
    wxT("chm-options"),
    wxT("chm-windows"),
    wxT("chm-text-popups"),
    wxT("chm-files"),
    wxT("chm-map-ids"),
    wxT("chm-contents-properties"),
};

// A stored value of another type than expected reads as 0, not as an assert.
long AsLong(const wxVariant& value)
{
    long result = 0;
    if (!value.Convert(&result))
        return 0;
    return result;
}

wxVariant FlagValue(bool flag, const wxChar* name)
{
    // Stored as the number 1 or 0; RecogniseAttribute takes a number other than 0 as set.
    return wxVariant(long(flag ? 1 : 0), name);
}
} // namespace

wxString heProject::GetDefaultPageHeader()
{
    // Quotes around a value that holds a macro name have a backslash before them, the default
    // quote symbol; the plain quotes enclose no macro. Each navigation link stands in an #ifdef,
    // so a page without, say, a next page gets no dead link. FONT, BODY and HTML stay open here,
    // since the page footer closes them.
    static const wxChar* const lines[] = {
        wxT("<HTML>"),
        wxT("<head>"),
        wxT(" <meta http-equiv=\"Content-Type\" content=\\\"text/html; charset=_HTML_ENCODING\\\">"),
        wxT(" <title>_HELP_TITLE</title></head>"),
        wxT(""),
        wxT("<BODY TOPMARGIN=4 BGCOLOR=#FFFFFF TEXT=#000000 VLINK=#000000 LINK=#000000 ALINK=#000000>"),
        wxT("<FONT FACE=\"Arial, Lucida, Helvetica\">"),
        wxT(""),
        wxT("<TABLE WIDTH=\"100%\" ALIGN=CENTER CELLPADDING=1 CELLSPACING=0>"),
        wxT("<TR>"),
        wxT("<TD WIDTH=\"100%\" ALIGN=CENTER>"),
        wxT("#ifdef _HELP_INDEX_FILE"),
        wxT("<A HREF=\\\"_HELP_INDEX_FILE\\\">Contents</A>"),
        wxT("#endif"),
        wxT(""),
        wxT("#ifdef _HELP_PARENT_FILE"),
        wxT("<A HREF=\\\"_HELP_PARENT_FILE\\\">Up</A>"),
        wxT("#endif"),
        wxT(""),
        wxT("#ifdef _HELP_PREVIOUS_FILE"),
        wxT("<A HREF=\\\"_HELP_PREVIOUS_FILE\\\">Previous</A>"),
        wxT("#endif"),
        wxT(""),
        wxT("#ifdef _HELP_NEXT_FILE"),
        wxT("<A HREF=\\\"_HELP_NEXT_FILE\\\">Next</A>"),
        wxT("#endif"),
        wxT("</TD>"),
        wxT("</TR>"),
        wxT("<TR>"),
        wxT(""),
        wxT("<!-- A narrow row representing the horizontal rule -->"),
        wxT("<TD COLSPAN=2 HEIGHT=2 BGCOLOR=\"#C0C0C0\">"),
        wxT("</TD>"),
        wxT("</TR>"),
        wxT("</TABLE>"),
        wxT(""),
        wxT("<H2>_HELP_TITLE</H2>"),
    };
    wxString text;
    for (const wxChar* line : lines)
    {
        text += line;
        // The line ends matter to the preprocessor: an #ifdef or #endif has to stand on a line of
        // its own.
        text += wxT('\n');
    }
    return text;
}

// The default texts work in pairs, so a changed header may need its footer changed too: the page
// footer closes the FONT, BODY and HTML elements the page header opens. Page texts name macros
// such as _HELP_TITLE, while the HTP document header has marks such as %TITLE%. The contents
// encoding and language start from the Windows defaults the enumerator gives; both are stored with
// the project, so reading it restores the saved codes. The two root nodes are null at first, and
// code that runs early must expect that.
heProject::heProject(bool addToManager)
    : pmProject(addToManager),
      m_pageHeader(GetDefaultPageHeader()),
      m_pageFooter(wxT("</FONT></BODY></HTML>\n")),
      m_pageHeaderSingle(wxT("<A NAME=\\\"_TOPIC_NAME\\\"></a>\n<H2>_HELP_TITLE</H2>\n")),
      m_pageFooterSingle(wxT("\n<!-- PegHelp -->\n")),
      m_documentHeaderHTP(wxT("<HTML>\n<HEAD>\n%KEYWORDS%\n<TITLE>%TITLE%</TITLE>\n")
                          wxT("<META HTTP-EQUIV=\"Htm-Help\" Content=\"%FILENAME%#Main_Contents\">\n")
                          wxT("\n</HEAD>\n<BODY>\n")),
      m_documentFooterHTP(wxT("\n</BODY>\n</HTML>\n")),
      m_documentHeaderHTML(wxT("<HTML><HEAD></HEAD>\n<BODY>\n")),
      m_documentFooterHTML(wxT("\n</BODY>\n</HTML>\n")),
      m_usePageHeaderFooter(false),
      m_usePreprocessor(true),
      m_useCStyleComments(false),
      m_quoteSymbol(wxT("\\")),
      m_autoGenerateFilenames(true),
      m_htmlEncoding(wxT("utf-8")),
      m_chmContentsEncoding(wxEncodingEnumerator::GetDefaultWindowsCharsetCode()),
      m_chmContentsLanguage(wxEncodingEnumerator::GetDefaultWindowsLanguageCode()),
      m_topicIdStart(1000),
      m_documentBaseName(wxT("doc")),
      m_defaultWindow(wxT("Help")),
      m_helpRootNode(nullptr),
      m_resourceRootNode(nullptr),
      m_currentHelpFormat(heFORMAT_WXHTML)
{
}

heProject::~heProject() = default;

wxString heProject::GetMacroFilename() const
{
    return GetProjectFolder() + wxT("/macros.db");
}

// Checks the options again only when their text or the project folder differs from the last check.
// The folder is part of the key because relative include folders are taken from there, so the same
// text can pass in one place and be refused in another. The key holds at least the line break, so
// it never equals the empty m_checkedOptions of a new project, and the first call does the check
// even without options.
wxString heProject::GetUsablePreprocessorOptions(heOutputSink* tell)
{
    const wxString folder = GetProjectFolder();
    const wxString key = folder + wxT('\n') + m_customPreprocessorOptions;
    if (key != m_checkedOptions)
    {
        wxArrayString usable;
        m_refusedOptions.clear();
        for (const heRefusedOption& refused : heCheckPreprocessorOptions(m_customPreprocessorOptions, folder, &usable))
            m_refusedOptions.push_back(heDescribeRefusedOption(refused) + wxT(" ") + _("It is left out."));
        // Joined with quoting, not with plain blanks: a single argument like -DTITLE=My book would
        // otherwise be split in two when the engine's arguments are made from this text.
        m_usableOptions = heJoinArgs(usable);
        m_checkedOptions = key;
    }
    // Told to every generation that asks: each says what it leaves out.
    if (tell)
        for (const wxString& refused : m_refusedOptions)
            tell->Warning(GetFilename(), 0, refused);
    return m_usableOptions;
}

void heProject::TellRefusedOptions()
{
    // Called for its effect on m_refusedOptions, which may still belong to other options or
    // another folder. No sink is passed, so the warnings come just from the loop below.
    GetUsablePreprocessorOptions();
    for (const wxString& refused : m_refusedOptions)
        heReportWarning(GetFilename(), 0, refused);
}

wxString heProject::GetMacroHeaderFilename() const
{
    return GetProjectFolder() + wxT("/macros.h");
}

wxString heProject::GetKeywordIndexFilename() const
{
    wxString name = GetFilename();
    // Works on the copy in name, so the project keeps its own file name: book.qsx gives book.hhk.
    FileUtilities::StripExtension(name, wxEmptyString);
    return name + wxT(".hhk");
}

wxString heProject::GetEffectiveHTMLEncoding() const
{
    // RecogniseAttribute never leaves these two values in the field; they can come from
    // SetHTMLEncoding or the settings dialog.
    if (m_htmlEncoding.empty() || m_htmlEncoding == wxT("<System>"))
        return wxLocale::GetSystemEncodingName();
    return m_htmlEncoding;
}

wxString heProject::GetKeywordIndexEncoding() const
{
    wxString encoding = wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(m_chmContentsEncoding);
    // A character set code without a known encoding falls back to the encoding of the pages, so
    // the index follows the HTML setting then.
    if (encoding.empty())
        encoding = GetEffectiveHTMLEncoding();
    return encoding;
}

wxString heProject::GetHelpCodePage() const
{
    const wxString codePage = wxEncodingEnumerator::GetCodePageOfLanguage(m_chmContentsLanguage);
    // An unknown language code gives the Western European Windows code page, so the result is
    // never empty.
    return codePage.empty() ? wxString(wxT("cp1252")) : codePage;
}

bool heProject::EnumerateAttributes(pmVariantArray& values)
{
    // The framework's attributes go first. The target file name, the current help format and
    // m_singleTargetChosen are not stored and last no longer than the project object.
    pmProject::EnumerateAttributes(values);
    const wxChar* const* n = sm_attributeNames;
    values.Add(FlagValue(m_usePreprocessor, n[attrUsePreprocessor]));
    values.Add(FlagValue(m_useCStyleComments, n[attrUseCStyleComments]));
    values.Add(FlagValue(m_autoGenerateFilenames, n[attrAutoGenerateFilenames]));
    values.Add(wxVariant(m_quoteSymbol, n[attrQuoteSymbol]));
    values.Add(wxVariant(m_customPreprocessorOptions, n[attrCustomOptions]));
    // A fixed number, independent of the project; reading accepts it and sets nothing from it.
    values.Add(wxVariant(1.25, n[attrVersion]));
    values.Add(wxVariant(m_pageHeader, n[attrPageHeader]));
    values.Add(wxVariant(m_pageFooter, n[attrPageFooter]));
    values.Add(wxVariant(m_pageHeaderSingle, n[attrPageHeaderSingle]));
    values.Add(wxVariant(m_pageFooterSingle, n[attrPageFooterSingle]));
    values.Add(wxVariant(m_documentHeaderHTP, n[attrDocumentHeaderHTP]));
    values.Add(wxVariant(m_documentFooterHTP, n[attrDocumentFooterHTP]));
    values.Add(wxVariant(m_documentHeaderHTML, n[attrDocumentHeaderHTML]));
    values.Add(wxVariant(m_documentFooterHTML, n[attrDocumentFooterHTML]));
    values.Add(FlagValue(m_usePageHeaderFooter, n[attrUsePageHeaderFooter]));
    values.Add(wxVariant(m_singlePageFilename, n[attrSinglePageFilename]));
    values.Add(wxVariant(m_htmlEncoding, n[attrHTMLEncoding]));
    // The casts choose the constructor: a plain int would be ambiguous between the number types
    // wxVariant takes.
    values.Add(wxVariant(long(m_chmContentsEncoding), n[attrCHMEncoding]));
    values.Add(wxVariant(long(m_chmContentsLanguage), n[attrCHMLanguage]));
    values.Add(wxVariant(long(m_topicIdStart), n[attrTopicIdStart]));
    values.Add(wxVariant(m_documentBaseName, n[attrDocumentBaseName]));
    // Only an imported window name is stored, so other indexes stay as they were.
    if (m_defaultWindow != wxT("Help"))
        values.Add(wxVariant(m_defaultWindow, n[attrDefaultWindow]));
    // What an imported MS HTML Help project had beyond that, one item a line.
    const std::pair<const wxArrayString*, int> kept[] = {{&m_chmOptions, attrCHMOptions},
                                                         {&m_chmWindows, attrCHMWindows},
                                                         {&m_chmTextPopups, attrCHMTextPopups},
                                                         {&m_chmFiles, attrCHMFiles},
                                                         {&m_chmMapIds, attrCHMMapIds},
                                                         {&m_chmContentsProperties, attrCHMContentsProperties}};
    for (const auto& list : kept)
    {
        // An empty list is left out, which reads back as empty in a new project. The 0 turns
        // escaping off, so the entries a and b become two plain lines, and an entry must not
        // contain a line break itself.
        if (!list.first->IsEmpty())
            values.Add(wxVariant(wxJoin(*list.first, wxT('\n'), 0), n[list.second]));
    }
    return true;
}

bool heProject::RecogniseAttribute(const wxVariant& value)
{
    // The framework has the first say: a name it takes never reaches the table below.
    if (pmProject::RecogniseAttribute(value))
        return true;
    const wxString& name = value.GetName();
    // Stays -1 for a name not in the table, which leads to the default case.
    int which = -1;
    for (int i = 0; i < attrCount; ++i)
    {
        if (name == sm_attributeNames[i])
        {
            which = i;
            break;
        }
    }
    switch (which)
    {
    case attrUsePreprocessor: m_usePreprocessor = AsLong(value) != 0; break;
    case attrUseCStyleComments: m_useCStyleComments = AsLong(value) != 0; break;
    case attrAutoGenerateFilenames: m_autoGenerateFilenames = AsLong(value) != 0; break;
    case attrUsePageHeaderFooter: m_usePageHeaderFooter = AsLong(value) != 0; break;
    case attrQuoteSymbol: m_quoteSymbol = value.MakeString(); break;
    case attrCustomOptions: m_customPreprocessorOptions = value.MakeString(); break;
    // Taken as known although its value is not used; otherwise it would be returned as
    // unrecognised.
    case attrVersion: break;
    case attrPageHeader: m_pageHeader = value.MakeString(); break;
    case attrPageFooter: m_pageFooter = value.MakeString(); break;
    case attrPageHeaderSingle: m_pageHeaderSingle = value.MakeString(); break;
    case attrPageFooterSingle: m_pageFooterSingle = value.MakeString(); break;
    case attrDocumentHeaderHTP: m_documentHeaderHTP = value.MakeString(); break;
    case attrDocumentFooterHTP: m_documentFooterHTP = value.MakeString(); break;
    case attrDocumentHeaderHTML: m_documentHeaderHTML = value.MakeString(); break;
    case attrDocumentFooterHTML: m_documentFooterHTML = value.MakeString(); break;
    case attrSinglePageFilename: m_singlePageFilename = value.MakeString(); break;
    case attrHTMLEncoding:
        m_htmlEncoding = value.MakeString();
        // Unlike GetEffectiveHTMLEncoding, which asks the system, this puts in a fixed encoding,
        // so what a stored project means here does not depend on the machine that reads it.
        if (m_htmlEncoding.empty() || m_htmlEncoding == wxT("<System>"))
            m_htmlEncoding = wxT("iso-8859-1");
        break;
    // Where long has 64 bits, a larger number is cut to its low 32 bits: 4294968296 becomes 1000.
    // The range is not checked further.
    case attrCHMEncoding: m_chmContentsEncoding = int(wxInt32(AsLong(value))); break;
    case attrCHMLanguage: m_chmContentsLanguage = int(wxInt32(AsLong(value))); break;
    case attrTopicIdStart: m_topicIdStart = int(wxInt32(AsLong(value))); break;
    case attrDocumentBaseName: m_documentBaseName = value.MakeString(); break;
    case attrDefaultWindow: m_defaultWindow = value.MakeString(); break;
    // The 0 must match the one in wxJoin. With the default backslash as escape, an entry ending in
    // a backslash would swallow the line break and merge with the next entry.
    case attrCHMOptions: m_chmOptions = wxSplit(value.MakeString(), wxT('\n'), 0); break;
    case attrCHMWindows: m_chmWindows = wxSplit(value.MakeString(), wxT('\n'), 0); break;
    case attrCHMTextPopups: m_chmTextPopups = wxSplit(value.MakeString(), wxT('\n'), 0); break;
    case attrCHMFiles: m_chmFiles = wxSplit(value.MakeString(), wxT('\n'), 0); break;
    case attrCHMMapIds: m_chmMapIds = wxSplit(value.MakeString(), wxT('\n'), 0); break;
    case attrCHMContentsProperties: m_chmContentsProperties = wxSplit(value.MakeString(), wxT('\n'), 0); break;
    // False tells the caller that neither the framework nor this class knows the name; no field
    // has been changed here.
    default: return false;
    }
    return true;
}
