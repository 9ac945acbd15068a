/*
 * Carries out the main window's menu, toolbar, notebook and tag tree commands. The event table
 * ties each command id to a handler, often with an update handler that enables or ticks the item.
 * Handlers act on the selected help project, on the page shown in the frame, or on the settings
 * shared through App(), and pass the real work to the project manager, the project or the
 * attribute panel. Most commands that produce output files go through RunOutputWork, which is
 * given the job as a lambda together with its success and failure texts. ProcessEvent sees events
 * before the table and may claim Undo and Redo.
 */
#include "app/hecommandids.h"
#include "app/htmlframe.h"

#include "generate/hegenerate.h"
#include "generate/hegenrun.h"
#include "help/heids.h"

#include "app/heabout.h"
#include "pages/imagedialog.h"
#include "pages/texteditorview.h"
#include "app/heinsertids.h"
#include "app/hepagetemplate.h"
#include "app/htmleditor.h"
#include "utils/checkedcast.h"
#include "framework/pmprojman.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "help/heutils.h"
#include "help/texteditor.h"
#include "pages/attributecontainer.h"
#include "pages/findreplace.h"
#include "pages/replaceundo.h"
#include "pages/hehtmlwindow.h"
#include "pages/tagdb.h"
#include "pages/tagtree.h"
#include "ui/besttoolbar.h"
#include "utils/busy.h"
#include "utils/fileutils.h"
#include "utils/prompt.h"
#include "workspace/pmcontain.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmimage.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmurl.h"

#include <wx/choicdlg.h>
#include <wx/cshelp.h>
#include <wx/evtloop.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace
{
// Dereferences without a null check, so the core must exist before a handler that uses it runs.
// That includes the update handlers, which wxWidgets calls on its own during idle time.
heAppCore& App()
{
    return *heGetAppCore();
}

// Inverts the setting to suit the argument of Open: with m_multipleProjectsOpen false this gives
// true. OnOpen and OnRecentFile both use it, so the two ways of opening a project follow the same
// rule.
bool CloseOthers()
{
    return !App().GetSettings()->m_multipleProjectsOpen;
}
} // namespace

