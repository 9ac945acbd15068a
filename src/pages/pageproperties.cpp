/*
 * Shows a page's properties in a modal dialog and applies the differences to the document. A
 * snapshot of the page is copied into the dialog, whose validators write the edits back into that
 * copy on OK; the old and new snapshots are then compared field by field, so an unchanged field is
 * not set on the page. A new file name goes furthest: the file is renamed first, and only after
 * that succeeds are page links, keyword index values and link documents holding the old output
 * name collected and offered for update. The old output name therefore has to be read before the
 * rename.
 */
#include "pages/pageproperties.h"

#include "utils/checkedcast.h"
#include "framework/pmprojman.h"
#include "framework/pmrecovery.h"
#include "help/heindexfile.h"
#include "help/helinks.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "pages/docedits.h"
#include "pages/pagehost.h"
#include "utils/heldfolder.h"
#include "utils/promptwords.h"
#include "pages/texteditorview.h"
#include "ui/uiutils.h"
#include "pages/hepageids.h"
#include "workspace/pmurl.h"
#include "workspace/pmurlview.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <functional>
#include <vector>

// Copies member by member, so a field missing from this list would keep its old value in the
// target. The comparison below and heGetPageProperties go through the same nine fields and have to
// grow together with this one.
void heTextEditorData::Copy(const heTextEditorData& other)
{
    m_title = other.m_title;
    m_filename = other.m_filename;
    m_topicName = other.m_topicName;
    m_folder = other.m_folder;
    m_linkIconToPage = other.m_linkIconToPage;
    m_visibleInContents = other.m_visibleInContents;
    m_defaultPage = other.m_defaultPage;
    m_useHeaderFooter = other.m_useHeaderFooter;
    m_pageBreak = other.m_pageBreak;
}

// Strings compare with case, so a file name changed from "Index.txt" to "index.txt" makes two
// snapshots unequal.
bool heTextEditorData::operator==(const heTextEditorData& other) const
{
    return m_title == other.m_title && m_filename == other.m_filename &&
           m_topicName == other.m_topicName && m_folder == other.m_folder &&
           m_linkIconToPage == other.m_linkIconToPage &&
           m_visibleInContents == other.m_visibleInContents &&
           m_defaultPage == other.m_defaultPage && m_useHeaderFooter == other.m_useHeaderFooter &&
           m_pageBreak == other.m_pageBreak;
}

// ---- The dialog ----

wxIMPLEMENT_CLASS(heTextEditorPropertiesDialog, wxDialog);

wxBEGIN_EVENT_TABLE(heTextEditorPropertiesDialog, wxDialog)
    EVT_BUTTON(wxID_HELP, heTextEditorPropertiesDialog::OnHelp)
    EVT_UPDATE_UI(heID_PAGE_HEADER_FOOTER, heTextEditorPropertiesDialog::OnUpdateUseHeaderFooter)
wxEND_EVENT_TABLE()

heTextEditorPropertiesDialog::heTextEditorPropertiesDialog(const heTextEditorData& data,
                                                           wxWindow* parent, wxWindowID id,
                                                           const wxString& caption,
                                                           const wxPoint& pos, const wxSize& size,
                                                           long style)
    : m_data(data)
{
    // The extra style goes in before Create, because the native window picks up its context help
    // button while it is being made.
    SetExtraStyle(wxWS_EX_CONTEXTHELP);
    UIUtilities::SetStandardWindowVariant(this);
    Create(parent, id, caption, pos, size, style, wxT("dialog"));
    CreateControls();
    Centre(wxBOTH);
}

