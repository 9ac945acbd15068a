// A folder's HTML files imported as help pages, and the title reader that
// names them.

#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "help/heimport_page.h"
#include "help/heutils.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "utils/fileutils.h"
#include "utils/htmlparser.h"
#include "utils/prompt.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <set>

// Brings a folder's HTML files into the project as help pages. ImportHtmlFiles lists the
// candidates, lets the caller's callback choose among them, then takes each name through reading,
// decoding, quoting and re-encoding before it writes the page file. The page document is added
// only once that file is written. The encoding is shared state: in a project still without pages,
// a charset declared by an imported page can replace it and then applies to the pages that follow.
std::string heProject::ImportedPageSource(const wxString& html) const
{
    wxString text = html;
    if (m_usePreprocessor)
    {
        // A copy, because the built-in set is one shared constant and this project's macro names
        // are added to it here.
        std::set<wxString> names = hePageDefinitionNames();
        for (heMacroDefList::compatibility_iterator node = m_macroDb.GetMacros().GetFirst(); node;
             node = node->GetNext())
            names.insert(node->GetData()->GetName());
        text = heProtectFromPreprocessor(text, heGetQuoteChar(m_quoteSymbol), m_useCStyleComments, names);
    }
    // What the encoding cannot hold becomes a numeric reference: U+4E2D in a windows-1252 project
    // is written as &#20013;.
    return heEncodeWithReferences(text, GetEffectiveHTMLEncoding());
}

wxString heProject::ExtractHTMLTitle(const wxString& path)
{
    wxSimpleHtmlParser parser;
    {
        wxLogNull quiet;
        if (!parser.ParseFile(path, wxEmptyString))
            return wxEmptyString;
    }
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();
    for (wxSimpleHtmlTag* node = top ? top->GetChildren() : nullptr; node; node = node->GetNext())
    {
        if (node->IsOpen() && node->NameIs(wxT("TITLE")))
        {
            // The parser's nodes are walked as siblings, so the title's text is the node after the
            // opening tag. An empty title has its closing tag there and gives an empty string.
            wxSimpleHtmlTag* text = node->GetNext();
            if (text && text->GetType() == wxSIMPLEHTML_TEXT)
                return text->GetText();
            return wxEmptyString;
        }
    }
    return wxEmptyString;
}

bool heProject::FindHtmlFiles(const wxString& folder, wxArrayString& names)
{
    wxLogNull quiet;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return false;
    wxString name;
    // wxDIR_FILES alone leaves out subfolders and hidden files.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
    {
        wxString ext = wxFileName(name).GetExt();
        if (ext.CmpNoCase(wxT("htm")) == 0 || ext.CmpNoCase(wxT("html")) == 0)
            names.Add(name);
    }
    // The folder's own order is arbitrary; the list is shown sorted.
    names.Sort();
    // An empty list is still a success; false means only that the folder could not be opened, and
    // the caller tells the user about the first case itself.
    return true;
}

heTextEditorDocument* heProject::NewImportedPage(pmDocument* parent, const wxString& title)
{
    heTextEditorDocument* page = new heTextEditorDocument(title);
    if (parent)
        parent->AddChild(page, nullptr);
    page->SetProject(this);
    page->SetLoaded(false);
    page->SetCreationDate(wxDateTime::Now());
    return page;
}

heTextEditorDocument* heProject::AddImportedPage(pmDocument* parent, const wxString& htmlPath,
                                                 const wxString& pageFile, bool visible)
{
    wxString title = ExtractHTMLTitle(htmlPath);
    if (title.empty())
        title = _("Untitled");
    heTextEditorDocument* page = NewImportedPage(parent, title);
    page->SetFilename(pageFile);
    page->SetVisibleInContents(visible);
    return page;
}

bool heProject::ImportHtmlFiles(wxWindow* parent, const wxString& folder, const heChooseFiles& choose)
{
    // No folder counts as nothing to do, not as a failure; a cancelled choice below is treated the
    // same way.
    if (folder.empty() || !wxFileName::DirExists(folder))
        return true;
    wxArrayString names;
    if (!FindHtmlFiles(folder, names))
        return false;
    pmProjectManager* manager = pmGetProjectManager();
    if (names.IsEmpty())
    {
        const wxString message = _("No HTML files were found.");
        if (manager)
            manager->MsgBox(message, _("Import HTML Files"), wxOK | wxICON_EXCLAMATION, parent, -1, -1);
        else
            qsAsk(message, _("Import HTML Files"), wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    wxArrayString chosen;
    if (!choose || !choose(names, chosen))
        return true;

    pmDocument* helpRoot = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    const wxString projectFolder = GetProjectFolder();
    // A new project takes the charset the pages declare.
    bool newProject = !helpRoot || helpRoot->GetChildren().IsEmpty();
    bool allCopied = true;
    for (const wxString& name : chosen)
    {
        // Only what was offered: a name is never a way out of the folder.
        if (names.Index(name, true) == wxNOT_FOUND)
            continue;
        const wxString source = folder + wxT("/") + name;
        wxString pageFile = name;
        FileUtilities::StripExtension(pageFile, wxEmptyString);
        pageFile += wxT(".htd");
        const wxString target = projectFolder + wxT("/") + pageFile;
        // A page file already there is kept, and skipping it does not make the import a failure.
        if (wxFileName::Exists(target))
            continue;
        std::string bytes;
        bool copied = heReadFileBytes(source, bytes);
        if (copied)
        {
            const wxString declared = FileUtilities::FindHtmlEncoding(source);
            if (newProject && !heNormaliseCharsetName(declared).empty())
            {
                // Set before the text is decoded and encoded below, as both steps ask for the
                // effective encoding. Clearing the flag lets the first known charset win over
                // later ones.
                m_htmlEncoding = heNormaliseCharsetName(declared);
                newProject = false;
            }
            const std::string page =
                ImportedPageSource(heDecodeHtmlBytes(bytes, declared, GetEffectiveHTMLEncoding()));
            // The path check comes first, so nothing is written when it refuses the target.
            copied = CheckWritePath(target) &&
                     heWriteFileThroughTemp(target, page.data(), page.size(), false) == heWRITE_DONE;
        }
        if (!copied)
        {
            // A page without its file would be an empty page that looks imported.
            wxLogError(_("Could not copy %s to %s"), source, target);
            allCopied = false;
            continue;
        }
        // The title comes from the source, since the written page may hold added preprocessor
        // quotes.
        heTextEditorDocument* page = AddImportedPage(helpRoot, source, pageFile, true);
        AppendToAddList(target);
        if (manager)
            manager->AssociateDocument(page, helpRoot);
    }
    if (!chosen.IsEmpty())
        SetModified(true);
    // False means at least one page failed; those that were copied stay in the project.
    return allCopied;
}