// wxWidgets tries entries in order, and a handler that does not call Skip ends the search. Range
// entries stand before some single ids here, so an id that fell inside an earlier range would
// never reach its own entry; keep the numbering in the id headers in step with this. The update
// range from heID_INSERT_FIRST to heID_INSERT_IMAGE likewise relies on the ids in between being
// insert commands.
wxBEGIN_EVENT_TABLE(HtmlEditorFrame, pmFrame)
    EVT_CLOSE(HtmlEditorFrame::OnCloseWindow)
    EVT_SIZE(HtmlEditorFrame::OnSize)
    EVT_MENU(wxID_ABOUT, HtmlEditorFrame::OnAbout)
    EVT_MENU(wxID_HELP, HtmlEditorFrame::OnHelp)
    EVT_MENU(wxID_CONTEXT_HELP, HtmlEditorFrame::OnContextHelp)
    EVT_MENU(wxID_OPEN, HtmlEditorFrame::OnOpen)
    EVT_MENU(wxID_NEW, HtmlEditorFrame::OnNew)
    EVT_MENU(heID_NEW_DOCUMENT, HtmlEditorFrame::OnNewDocument)
    EVT_UPDATE_UI(heID_NEW_DOCUMENT, HtmlEditorFrame::OnUpdateNewDocument)
    EVT_MENU_RANGE(heID_NEW_FIRST, heID_NEW_LAST, HtmlEditorFrame::OnNewNoteAny)
    EVT_UPDATE_UI_RANGE(heID_NEW_FIRST, heID_NEW_LAST, HtmlEditorFrame::OnUpdateNewDocument)
    EVT_MENU(heID_TOGGLE_FOLDER, HtmlEditorFrame::OnToggleFolder)
    EVT_UPDATE_UI(heID_TOGGLE_FOLDER, HtmlEditorFrame::OnUpdateToggleFolder)
    EVT_MENU(heID_PROPERTIES, HtmlEditorFrame::OnProperties)
    EVT_UPDATE_UI(heID_PROPERTIES, HtmlEditorFrame::OnUpdateProperties)
    EVT_MENU(heID_SHOW_EDITOR_TAB, HtmlEditorFrame::OnShowHTMLEditorTab)
    EVT_MENU(heID_SHOW_PREVIEW_TAB, HtmlEditorFrame::OnShowHTMLPreviewTab)
    EVT_MENU(heID_SHOW_RAW_HTML_TAB, HtmlEditorFrame::OnShowRawHTMLTab)
    EVT_MENU(heID_IMPORT_IMAGES, HtmlEditorFrame::OnImportImages)
    EVT_UPDATE_UI(heID_IMPORT_IMAGES, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_IMPORT_MACROS, HtmlEditorFrame::OnImportMacros)
    EVT_UPDATE_UI(heID_IMPORT_MACROS, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_IMPORT_HTML_FILES, HtmlEditorFrame::OnImportHtmlFiles)
    EVT_UPDATE_UI(heID_IMPORT_HTML_FILES, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_EXPORT_TEMPLATE, HtmlEditorFrame::OnExportTemplate)
    EVT_UPDATE_UI(heID_EXPORT_TEMPLATE, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_EXPORT_PAGE_TEMPLATE, HtmlEditorFrame::OnExportPageTemplate)
    EVT_UPDATE_UI(heID_EXPORT_PAGE_TEMPLATE, HtmlEditorFrame::OnUpdateFramePage)
    EVT_MENU(heID_EXPORT_HTML_SITE, HtmlEditorFrame::OnExportHtmlSite)
    EVT_UPDATE_UI(heID_EXPORT_HTML_SITE, HtmlEditorFrame::OnUpdateExportHtmlSite)
    EVT_MENU(heID_IMPORT_HHP, HtmlEditorFrame::OnImportHHP)
    EVT_MENU(heID_SETTINGS, HtmlEditorFrame::OnSettings)
    EVT_MENU(heID_SEARCH_SETTINGS, HtmlEditorFrame::OnSearchSettings)
    EVT_MENU(heID_AUTOCOMPLETE, HtmlEditorFrame::OnAutoComplete)
    EVT_UPDATE_UI(heID_AUTOCOMPLETE, HtmlEditorFrame::OnUpdateFramePage)
    EVT_MENU_RANGE(heID_INSERT_FIRST, heID_INSERT_LAST, HtmlEditorFrame::OnInsertElement)
    EVT_MENU(heID_INSERT_URL, HtmlEditorFrame::OnInsertURL)
    EVT_MENU(heID_INSERT_COLOUR, HtmlEditorFrame::OnInsertColour)
    EVT_MENU(heID_INSERT_IMAGE, HtmlEditorFrame::OnInsertImage)
    EVT_MENU_RANGE(heID_AUTOCOMPLETE_FIRST, heID_AUTOCOMPLETE_LAST, HtmlEditorFrame::OnAutoCompleteMenu)
    EVT_TREE_SEL_CHANGED(heID_TAG_TREE, HtmlEditorFrame::OnSelChanged)
    EVT_COMMAND(heID_TAG_TREE, wxEVT_COMMAND_LEFT_DCLICK, HtmlEditorFrame::OnTagTreeDClick)
    EVT_MENU(heID_WORD_WRAP, HtmlEditorFrame::OnWordWrap)
    EVT_UPDATE_UI(heID_WORD_WRAP, HtmlEditorFrame::OnUpdateWordWrap)
    EVT_UPDATE_UI_RANGE(heID_INSERT_FIRST, heID_INSERT_IMAGE, HtmlEditorFrame::OnUpdateFramePage)
    EVT_MENU(pmID_ONE_OFF_SEARCH, HtmlEditorFrame::OnSearch)
    EVT_UPDATE_UI(pmID_ONE_OFF_SEARCH, HtmlEditorFrame::OnUpdateSearch)
    EVT_MENU(pmID_SEARCH_FIRST, HtmlEditorFrame::OnSearchFirst)
    EVT_UPDATE_UI(pmID_SEARCH_FIRST, HtmlEditorFrame::OnUpdateSearchFirst)
    EVT_MENU(pmID_SEARCH_NEXT, HtmlEditorFrame::OnSearchNext)
    EVT_UPDATE_UI(pmID_SEARCH_NEXT, HtmlEditorFrame::OnUpdateSearchNext)
    EVT_MENU(pmID_SEARCH_PREVIOUS, HtmlEditorFrame::OnSearchPrevious)
    EVT_UPDATE_UI(pmID_SEARCH_PREVIOUS, HtmlEditorFrame::OnUpdateSearchPrevious)
    EVT_MENU(pmID_SEARCH_LAST, HtmlEditorFrame::OnSearchLast)
    EVT_UPDATE_UI(pmID_SEARCH_LAST, HtmlEditorFrame::OnUpdateSearchLast)
    EVT_MENU(heID_GENERATE_MSHTML, HtmlEditorFrame::OnGenerateMSHTML)
    EVT_UPDATE_UI(heID_GENERATE_MSHTML, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_GENERATE_WXHTML, HtmlEditorFrame::OnGenerateWXHTML)
    EVT_UPDATE_UI(heID_GENERATE_WXHTML, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_GENERATE_HTML, HtmlEditorFrame::OnGenerateHTML)
    EVT_UPDATE_UI(heID_GENERATE_HTML, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_GENERATE_HTP, HtmlEditorFrame::OnGenerateHTP)
    EVT_UPDATE_UI(heID_GENERATE_HTP, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_SHOW_MSHTML, HtmlEditorFrame::OnShowMSHTML)
    EVT_UPDATE_UI(heID_SHOW_MSHTML, HtmlEditorFrame::OnUpdateShowOutput)
    EVT_MENU(heID_SHOW_WXHTML, HtmlEditorFrame::OnShowWXHTML)
    EVT_UPDATE_UI(heID_SHOW_WXHTML, HtmlEditorFrame::OnUpdateShowOutput)
    EVT_MENU(heID_SHOW_HTML, HtmlEditorFrame::OnShowHTML)
    EVT_UPDATE_UI(heID_SHOW_HTML, HtmlEditorFrame::OnUpdateShowOutput)
    EVT_MENU(heID_REBUILD_HTML, HtmlEditorFrame::OnRebuildHTMLFiles)
    EVT_UPDATE_UI(heID_REBUILD_HTML, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_SHOW_MAIN_TOOLBAR, HtmlEditorFrame::OnShowMainToolBar)
    EVT_MENU(heID_SHOW_FORMATTING_TOOLBAR, HtmlEditorFrame::OnShowFormattingToolBar)
    EVT_MENU(heID_TOGGLE_ATTRIBUTE_EDITOR, HtmlEditorFrame::OnToggleAttributeEditor)
    EVT_UPDATE_UI(heID_TOGGLE_ATTRIBUTE_EDITOR, HtmlEditorFrame::OnUpdateToggleAttributeEditor)
    EVT_MENU(heID_SHOW_STATUS_BAR, HtmlEditorFrame::OnShowStatusBar)
    EVT_UPDATE_UI(heID_SHOW_STATUS_BAR, HtmlEditorFrame::OnUpdateShowStatusBar)
    EVT_MENU(heID_SHOW_ATTRIBUTE_DESCRIPTION, HtmlEditorFrame::OnShowAttributeDescription)
    EVT_UPDATE_UI(heID_SHOW_ATTRIBUTE_DESCRIPTION, HtmlEditorFrame::OnUpdateShowAttributeDescription)
    EVT_MENU(heID_FIND, HtmlEditorFrame::OnFind)
    EVT_UPDATE_UI(heID_FIND, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_FIND_REPLACE, HtmlEditorFrame::OnFindReplace)
    EVT_UPDATE_UI(heID_FIND_REPLACE, HtmlEditorFrame::OnUpdateProjectSelected)
    EVT_MENU(heID_VISIT_WEB_SITE, HtmlEditorFrame::OnVisitWebSite)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, HtmlEditorFrame::OnRecentFile)
    EVT_NOTEBOOK_PAGE_CHANGED(heID_CONTENT_NOTEBOOK, HtmlEditorFrame::OnContentNotebookSelected)
    EVT_NOTEBOOK_PAGE_CHANGED(heID_TOOL_NOTEBOOK, HtmlEditorFrame::OnToolNotebookSelected)