void heTextEditorPropertiesDialog::CreateControls()
{
    const bool tips = heGetPageHost().UsingTooltips();
    // Gives a control its context help and, when the host wants tooltips, a tooltip as well. An
    // empty tip means that the help text serves for both.
    auto help = [tips](wxWindow* w, const wxString& text, const wxString& tip) {
        w->SetHelpText(text);
        if (tips)
            w->SetToolTip(tip.empty() ? text : tip);
    };

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    SetSizer(outer);
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 1, wxGROW | wxALL, 5);

    box->Add(new wxStaticText(this, wxID_STATIC, _("HTML page properties")), 0, wxALIGN_LEFT | wxALL, 5);
    box->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    box->Add(new wxStaticText(this, wxID_STATIC, _("&Title:")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    // The validator keeps a pointer into m_data, the dialog's own copy, so the caller's data stays
    // untouched while the user types. The control starts empty and gets its text when the dialog
    // is initialised, through TransferDataToWindow.
    wxTextCtrl* title = new wxTextCtrl(this, heID_PAGE_TITLE, wxEmptyString, wxDefaultPosition, wxSize(310, -1), 0,
                                       wxGenericValidator(&m_data.m_title));
    help(title, _("Edit the document title here."), wxEmptyString);
    box->Add(title, 0, wxGROW | wxALL, 5);

    // Adds a label with a text field beside it and returns the field, so that the caller can
    // attach help to it. The value pointer goes to a validator and must stay valid as long as the
    // field does.
    auto row = [this, box](const wxString& label, int id, wxString* value) {
        wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
        box->Add(line, 0, wxGROW | wxALL, 0);
        line->Add(new wxStaticText(this, wxID_STATIC, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        wxTextCtrl* field = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition,
                                           wxSize(80, -1), 0, wxGenericValidator(value));
        line->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return field;
    };
    help(row(_("&Filename:"), heID_PAGE_FILENAME, &m_data.m_filename), _("Shows the document filename."),
         wxEmptyString);
    help(row(_("Topic &name:"), heID_PAGE_TOPIC_NAME, &m_data.m_topicName),
         _("Specify an optional name symbol to identify the page."),
         _("Specify an optional topic name to identify the page."));

    box->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);

    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    box->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // One entry for each check box, with the flag its validator reads and writes. The grid has two
    // columns and fills row by row, so the six entries make three rows, and their order here
    // decides both the layout and the tab order.
    const struct
    {
        int id;
        wxString label;
        bool* value;
        wxString helpText;
    } checks[] = {
        {heID_PAGE_FOLDER, _("&Show as a folder"), &m_data.m_folder, wxString()},
        {heID_PAGE_LINK_ICON, _("&Link contents icon to page"), &m_data.m_linkIconToPage, wxString()},
        {heID_PAGE_VISIBLE_IN_CONTENTS, _("&Visible in contents"), &m_data.m_visibleInContents,
         _("Check to show this page in the help file contents hierarchy.")},
        {heID_PAGE_HEADER_FOOTER, _("&Use auto header and footer"), &m_data.m_useHeaderFooter,
         _("Check to use header and footer specified for project.")},
        {heID_PAGE_DEFAULT_PAGE, _("Default help file &page"), &m_data.m_defaultPage,
         _("Check to make this the page that is shown initially.")},
        {heID_PAGE_BREAK, _("&Insert page break"), &m_data.m_pageBreak,
         _("Check to insert a page break in monolithic HTML.")},
    };
    for (const auto& c : checks)
    {
        wxCheckBox* check = new wxCheckBox(this, c.id, c.label, wxDefaultPosition, wxDefaultSize,
                                           0, wxGenericValidator(c.value));
        // Without this test the first two boxes would be given an empty help text and an empty
        // tooltip.
        if (!c.helpText.empty())
            help(check, c.helpText, wxEmptyString);
        grid->Add(check, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }

    box->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    box->Add(buttons, 0, wxGROW | wxALL, 0);
    buttons->Add(new wxButton(this, wxID_HELP, _("&Help")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxButton* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The fitted size also becomes the smallest one, so the dialog cannot be shrunk until controls
    // are cut off.
    outer->Fit(this);
    outer->SetSizeHints(this);
}

// The base class runs the validators, which fill the controls from m_data.
bool heTextEditorPropertiesDialog::TransferDataToWindow()
{
    return wxDialog::TransferDataToWindow();
}

// The standard OK handling calls this before it closes the dialog, so m_data holds the edited
// values once ShowModal returns wxID_OK. Cancel skips it and leaves m_data as it was.
bool heTextEditorPropertiesDialog::TransferDataFromWindow()
{
    return wxDialog::TransferDataFromWindow();
}

void heTextEditorPropertiesDialog::OnHelp(wxCommandEvent&)
{
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->OnHelp(_("HTML page properties dialog"), this);
}

// Called repeatedly by the update mechanism while the dialog is open. Disabling the box does not
// clear it: a page that has the flag keeps it even when the selected project has no header and
// footer in use.
void heTextEditorPropertiesDialog::OnUpdateUseHeaderFooter(wxUpdateUIEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    heProject* project = manager ? pmCheckedCast<heProject>(manager->GetSelectedProject()) : nullptr;
    event.Enable(project && project->GetUsePageHeaderFooter());
}

// ---- Applying the properties ----

namespace
{
// Every page of the project, in tree order.
void ForEachPage(heProject* project, const std::function<void(heTextEditorDocument*)>& visit)
{
    // The visitor may change pages but must not move or delete them, since the next step of the
    // walk starts from the document just visited. A null project, or one without a root, gives no
    // visits.
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* root = project ? project->GetProjectRootNode() : nullptr;
    if (!manager || !root)
        return;
    for (pmDocument* doc = manager->FindNextDocument(root, root); doc;
         doc = manager->FindNextDocument(doc, root))
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            visit(page);
}

// Whether a path is the file of a document of the project other than page,
// or the output of another page.
bool BelongsToOtherDocument(heProject* project, heTextEditorDocument* page, const wxString& path)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* root = project->GetProjectRootNode();
    if (!manager || !root)
        return false;
    // SameAs compares normalised paths, so a relative and an absolute spelling of one file count
    // as the same.
    const wxFileName target(path);
    for (pmDocument* doc = manager->FindNextDocument(root, root); doc;
         doc = manager->FindNextDocument(doc, root))
    {
        // Skipping the page itself lets a rename keep its own file or output, as when only the
        // case of the name changes.
        if (doc == page)
            continue;
        // Documents of every kind are tested by their own file, but only pages have an output to
        // test as well. A document without a file name is passed over in both tests.
        if (!doc->GetFilename().empty() && wxFileName(doc->GetFullPath()).SameAs(target))
            return true;
        heTextEditorDocument* other = pmCheckedCast<heTextEditorDocument>(doc);
        if (other && !other->GetFilename().empty() &&
            wxFileName(other->GetOutputHtmlFilename()).SameAs(target))
            return true;
    }
    return false;
}

void RenameFailed(wxWindow* parent)
{
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->MsgBox(_("Sorry, could not rename the file."), _("HTML Page Properties"),
                        wxOK | wxICON_INFORMATION, parent, -1, -1);
}

// The checks come first and the file is touched last, so every refusal returns before the page's
// name is set. The caller offers link updates only on true; each refusal past the first test tells
// the user why or follows the user's own answer.
bool RenamePageFile(heTextEditorDocument* page, const wxString& name, wxWindow* parent)
{
    heProject* project = page->GetHelpProject();
    pmProjectManager* manager = pmGetProjectManager();
    if (!project || !manager)
        return false;
    // The new name must keep the page's file, and the output made beside
    // it, inside the project folder and away from every other document.
    if (!pmProject::IsSafeRelativeName(name) || !page->HasFileInProject())
    {
        RenameFailed(parent);
        return false;
    }
    const wxString oldPath = page->GetFullPath();
    const wxString newPath = project->GetFullPath(name);
    wxString newOutput = newPath;
    {
        // The output is taken to lie beside the page file with the extension "htm": "guide.txt"
        // gives "guide.htm".
        wxFileName fn(newOutput);
        fn.SetExt(wxT("htm"));
        newOutput = fn.GetFullPath();
    }
    // The first test refuses a name that already ends in "htm", because making the output would
    // then overwrite the page's own source. The other two keep both new paths off the files and
    // outputs of other documents.
    if (wxFileName(newPath).SameAs(wxFileName(newOutput)) ||
        BelongsToOtherDocument(project, page, newPath) ||
        BelongsToOtherDocument(project, page, newOutput))
    {
        manager->MsgBox(wxString::Format(_("Sorry, %s is the file of another document."), name),
                        _("HTML Page Properties"), wxOK | wxICON_INFORMATION, parent, -1, -1);
        return false;
    }
    // On a file system that ignores case, changing "Guide.txt" to "guide.txt" finds the page's own
    // file under the new name. The second test spares the user a question about overwriting it.
    if (wxFileName::Exists(newPath) && !wxFileName(newPath).SameAs(wxFileName(oldPath)))
    {
        if (manager->MsgBox(wxString::Format(_("Overwrite existing file %s?"), newPath),
                            _("File rename"), wxYES_NO | wxICON_QUESTION, parent, -1,
                            -1) != wxYES)
            return false;
    }
    // The saved project keeps the old file until it is saved again.
    const bool moved = page->GetFilename().empty() ||
                       project->RenameDocumentFile(page->GetFilename(), name);
    // A page that had no file name counts as moved: there is no file to rename, and it only takes
    // the new name.
    if (!moved)
    {
        RenameFailed(parent);
        return false;
    }
    page->SetFilename(name);
    project->SetModified(true);
    // Asked after SetFilename, so this is the output path that goes with the new name. A file
    // already there is removed only if the project accepts the path for this page.
    if (wxFileExists(page->GetOutputHtmlFilename()) && project->CheckWritePath(page->GetOutputHtmlFilename(), page))
        qsRemoveFile(page->GetOutputHtmlFilename());
    return true;
}

// A link document's address: what its view shows while it is shown.
wxString LinkAddress(pmURLDocument* link)
{
    // The text control comes first because it may hold an address typed but not yet stored in the
    // document.
    pmURLView* view = pmCheckedCast<pmURLView>(link->GetView());
    if (view && view->GetURLPanel() && view->GetURLPanel()->GetURLTextCtrl())
        return view->GetURLPanel()->GetURLTextCtrl()->GetValue();
    return link->GetURL();
}

// Gives a link document another address, through its view while shown,
// else handed to the project as any edit.
bool SetLinkAddress(pmURLDocument* link, const wxString& address)
{
    // While the link is shown, only the control is changed and nothing is saved here; writing to
    // the document alone would leave the control with the old address. LinkAddress uses the same
    // test, so reading and writing go to the same place.
    pmURLView* view = pmCheckedCast<pmURLView>(link->GetView());
    if (view && view->GetURLPanel() && view->GetURLPanel()->GetURLTextCtrl())
    {
        view->GetURLPanel()->GetURLTextCtrl()->SetValue(address);
        return true;
    }
    // The document is loaded before its address is set, so that Save does not write one that was
    // never read. A failed load or save returns false, and the caller lists the link as not
    // updated.
    if (!link->IsLoaded() && !link->Load())
        return false;
    link->SetURL(address);
    link->SetModified(true);
    return link->Save();
}

// A link value as the keyword index or a link document holds it (no
// markup), for the page now named newPath when it names oldPath; all three
// relative to the project folder. False when it names something else.
bool RenamedValue(const wxString& value, const wxString& oldPath, const wxString& newPath, wxString& renamed)
{
    // The value is split into a path and the rest, and the path is resolved from the project
    // folder before the comparison, which ignores case. The rest goes back on unchanged, so
    // whatever followed the file name survives the rename.
    wxString path, rest, joined;
    if (!heSplitLocalLink(value, path, rest) || !heJoinRelativePath(wxString(), path, joined) ||
        !joined.IsSameAs(oldPath, false))
        return false;
    renamed = heRelativeLink(wxString(), newPath);
    // A value containing "%" is taken as written with escapes, so a space in the new name becomes
    // "%20": "my page.htm" goes in as "my%20page.htm". Other values keep plain spaces. This comes
    // before the rest is appended, so only the path is altered.
    if (value.Find(wxT('%')) != wxNOT_FOUND)
        renamed.Replace(wxT(" "), wxT("%20"));
    renamed += rest;
    return true;
}

// The values of the keyword index that lead to oldPath: the pages of its
// entries and "See Also" references that name a file rather than a keyword.
std::vector<wxString*> IndexValuesNaming(heIndexFile& index, const wxString& oldPath)
{
    // Passing oldPath as both names turns RenamedValue into a plain test whose result is thrown
    // away. The pointers lead to the strings in the keywords' lists, so those lists must not gain
    // or lose elements until OfferLinkUpdates has written through them.
    std::vector<wxString*> found;
    wxString unused;
    index.ForEachKeyword([&](heKeywordDef& keyword) {
        for (wxString& url : keyword.GetURLs())
            if (RenamedValue(url, oldPath, oldPath, unused))
                found.push_back(&url);
        for (wxString& other : keyword.GetSeeAlso())
            if (RenamedValue(other, oldPath, oldPath, unused))
                found.push_back(&other);
    });
    return found;
}

// The link documents of the contents whose address is a page's old name.
std::vector<pmURLDocument*> LinksNaming(heProject* project, const wxString& oldPath)
{
    std::vector<pmURLDocument*> found;
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* root = project->GetProjectRootNode();
    wxString unused;
    // This walk begins with the root itself, unlike the one in ForEachPage.
    for (pmDocument* doc = root; manager && doc; doc = manager->FindNextDocument(doc, root))
    {
        pmURLDocument* link = pmCheckedCast<pmURLDocument>(doc);
        if (!link)
            continue;
        // A link neither loaded nor shown is loaded first, so that there is an address to compare.
        // If loading fails, the link is still compared with whatever address it holds.
        if (!link->IsLoaded() && !link->GetView())
            link->Load();
        if (RenamedValue(LinkAddress(link), oldPath, oldPath, unused))
            found.push_back(link);
    }
    return found;
}

// What reaches a page by its old output name (links of other pages, the
// keyword index, link documents of the contents) is listed at once, and
// follows the new name only when the writer says so.
void OfferLinkUpdates(heTextEditorDocument* renamed, const wxString& oldOutput, wxWindow* parent)
{
    heProject* project = renamed->GetHelpProject();
    pmProjectManager* manager = pmGetProjectManager();
    const wxString newOutput = renamed->GetRelativeOutputHtmlFilename(true);
    // Names differing only in case end here, since the searches below ignore case for index values
    // and links, and would report addresses that already lead to the page.
    if (!project || !manager || oldOutput.IsSameAs(newOutput, false))
        return;
    // A page with all its edits, so that they can be handed over in a single call and counted for
    // the list.
    struct Linking
    {
        heTextEditorDocument* page;
        std::vector<heTextChange> changes;
    };
    std::vector<Linking> linking;
    // A page whose text cannot be read is passed over without a message. The renamed page is not
    // left out, so links it has to itself are looked for too.
    ForEachPage(project, [&](heTextEditorDocument* page) {
        wxString text;
        if (!heReadDocumentText(page, text))
            return;
        std::vector<heLinkRename> renames;
        // Links in a page are relative to the folder of that page's output, which is why the
        // folder goes along with the two project-relative names.
        heFindLinksToRename(text, heFolderOf(page->GetRelativeOutputHtmlFilename(true)), oldOutput, newOutput,
                            renames);
        if (renames.empty())
            return;
        Linking entry{page, {}};
        // The positions belong to the text read just above. They hold only while the page stays
        // unedited, up to the heChangeDocumentText call after the question.
        for (const heLinkRename& rename : renames)
            entry.changes.push_back({rename.start, rename.length, rename.value});
        linking.push_back(std::move(entry));
    });
    const std::vector<wxString*> indexValues = IndexValuesNaming(project->GetKeywordIndex(), oldOutput);
    const std::vector<pmURLDocument*> links = LinksNaming(project, oldOutput);
    if (linking.empty() && indexValues.empty() && links.empty())
        return;
    // Keeps the message box to a usable height. Pages and contents entries are cut separately: 18
    // pages show as 15 lines and "... and 3 more pages".
    const size_t kListed = 15;
    wxString list;
    for (size_t i = 0; i < linking.size() && i < kListed; ++i)
        list << wxT("\u2022 \"") << linking[i].page->GetName() << wxT("\"")
             << wxString::Format(wxPLURAL(" (%zu link)", " (%zu links)", linking[i].changes.size()),
                                 linking[i].changes.size())
             << wxT("\n");
    if (linking.size() > kListed)
        list << wxString::Format(_("... and %zu more pages"), linking.size() - kListed) << wxT("\n");
    // The index takes a single line with a count, however many of its values match.
    if (!indexValues.empty())
        list << wxT("\u2022 ")
             << wxString::Format(wxPLURAL("the keyword index (%zu entry)", "the keyword index (%zu entries)",
                                          indexValues.size()),
                                 indexValues.size())
             << wxT("\n");
    for (size_t i = 0; i < links.size() && i < kListed; ++i)
        list << wxT("\u2022 ") << wxString::Format(_("the contents entry \"%s\""), links[i]->GetName()) << wxT("\n");
    if (links.size() > kListed)
        list << wxString::Format(_("... and %zu more contents entries"), links.size() - kListed) << wxT("\n");
    // Only chooses between "This leads" and "These lead". The index counts once: 2 pages, 5 index
    // values and 1 link give 4. Entries beyond the 15 shown are included.
    const size_t listed = linking.size() + (indexValues.empty() ? 0 : 1) + links.size();
    const wxString question =
        indexValues.empty() && links.empty()
            ? wxString::Format(wxPLURAL("This page links to %s, the old name of \"%s\":",
                                        "These pages link to %s, the old name of \"%s\":", linking.size()),
                               oldOutput, renamed->GetName())
            : wxString::Format(wxPLURAL("This leads to %s, the old name of \"%s\":",
                                        "These lead to %s, the old name of \"%s\":", listed),
                               oldOutput, renamed->GetName());
    // The inner block ends the life of the button words before the failure message further down
    // can appear.
    int answer;
    {
        qsButtonWords words(_("Update Links"), _("Leave Them"));
        // Only a page's change is an undo step of its editor.
        const wxString ask = linking.empty()
                                 ? wxString::Format(_("Update the links to %s?"), newOutput)
                                 : wxString::Format(_("Update the links to %s? Each page's change can be "
                                                      "undone on its own."),
                                                    newOutput);
        answer = manager->MsgBox(question + wxT("\n\n") + list + wxT("\n") + ask, _("Links to a Renamed Page"),
                                 wxYES_NO | wxICON_QUESTION, parent, -1, -1);
    }
    // Declining leaves the links as they are; the rename itself has already been done and stays.
    if (answer != wxYES)
        return;
    wxArrayString failed;
    // A page that cannot be changed is noted and the loop goes on, so one failure does not hold
    // back the others.
    for (const Linking& entry : linking)
    {
        if (!heChangeDocumentText(entry.page, entry.changes))
            failed.Add(wxT("\"") + entry.page->GetName() + wxT("\""));
    }
    if (!indexValues.empty())
    {
        // The search only recorded where the values are. Here RenamedValue runs again with the
        // real new name and builds the text to store.
        for (wxString* value : indexValues)
        {
            wxString now;
            if (RenamedValue(*value, oldOutput, newOutput, now))
                *value = now;
        }
        // Reported once after the last value is written, not for each of them.
        project->KeywordIndexChanged();
    }
    for (pmURLDocument* link : links)
    {
        wxString address;
        // LinksNaming has already matched this link, so the call is made for the new address it
        // yields.
        RenamedValue(LinkAddress(link), oldOutput, newOutput, address);
        if (!SetLinkAddress(link, address))
            failed.Add(wxT("\"") + link->GetName() + wxT("\""));
    }
    if (!failed.IsEmpty())
        manager->MsgBox(wxString::Format(_("Sorry, the links of these pages could not be updated: %s."),
                                         pmListNames(failed)),
                        _("Links to a Renamed Page"), wxOK | wxICON_EXCLAMATION, parent, -1, -1);
}
} // namespace

void heSetDefaultPage(heTextEditorDocument* page, bool on)
{
    // Turning the flag on takes it from every other page found in the project; turning it off
    // hands it on if no page would be left with it. A null page does nothing, and a page without a
    // project just has its own flag set.
    heProject* project = page ? page->GetHelpProject() : nullptr;
    if (!page)
        return;
    // The page's own flag is set before the walk, so the count below sees its new state.
    if (page->IsDefaultPage() != on)
    {
        page->SetDefaultPage(on);
        page->SetModified(true);
    }
    if (!project)
        return;
    // The fallback is the first other page in tree order, and count is the number of pages still
    // flagged after the walk. Suppose A is the default: turning B on clears A and counts 1 for B,
    // while turning A off counts 0.
    heTextEditorDocument* fallback = nullptr;
    int count = 0;
    ForEachPage(project, [&](heTextEditorDocument* other) {
        if (other != page && !fallback)
            fallback = other;
        if (!other->IsDefaultPage())
            return;
        if (on && other != page)
        {
            other->SetDefaultPage(false);
            other->SetModified(true);
        }
        else
            count++;
    });
    // With A and B in the project, turning A off makes B the default. If A is the only page, it
    // gets the flag straight back, so its box cannot be cleared for good.
    if (count == 0)
    {
        heTextEditorDocument* heir = fallback ? fallback : page;
        heir->SetDefaultPage(true);
        heir->SetModified(true);
    }
}

// The title is the document's name. The result is a detached copy, so it can serve as the "before"
// state while the page changes.
heTextEditorData heGetPageProperties(heTextEditorDocument* page)
{
    heTextEditorData data;
    data.m_folder = page->IsFolder();
    data.m_linkIconToPage = page->GetIconLinkedToPage();
    data.m_filename = page->GetFilename();
    data.m_title = page->GetName();
    data.m_topicName = page->GetTopicName();
    data.m_visibleInContents = page->IsVisibleInContents();
    data.m_defaultPage = page->IsDefaultPage();
    data.m_useHeaderFooter = page->GetUseHeaderFooter();
    data.m_pageBreak = page->GetPageBreak();
    return data;
}

// Compares the two snapshots with each other and not with the page, so the caller must take before
// from the page's current state. The fields are independent except that the title goes in ahead of
// the file name.
void heApplyPageProperties(heTextEditorDocument* page, const heTextEditorData& before,
                           const heTextEditorData& after, wxWindow* parent)
{
    pmProject* project = page->GetProject();
    // A page may have no project, and then there is nothing to mark.
    auto touch = [project]() {
        if (project)
            project->SetModified(true);
    };
    if (after.m_useHeaderFooter != before.m_useHeaderFooter)
    {
        page->SetUseHeaderFooter(after.m_useHeaderFooter);
        touch();
    }
    if (after.m_pageBreak != before.m_pageBreak)
    {
        page->SetPageBreak(after.m_pageBreak);
        touch();
    }
    if (after.m_visibleInContents != before.m_visibleInContents)
    {
        page->SetVisibleInContents(after.m_visibleInContents);
        touch();
    }
    if (after.m_defaultPage != before.m_defaultPage)
    {
        touch();
        // This may change and mark other pages too, since the flag is shared out across the
        // project.
        heSetDefaultPage(page, after.m_defaultPage);
    }
    if (after.m_title != before.m_title)
    {
        page->SetName(after.m_title);
        touch();
        // A page that is not open has no view and so no header to refresh.
        if (page->GetView())
            page->GetView()->RefreshHeader();
    }
    if (after.m_topicName != before.m_topicName)
    {
        page->SetTopicName(after.m_topicName);
        touch();
    }
    if (after.m_filename != before.m_filename)
    {
        // Read before the rename, since afterwards the page reports only its new output name. A
        // successful rename marks the project as modified itself, and a refused one leaves the
        // other changes in force. The title was applied above, so the question about links shows
        // the new one.
        const wxString oldOutput = page->GetRelativeOutputHtmlFilename(true);
        if (RenamePageFile(page, after.m_filename, parent))
            OfferLinkUpdates(page, oldOutput, parent);
    }
    if (after.m_folder != before.m_folder)
    {
        page->SetFolder(after.m_folder);
        // The icon in the tree depends on the folder flag, so it is refreshed after the flag is
        // set.
        if (pmProjectManager* manager = pmGetProjectManager())
            manager->RefreshDocumentIcon(page);
        touch();
    }
    if (after.m_linkIconToPage != before.m_linkIconToPage)
    {
        page->SetIconLinkedToPage(after.m_linkIconToPage);
        touch();
    }
}

// False when the view has no page or the user cancels. True means only that OK was chosen: it is
// also returned when nothing was changed or the rename was refused.
bool heShowPageProperties(heTextEditorView* view, wxWindow* parent)
{
    heTextEditorDocument* page = view ? pmCheckedCast<heTextEditorDocument>(view->GetDocument()) : nullptr;
    if (!page)
        return false;
    const heTextEditorData before = heGetPageProperties(page);
    heTextEditorPropertiesDialog dialog(before, parent, wxID_ANY, _("HTML page properties"));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const heTextEditorData after = dialog.GetData();
    heApplyPageProperties(page, before, after, parent);
    return true;
}