wxEND_EVENT_TABLE()

// ---- Projects and documents ----

void HtmlEditorFrame::OnOpen(wxCommandEvent&)
{
    App().GetProjectManager()->Open(CloseOthers());
}

void HtmlEditorFrame::OnNew(wxCommandEvent&)
{
    App().NewProject(this);
}

// Shares NewProject with OnNew; the extra true is what makes it the import variant.
void HtmlEditorFrame::OnImportHHP(wxCommandEvent&)
{
    App().NewProject(this, true);
}

void HtmlEditorFrame::OnRecentFile(wxCommandEvent& event)
{
    pmProjectManager* manager = App().GetProjectManager();
    // The menu ids run in step with the history, so wxID_FILE3 gives index 2. With only two files
    // in the history, 2 >= 2 holds and the command is ignored instead of reading past the end.
    const size_t index = size_t(event.GetId() - wxID_FILE1);
    if (index >= manager->GetFileHistory().GetCount())
        return;
    manager->Open(manager->GetFileHistory().GetHistoryFile(index), CloseOthers());
}

// Checks for a project itself, although OnUpdateNewDocument also governs the menu item, because
// that enabled state rests on a different test, CanCreateNewDocument.
void HtmlEditorFrame::OnNewDocument(wxCommandEvent&)
{
    if (!heGetSelectedHelpProject())
        return;
    // Over the window whose menu or key asked for it: the active window can
    // be none at that moment, and the dialog would open anywhere.
    if (App().GetProjectManager()->NewDocument(this, GetMultiDocumentContainerWindow()))
        ShowNewPageEditor();
}

// Works on whatever page the frame shows now, not on a document passed in, so callers must run it
// after the new document is in front. It does nothing when the frame shows no page, for instance
// after a note was created.
void HtmlEditorFrame::ShowNewPageEditor()
{
    // A new page has nothing to preview yet: the writer made it to write in,
    // and types into its source, which is in front.
    if (heTextEditorView* view = GetFramePageView())
        view->ShowEditTab();
}

// Serves the whole range of typed "new" commands. The id picks the document class, and an id
// within the range that has no case returns without creating anything, so a new id needs a case
// here as well as a place in the range.
void HtmlEditorFrame::OnNewNoteAny(wxCommandEvent& event)
{
    if (!heGetSelectedHelpProject())
        return;
    wxClassInfo* info = nullptr;
    wxString typeName;
    switch (event.GetId())
    {
        case heID_NEW_TEXT_NOTE: info = wxCLASSINFO(pmTextNoteDocument); break;
        case heID_NEW_IMAGE_NOTE: info = wxCLASSINFO(pmImageNoteDocument); break;
        case heID_NEW_URL_NOTE: info = wxCLASSINFO(pmURLDocument); break;
        case heID_NEW_FOLDER: info = wxCLASSINFO(pmHTMLFolderDocument); break;
        // Pages and folders share one document class; the type name alone tells them apart for
        // NewDocument. The names are plain literals, not translated ones, so they stay the same in
        // every language.
        case heID_NEW_HTML_PAGE: info = wxCLASSINFO(heTextEditorDocument); typeName = wxT("HTML file"); break;
        case heID_NEW_HTML_FOLDER: info = wxCLASSINFO(heTextEditorDocument); typeName = wxT("HTML folder"); break;
        default: return;
    }
    pmDocument* doc = App().GetProjectManager()->NewDocument(
        info, GetMultiDocumentContainerWindow(), typeName, 0);
    // ShowNewPageEditor acts on the frame's current page. Without this comparison, a new document
    // that is not shown in the frame would switch the tab of some other page.
    if (doc && doc == GetFrameDocument())
        ShowNewPageEditor();
    // The properties dialog comes up only if the user's setting asks for it and the view exists
    // and supports it. It opens after the tab switch, so the new page already shows its source
    // behind the dialog.
    if (doc && App().GetSettings()->m_showDocumentCreationDialog && doc->GetView() &&
        doc->GetView()->CanShowProperties())
        doc->GetView()->ShowProperties(this);
}

void HtmlEditorFrame::OnUpdateNewDocument(wxUpdateUIEvent& event)
{
    event.Enable(App().GetProjectManager()->CanCreateNewDocument());
}

// Flips the page between plain page and folder. The flag changes before the icon is refreshed, so
// that the refresh sees the new state, and the project is marked modified because the change would
// otherwise not count as something to save.
void HtmlEditorFrame::OnToggleFolder(wxCommandEvent&)
{
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(GetFrameDocument());
    if (!page)
        return;
    page->SetFolder(!page->IsFolder());
    App().GetProjectManager()->RefreshDocumentIcon(page);
    if (page->GetProject())
        page->GetProject()->SetModified(true);
}

// Update handler for the toggle: the item is ticked when the page is a folder. Without a page it
// is both disabled and unticked, so no tick is left over from the page shown before.
void HtmlEditorFrame::OnUpdateToggleFolder(wxUpdateUIEvent& event)
{
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(GetFrameDocument());
    event.Enable(page != nullptr);
    event.Check(page && page->IsFolder());
}

void HtmlEditorFrame::OnProperties(wxCommandEvent&)
{
    pmDocument* doc = GetFrameDocument();
    if (doc && doc->GetView() && doc->GetView()->CanShowProperties())
        doc->GetView()->ShowProperties(this);
}

// Makes the same three checks as OnProperties: a document, a view on it, and a view that can show
// properties. Keep the two in step, or the item could be enabled and do nothing.
void HtmlEditorFrame::OnUpdateProperties(wxUpdateUIEvent& event)
{
    pmDocument* doc = GetFrameDocument();
    event.Enable(doc && doc->GetView() && doc->GetView()->CanShowProperties());
}

// The page numbers are the notebook's tab order: 0 is the editor, 1 the preview and 2 the raw
// HTML. SetSelection, unlike ChangeSelection, sends the page-changed event, so a switch made here
// also runs OnContentNotebookSelected, which refreshes the output and moves the focus.
void HtmlEditorFrame::ShowContentTab(int page)
{
    if (wxNotebook* notebook = GetContentNotebook())
        notebook->SetSelection(page);
}

void HtmlEditorFrame::OnShowHTMLEditorTab(wxCommandEvent&)
{
    ShowContentTab(0);
}

void HtmlEditorFrame::OnShowHTMLPreviewTab(wxCommandEvent&)
{
    ShowContentTab(1);
}

void HtmlEditorFrame::OnShowRawHTMLTab(wxCommandEvent&)
{
    ShowContentTab(2);
}

// Shared by the commands that need a selected help project but no open page. Their handlers test
// the project again, since the enabled state is only as fresh as the last update event.
void HtmlEditorFrame::OnUpdateProjectSelected(wxUpdateUIEvent& event)
{
    event.Enable(heGetSelectedHelpProject() != nullptr);
}

// Shared by the commands that work on the page in the frame. The checked cast gives null for a
// document of another kind, so a note in the frame disables them just as an empty frame does.
void HtmlEditorFrame::OnUpdateFramePage(wxUpdateUIEvent& event)
{
    event.Enable(pmCheckedCast<heTextEditorDocument>(GetFrameDocument()) != nullptr);
}

// ---- Import ----

void HtmlEditorFrame::OnImportImages(wxCommandEvent&)
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    heSettings& settings = *App().GetSettings();
    // The folder chosen last for this project, else the project's own.
    heImportImageDialog dialog(heImageStartFolder(project, settings.m_imageDir), project, heIMAGE_BROWSER_IMPORT, true,
                               _("Please choose one or more images to import into the project."), this,
                               _("Image Chooser"));
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The folder is remembered only after OK, so cancelling leaves the former start folder as it
    // was. It is stored before the import, and so stays remembered however the import ends.
    settings.m_imageDir = dialog.GetSelectedImageFolder();
    project->ImportImages(this, dialog.GetMultipleSelection());
}

void HtmlEditorFrame::OnImportMacros(wxCommandEvent&)
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    const wxString path =
        qsAskFileName(_("Choose a macro database filename"), wxEmptyString,
                      _("Macro database files (*.db)|*.db|All files (*.*)|*.*"), false, this);
    // An empty path means that no file was chosen, and the project is left alone.
    if (!path.empty())
        project->ImportMacros(this, path);
}

void HtmlEditorFrame::OnImportHtmlFiles(wxCommandEvent&)
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    wxDirDialog dialog(this, _("Choose a folder of HTML files"), wxEmptyString, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The project gathers the file names and calls back to let the user pick among them, which
    // keeps the dialog here and the import in the project. The lambda fills chosen and returns
    // true to go on, or false when the user cancels. OK with nothing ticked returns true with
    // chosen empty, which is not the same as a cancel.
    project->ImportHtmlFiles(this, dialog.GetPath(),
                             [this](const wxArrayString& names, wxArrayString& chosen) {
                                 wxMultiChoiceDialog choice(this, _("Select the files to import."),
                                                            _("Import HTML Files"), names);
                                 // Every file starts out ticked, so the user removes what is not
                                 // wanted. Selections are positions in names: with three files the
                                 // list is 0, 1, 2, and unticking the second leaves 0 and 2, which
                                 // adds names[0] and names[2] to chosen.
                                 wxArrayInt all;
                                 for (size_t i = 0; i < names.GetCount(); i++)
                                     all.Add(int(i));
                                 choice.SetSelections(all);
                                 if (choice.ShowModal() != wxID_OK)
                                     return false;
                                 for (int i : choice.GetSelections())
                                     chosen.Add(names[size_t(i)]);
                                 return true;
                             });
}

// ---- Editing and insertion ----

namespace
{
// A text field of the window's own (a title, an attribute, a search) keeps
// its Undo for what is typed in it; a document's text is no such field.
bool FocusInOwnTextField(wxWindow* frame)
{
    // FindFocus may return null; the dynamic_cast then gives null too, and the answer is false. A
    // read-only field, or one in another top-level window such as a dialog, also counts as not the
    // frame's own.
    wxWindow* focus = wxWindow::FindFocus();
    wxTextEntryBase* entry = dynamic_cast<wxTextEntryBase*>(focus);
    if (!entry || !entry->IsEditable() || wxGetTopLevelParent(focus) != frame)
        return false;
    // A document's editor can be a text entry as well, so each open view is asked for its text
    // control. If one of them has the focus the answer is false, and ProcessEvent may use the
    // Replace All undo there.
    wxList& views = pmView::GetViews();
    for (wxList::compatibility_iterator node = views.GetFirst(); node; node = node->GetNext())
        if (heFindReplaceDialog::GetViewTextCtrl(static_cast<pmView*>(node->GetData())) == focus)
            return false;
    return true;
}
} // namespace

// Runs ahead of the event table so that a Replace All can be undone or redone as a whole before
// the normal Undo and Redo get the command. It steps in only for the menu and update events of
// those two ids, and only while such a step is available and the focus is not in one of the
// frame's own text fields. Everything else goes to pmFrame.
bool HtmlEditorFrame::ProcessEvent(wxEvent& event)
{
    const int id = event.GetId();
    const wxEventType type = event.GetEventType();
    if ((id == wxID_UNDO || id == wxID_REDO) && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI))
    {
        const bool undo = id == wxID_UNDO;
        if ((undo ? heReplaceAllUndo::CanUndo() : heReplaceAllUndo::CanRedo()) && !FocusInOwnTextField(this))
        {
            // The update event must be answered here too. Otherwise the base class would decide
            // from its own undo state and could grey out the item while a Replace All step is
            // waiting.
            if (type == wxEVT_UPDATE_UI)
            {
                static_cast<wxUpdateUIEvent&>(event).Enable(true);
                return true;
            }
            // If the step reports failure the command is not swallowed: it falls through to the
            // base class, which handles it as an ordinary Undo or Redo.
            if (undo ? heReplaceAllUndo::Undo() : heReplaceAllUndo::Redo())
                return true;
        }
    }
    return pmFrame::ProcessEvent(event);
}

// Word wrap is one setting for all editors, so after the flip every open page view is told to
// apply it. Views of other kinds fail the checked cast and are passed over.
void HtmlEditorFrame::OnWordWrap(wxCommandEvent&)
{
    App().GetSettings()->m_wordWrap = !App().GetSettings()->m_wordWrap;
    wxList& views = pmView::GetViews();
    for (wxList::compatibility_iterator node = views.GetFirst(); node; node = node->GetNext())
        if (heTextEditorView* view = pmCheckedCast<heTextEditorView>(node->GetData()))
            view->UpdateWordWrap();
}

void HtmlEditorFrame::OnUpdateWordWrap(wxUpdateUIEvent& event)
{
    event.Check(App().GetSettings()->m_wordWrap);
}

// ---- View toggles ----

void HtmlEditorFrame::OnShowMainToolBar(wxCommandEvent&)
{
    heSettings& settings = *App().GetSettings();
    settings.m_showToolBar = !settings.m_showToolBar;
    // Creation and removal test the toolbar itself as well as the setting. If the two were ever
    // out of step, this avoids making a second toolbar or deleting one that is not there.
    if (settings.m_showToolBar && !GetToolBar())
        MakeMainToolBar();
    else if (!settings.m_showToolBar && GetToolBar())
    {
        wxToolBar* toolBar = GetToolBar();
        // The frame has to let go of the toolbar before it is deleted, or it would keep a dangling
        // pointer and use it in the next layout. The status bar is removed in the same order in
        // OnShowStatusBar.
        SetToolBar(nullptr);
        delete toolBar;
    }
    // Adding or removing the bar does not resize the frame, so a size event is sent to make the
    // remaining windows take up the changed space.
    SendSizeEvent();
}

void HtmlEditorFrame::OnShowFormattingToolBar(wxCommandEvent&)
{
    heSettings& settings = *App().GetSettings();
    settings.m_showFormattingToolBar = !settings.m_showFormattingToolBar;
    if (settings.m_showFormattingToolBar && !m_formattingToolBar)
    {
        qsBusyCursor busy;
        InitFormattingToolBar();
    }
    else if (!settings.m_showFormattingToolBar && m_formattingToolBar)
    {
        // This toolbar is held in a field of the frame, not set through SetToolBar, so there is
        // nothing to detach. The field must be cleared after the delete, because a non-null value
        // is what tells this method that the toolbar exists. LayoutWindows then shares out the
        // space again.
        delete m_formattingToolBar;
        m_formattingToolBar = nullptr;
    }
    LayoutWindows();
}

void HtmlEditorFrame::OnShowStatusBar(wxCommandEvent&)
{
    heSettings& settings = *App().GetSettings();
    settings.m_showStatusBar = !settings.m_showStatusBar;
    if (settings.m_showStatusBar && !GetStatusBar())
        MakeStatusBar();
    else if (!settings.m_showStatusBar && GetStatusBar())
    {
        wxStatusBar* bar = GetStatusBar();
        SetStatusBar(nullptr);
        delete bar;
    }
    SendSizeEvent();
}

void HtmlEditorFrame::OnUpdateShowStatusBar(wxUpdateUIEvent& event)
{
    event.Check(App().GetSettings()->m_showStatusBar);
}

void HtmlEditorFrame::OnToggleAttributeEditor(wxCommandEvent&)
{
    heSettings& settings = *App().GetSettings();
    // Returns before the setting is flipped, so without a splitter the tick and the saved state
    // stay as they are.
    if (!m_leftSplitter)
        return;
    // The sash position means something only while the window is split, so it is read before the
    // flip and only then. With the sash at 240, hiding the editor stores 240, and the next show
    // passes 240 back so the panes return to the same sizes.
    if (settings.m_showAttributeEditor && m_leftSplitter->IsSplit())
        settings.m_toolWindowSashSize = m_leftSplitter->GetSashPosition();
    settings.m_showAttributeEditor = !settings.m_showAttributeEditor;
    heSplitUnsplitWindow(m_leftSplitter, false, m_notebook, m_attributeContainer, true,
                         settings.m_showAttributeEditor, settings.m_toolWindowSashSize);
}

void HtmlEditorFrame::OnUpdateToggleAttributeEditor(wxUpdateUIEvent& event)
{
    event.Check(App().GetSettings()->m_showAttributeEditor);
}

void HtmlEditorFrame::OnShowAttributeDescription(wxCommandEvent&)
{
    heSettings& settings = *App().GetSettings();
    // The setting changes even when there is no panel to update, so the choice is kept in the
    // settings either way. With a panel, Layout follows the show or hide so that the other
    // controls fill or free the space.
    settings.m_showAttributeDescription = !settings.m_showAttributeDescription;
    if (heAttributeEditorContainer* panel = GetAttributeContainerWindow())
    {
        panel->ShowDescriptionWindow(settings.m_showAttributeDescription);
        panel->Layout();
    }
}

void HtmlEditorFrame::OnUpdateShowAttributeDescription(wxUpdateUIEvent& event)
{
    event.Check(App().GetSettings()->m_showAttributeDescription);
}

// ---- Inserting from the catalog ----

void HtmlEditorFrame::OnInsertElement(wxCommandEvent& event)
{
    heAttributeEditorContainer* panel = GetAttributeContainerWindow();
    wxMenuBar* menuBar = GetMenuBar();
    wxMenuItem* item = menuBar ? menuBar->FindItem(event.GetId()) : nullptr;
    if (!panel || !item)
        return;
    // The Insert menu puts the element's shortcut after a tab.
    const wxString name = item->GetItemLabel().BeforeFirst(wxT('\t'));
    heTagDef* tag = name.empty() ? nullptr : App().GetTagDb()->FindTag(name);
    if (!tag)
        return;
    // The panel is switched only when it is not already on this tag. The insertion comes after, so
    // the panel shows the element being inserted.
    if (panel->FindTagForSelection() != tag)
        panel->ShowTag(tag, true);
    panel->InsertTag(tag, true, this);
}

void HtmlEditorFrame::OnInsertURL(wxCommandEvent&)
{
    if (heAttributeEditorContainer* panel = GetAttributeContainerWindow())
        panel->InsertLink(this, heGetSelectedHelpProject());
}

void HtmlEditorFrame::OnInsertColour(wxCommandEvent&)
{
    if (heAttributeEditorContainer* panel = GetAttributeContainerWindow())
    {
        // An empty result means no colour was picked, and the text is left untouched.
        const wxString colour = panel->InsertColour(this, wxEmptyString);
        if (!colour.empty())
            panel->InsertText(colour, this);
    }
}

void HtmlEditorFrame::OnInsertImage(wxCommandEvent&)
{
    if (heAttributeEditorContainer* panel = GetAttributeContainerWindow())
        panel->InsertImageElement(this, heGetSelectedHelpProject());
}

void HtmlEditorFrame::OnAutoComplete(wxCommandEvent&)
{
    if (heAttributeEditorContainer* panel = GetAttributeContainerWindow())
        panel->AutoComplete(this);
}

void HtmlEditorFrame::OnAutoCompleteMenu(wxCommandEvent& event)
{
    if (heAttributeEditorContainer* panel = GetAttributeContainerWindow())
        panel->DoAutoCompleteMenu(event.GetId());
}

// Keeps the attribute panel on the tag or macro selected in the tree. Nodes without item data, or
// whose data holds no definition, leave the panel showing what it had.
void HtmlEditorFrame::OnSelChanged(wxTreeEvent& event)
{
    heAttributeEditorContainer* panel = GetAttributeContainerWindow();
    const wxTreeItemId item = event.GetItem();
    if (!panel || !item.IsOk() || !m_tagTree)
        return;
    heTagTreeData* data = static_cast<heTagTreeData*>(m_tagTree->GetItemData(item));
    if (!data)
        return;
    if (data->IsTag() && data->GetTagDef())
        panel->ShowTag(data->GetTagDef(), true);
    else if (data->IsMacro() && data->GetMacroDef())
        panel->ShowMacro(data->GetMacroDef(), true);
}

void HtmlEditorFrame::OnTagTreeDClick(wxCommandEvent& event)
{
    heAttributeEditorContainer* panel = GetAttributeContainerWindow();
    // The client data is cast without a type check, so whatever sends this event for heID_TAG_TREE
    // must attach a heTagTreeData. It is only read here and not deleted. The split into tag and
    // macro mirrors OnSelChanged, but inserts instead of showing.
    heTagTreeData* data = static_cast<heTagTreeData*>(event.GetClientData());
    if (!panel || !data)
        return;
    if (data->IsTag() && data->GetTagDef())
        panel->InsertTag(data->GetTagDef(), true, this);
    else if (data->IsMacro() && data->GetMacroDef())
        panel->InsertMacro(data->GetMacroDef(), true, this);
}

// ---- Notebooks ----

void HtmlEditorFrame::OnToolNotebookSelected(wxBookCtrlEvent& event)
{
    // Here 2 is a tab of the tool notebook, not the raw HTML tab that has the same number in the
    // content notebook. The user has already moved to the tab, and false marks this call apart
    // from the one in OnSearch, which passes true.
    if (event.GetSelection() == 2)
        ShowSearchTab(false);
}

void HtmlEditorFrame::OnContentNotebookSelected(wxBookCtrlEvent& event)
{
    heTextEditorView* view = GetFramePageView();
    heTextEditorDocument* page =
        view ? pmCheckedCast<heTextEditorDocument>(view->GetDocument()) : nullptr;
    if (!page)
        return;
    // Preview and raw HTML are made from the page, so they are refreshed when brought to the
    // front. The editor tab holds the source itself and needs no refresh.
    if (event.GetSelection() == 1 || event.GetSelection() == 2)
        view->RefreshOutput();
    // The keys go to the tab in front: the editor behind the preview would
    // otherwise take them unseen.
    wxWindow* shown = event.GetSelection() == 1   ? static_cast<wxWindow*>(view->GetHtmlPreviewWindow())
                      : event.GetSelection() == 2 ? static_cast<wxWindow*>(view->GetRawHtmlWindow())
                                                  : nullptr;
    // If tab 1 or 2 has no window yet, shown is null and the focus stays where it was. It does not
    // fall back to the editor, because the second branch is for tab 0 alone.
    if (shown)
        shown->SetFocus();
    else if (event.GetSelection() == 0)
        view->SetFocus();
}

// ---- Search ----

void HtmlEditorFrame::OnSearch(wxCommandEvent&)
{
    ShowSearchTab(true);
}

// This and the next three handlers step through search results held by the project manager. They
// make no check of their own; the matching CanSearch update handlers are what keep the commands
// disabled when there is nowhere to go.
void HtmlEditorFrame::OnSearchFirst(wxCommandEvent&)
{
    App().GetProjectManager()->SearchFirst();
}

void HtmlEditorFrame::OnSearchNext(wxCommandEvent&)
{
    App().GetProjectManager()->SearchNext();
}

void HtmlEditorFrame::OnSearchPrevious(wxCommandEvent&)
{
    App().GetProjectManager()->SearchPrevious();
}

void HtmlEditorFrame::OnSearchLast(wxCommandEvent&)
{
    App().GetProjectManager()->SearchLast();
}

void HtmlEditorFrame::OnUpdateSearch(wxUpdateUIEvent& event)
{
    event.Enable(App().GetProjectManager()->CanSearch());
}

void HtmlEditorFrame::OnUpdateSearchFirst(wxUpdateUIEvent& event)
{
    event.Enable(App().GetProjectManager()->CanSearchFirst());
}

void HtmlEditorFrame::OnUpdateSearchNext(wxUpdateUIEvent& event)
{
    event.Enable(App().GetProjectManager()->CanSearchNext());
}

void HtmlEditorFrame::OnUpdateSearchPrevious(wxUpdateUIEvent& event)
{
    event.Enable(App().GetProjectManager()->CanSearchPrevious());
}

void HtmlEditorFrame::OnUpdateSearchLast(wxUpdateUIEvent& event)
{
    event.Enable(App().GetProjectManager()->CanSearchLast());
}

// Find and Replace are the same project dialog; the flag passed to DoFindReplace chooses between
// them, false here and true in OnFindReplace.
void HtmlEditorFrame::OnFind(wxCommandEvent&)
{
    if (heProject* project = heGetSelectedHelpProject())
        project->DoFindReplace(false);
}

void HtmlEditorFrame::OnFindReplace(wxCommandEvent&)
{
    if (heProject* project = heGetSelectedHelpProject())
        project->DoFindReplace(true);
}

// ---- Settings, help and About ----

void HtmlEditorFrame::OnSettings(wxCommandEvent&)
{
    App().ShowSettingsDialog(wxEmptyString, this);
}

void HtmlEditorFrame::OnSearchSettings(wxCommandEvent&)
{
    App().ShowSettingsDialog(wxT("General"), this);
}

void HtmlEditorFrame::OnHelp(wxCommandEvent&)
{
    App().ShowHelp(wxEmptyString);
}

void HtmlEditorFrame::OnContextHelp(wxCommandEvent&)
{
    // The constructor does the work: with true it enters context help mode at once and returns
    // after the user has clicked something. The local object is therefore not an unused variable.
    wxContextHelp help(this, true);
}

void HtmlEditorFrame::OnVisitWebSite(wxCommandEvent&)
{
    heViewHTMLFile(App().GetProjectManager()->GetAppURL());
}

void HtmlEditorFrame::OnAbout(wxCommandEvent&)
{
    heShowAboutBox(App(), this);
}

// ---- Generation and export ----

wxString HtmlEditorFrame::GetOutputFileName(pmProject* project, int commandId)
{
    // Show HTML shows the single file last generated, wherever it went.
    heProject* help = pmCheckedCast<heProject>(project);
    if (commandId == heID_SHOW_HTML && help && !help->GetSingleFileTargetFilename().empty())
        return help->GetSingleFileTargetFilename();
    wxString base = wxFileName(project->GetFilename()).GetFullName();
    FileUtilities::StripExtension(base, wxEmptyString);
    // The compiled help file takes its base name from the project's own MS Help name, which may
    // differ from the name of the project file. The other formats keep the project file's name.
    if (commandId == heID_SHOW_MSHTML && help)
        base = help->GetMSHelpBaseName();
    // With folder /docs and base name guide, heID_SHOW_WXHTML gives /docs/guide.htb. Any id other
    // than the two tested ends in _monolithic.html, as in /docs/guide_monolithic.html, which is
    // also where Show HTML looks before a single file target has been chosen.
    const wxChar* ending = commandId == heID_SHOW_MSHTML ? wxT(".chm")
                           : commandId == heID_SHOW_WXHTML ? wxT(".htb")
                                               : wxT("_monolithic.html");
    return project->GetProjectFolder() + wxT("/") + base + ending;
}

void HtmlEditorFrame::OnGenerateWXHTML(wxCommandEvent&)
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    // The success text is an argument, so it is built before the run and names the path expected,
    // not one reported back. The result is kept because the book is opened here, and only after a
    // successful run.
    const bool made = RunOutputWork(
        project, _("Generating the wxHTML help book"),
        [](heGenerationRun& run) {
            run.SetFormat(heFORMAT_WXHTML);
            return heGenerate(run);
        },
        wxString::Format(_("Generated the wxHTML help book %s."), GetOutputFileName(project, heID_SHOW_WXHTML)),
        _("Generating the wxHTML help book failed."));
    // The viewer reads the whole book before it shows it, seconds for a big
    // one: after the progress, whose dialog could neither tell of that nor
    // cancel it.
    if (made && App().GetSettings()->m_viewAfterGenerating)
    {
        qsBusyCursor busy;
        // The dialog's place is painted over before the long read.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
        Update();
        heProject::ShowHelpFile(project->GetBookPath(), true, false);
    }
}

void HtmlEditorFrame::OnGenerateMSHTML(wxCommandEvent&)
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    // The view setting is read before the run and copied into the lambda. Unlike the wxHTML book,
    // which OnGenerateWXHTML opens afterwards, showing the result is left to heGenerate through
    // its second argument, so RunOutputWork's result is not needed.
    const bool show = App().GetSettings()->m_viewAfterGenerating;
    const wxString hhp = project->GetProjectFolder() + wxT("/") + project->GetOutputBaseName() + wxT(".hhp");
    RunOutputWork(
        project, _("Generating the MS HTML Help project"),
        [show](heGenerationRun& run) {
            run.SetFormat(heFORMAT_MSHTML);
            return heGenerate(run, show);
        },
        wxString::Format(_("Generated the MS HTML Help project %s with its contents, keyword index and headers."),
                         hhp),
        _("Generating the MS HTML Help project failed."));
}

// Common path for the HTML and PegHelp single files; only the format and the texts differ. The
// file dialog starts from the target chosen before and asks for a name to save to. An empty answer
// ends the command with the project unchanged.
void HtmlEditorFrame::GenerateSingleFile(const wxString& message, int format)
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    const wxString path =
        qsAskFileName(message, project->GetSingleFileTargetFilename(),
                      _("HTML files (*.htm)|*.htm|All files (*.*)|*.*"), true, App().GetMainFrame());
    if (path.empty())
        return;
    // The target goes to the project before the run, so that heGenerate, which gets no path here,
    // can find it there. GetOutputFileName asks the project for the same target when Show HTML is
    // used.
    project->ChooseSingleFileTarget(path);
    const bool show = App().GetSettings()->m_viewAfterGenerating;
    const bool html = format == heFORMAT_SINGLE_HTML;
    RunOutputWork(
        project, html ? _("Generating the HTML file") : _("Generating the PegHelp file"),
        [show, format](heGenerationRun& run) {
            run.SetFormat(format);
            return heGenerate(run, show);
        },
        wxString::Format(html ? _("Generated the HTML file %s.") : _("Generated the PegHelp file %s."), path),
        html ? _("Generating the HTML file failed.") : _("Generating the PegHelp file failed."));
}

void HtmlEditorFrame::OnGenerateHTML(wxCommandEvent&)
{
    GenerateSingleFile(_("Choose an HTML filename"), heFORMAT_SINGLE_HTML);
}

void HtmlEditorFrame::OnGenerateHTP(wxCommandEvent&)
{
    GenerateSingleFile(_("Choose a WinCE Help filename"), heFORMAT_PEGHELP);
}

void HtmlEditorFrame::OnRebuildHTMLFiles(wxCommandEvent&)
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    // Counts from the help root when the project has one, else from the project root. The count is
    // taken before the run because it goes into the success text, where exactly 1 selects the
    // singular form and 0 reads as "0 pages".
    const size_t pages = heProject::CountPages(project->GetHelpRootNode() ? project->GetHelpRootNode()
                                                                          : project->GetProjectRootNode());
    RunOutputWork(
        project, _("Rebuilding the HTML files"), [](heGenerationRun& run) { return heRebuildPages(run); },
        wxString::Format(pages == 1 ? _("Rebuilt %zu page in %s.") : _("Rebuilt %zu pages in %s."), pages,
                         project->GetProjectFolder()),
        _("Rebuilding the HTML files failed."));
}

// The path is worked out from the project each time and not remembered from a run, so a file
// generated in an earlier session can be shown too. The second argument differs by format: false
// for this file, true for the wxHTML book.
void HtmlEditorFrame::OnShowMSHTML(wxCommandEvent&)
{
    if (heProject* project = heGetSelectedHelpProject())
        heProject::ShowHelpFile(GetOutputFileName(project, heID_SHOW_MSHTML), false, false);
}

void HtmlEditorFrame::OnShowWXHTML(wxCommandEvent&)
{
    if (heProject* project = heGetSelectedHelpProject())
        heProject::ShowHelpFile(GetOutputFileName(project, heID_SHOW_WXHTML), true, false);
}

void HtmlEditorFrame::OnShowHTML(wxCommandEvent&)
{
    if (heProject* project = heGetSelectedHelpProject())
        heViewHTMLFile(GetOutputFileName(project, heID_SHOW_HTML));
}

void HtmlEditorFrame::OnUpdateShowOutput(wxUpdateUIEvent& event)
{
    heProject* project = heGetSelectedHelpProject();
    // The event id is the Show command itself, so one handler serves all three formats. The disk
    // is checked at each update, and the item becomes available soon after the file appears.
    event.Enable(project && wxFileName::FileExists(GetOutputFileName(project, event.GetId())));
}

// Falls back to the application folder when the template folder does not exist, so that the save
// dialog gets a real folder to start in. Callers add the slash that ends the path with a folder
// and no file name.
wxString HtmlEditorFrame::GetTemplateExportFolder()
{
    const wxString templates = App().GetTemplateFolder();
    return wxFileName::DirExists(templates) ? templates : App().GetAppDir();
}

void HtmlEditorFrame::OnExportTemplate(wxCommandEvent&)
{
    heProject* project = heGetSelectedHelpProject();
    if (!project)
        return;
    const wxString path = qsAskFileName(
        _("Choose a project template filename"), GetTemplateExportFolder() + wxT("/"),
        _("Project template files (*.htb)|*.htb|All files (*.*)|*.*"), true, App().GetMainFrame());
    if (path.empty())
        return;
    bool cancelled = false;
    // A project template is a wxHTML book written to the chosen path, made by the same generator
    // with other flags. The path is captured by value, so the lambda holds its own copy.
    const bool saved = RunOutputWork(
        project, _("Saving the project template"),
        [path](heGenerationRun& run) {
            run.SetFormat(heFORMAT_WXHTML);
            return heGenerate(run, false, true, path);
        },
        wxString::Format(_("Saved the project template %s."), path),
        _("Saving the project template failed."), &cancelled);
    // RunOutputWork returns false for a cancel as well as for a failure. The separate flag keeps
    // the apology for real failures, since a user who cancelled already knows that nothing was
    // saved.
    if (!saved && !cancelled)
        qsAsk(_("Sorry, could not save the project template file."), _("Save Template"),
              wxOK | wxICON_INFORMATION, this);
}

// Saves the page in the frame, not the project, so it needs only an open page. The write is done
// directly without RunOutputWork, and the outcome is reported here: a message box on failure, a
// status text on success.
void HtmlEditorFrame::OnExportPageTemplate(wxCommandEvent&)
{
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(GetFrameDocument());
    if (!page)
        return;
    const wxString path = qsAskFileName(
        _("Choose a page template filename"), GetTemplateExportFolder() + wxT("/"),
        _("Page template files (*.htd)|*.htd|All files (*.*)|*.*"), true, App().GetMainFrame());
    if (path.empty())
        return;
    if (!heExportPageTemplate(page, path))
        qsAsk(_("Sorry, could not save the page template file."), _("Save Template"),
              wxOK | wxICON_INFORMATION, this);
    else if (wxStatusBar* bar = GetStatusBar())
        bar->SetStatusText(wxString::Format(_("Saved the page template %s."), path));
}

void HtmlEditorFrame::OnExportHtmlSite(wxCommandEvent&)
{
    pmProjectManager* manager = App().GetProjectManager();
    // Asks the same question as the update handler below, so a command that arrives with an
    // outdated enabled state does nothing.
    if (manager->CanExportHTML())
        manager->ExportHTML();
}

void HtmlEditorFrame::OnUpdateExportHtmlSite(wxUpdateUIEvent& event)
{
    event.Enable(App().GetProjectManager()->CanExportHTML());
}
