/*
 * Runs the three-tab view of a help page: the editor holds the text being worked on, the page
 * document holds what is loaded and saved, and the other two tabs show the output made from it.
 * CreateWindows must come first; many methods test the window pointers and do nothing while these
 * are null. Activate loads the page and passes its text to the editor through TransferDataToView,
 * TransferDataToDocument passes it back, and Deactivate saves before it empties the editor. Tags
 * and macros go in two stages: a plain function works out positions, then ApplyInsertion carries
 * them out.
 */
#include "pages/texteditorview.h"

#include "generate/hepagewalk.h"

#include "utils/checkedcast.h"
#include "framework/pmprojman.h"
#include "help/heimport_page.h"
#include "help/heproject.h"
#include "help/heutils.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "pages/hehtmlwindow.h"
#include "pages/pagebytes.h"
#include "pages/pagehost.h"
#include "pages/pageproperties.h"
#include "pages/tagdb.h"
#include "pages/texteditorctrl.h"
#include "ui/uiutils.h"
#include "utils/prompt.h"
#include "workspace/pmcontain.h"
#include "pages/hepageids.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(heTextEditorView, pmView);

// Works out the insertion without touching the editor. With selection 10..15, "<b>" and "</b>",
// the start goes in at 10, the end at 15 + 3 = 18 and the caret to 18 + 4 = 22, after the element.
// Without a selection, at 10, both go in as one text and the caret stands at 13, between them.
heInsertion heTagInsertion(long from, long to, const wxString& start, const wxString& end)
{
    heInsertion ins;
    const long startLength = heTextEditorCtrl::TextLength(start);
    if (from == to)
    {
        ins.before = start + end;
        ins.beforeAt = from;
        ins.caret = from + startLength;
        return ins;
    }
    // Without an end text the element goes after the selection, never in
    // its place.
    ins.before = start;
    // With "<br>", no end text and selection 10..15, the tag goes in at 15 and the caret to 15 + 4
    // = 19; the selected text stays as it is.
    ins.beforeAt = end.empty() ? to : from;
    ins.after = end;
    ins.afterAt = to + startLength;
    ins.caret = to + startLength + heTextEditorCtrl::TextLength(end);
    return ins;
}

// Builds a macro call at the caret, or wraps the selection as its argument, in which case params
// are not used. For a macro named LINK with params "a" and "b" at 10, the text is "LINK(a, b)" and
// the caret goes to 10 + 9 = 19, before the closing bracket.
heInsertion heMacroInsertion(long from, long to, const wxString& name, const wxArrayString& params)
{
    wxString args;
    // Params that are all empty give "LINK()" and not "LINK(, )"; once one is filled in, the empty
    // ones keep their commas, so each argument stays in its place.
    bool any = false;
    for (const wxString& p : params)
        any = any || !p.empty();
    if (any)
    {
        for (size_t i = 0; i < params.size(); i++)
            args << (i ? wxT(", ") : wxT("")) << params[i];
    }
    const wxString open = name + wxT("(");
    heInsertion ins;
    if (from == to)
    {
        ins.before = open + args + wxT(")");
        ins.beforeAt = from;
        ins.caret = from + heTextEditorCtrl::TextLength(open + args);
        return ins;
    }
    ins.before = open;
    ins.beforeAt = from;
    ins.after = wxT(")");
    // For selection 10..15 and "LINK(" the closing bracket goes in at 15 + 5 = 20, and the caret
    // to 21, one byte past it.
    ins.afterAt = to + heTextEditorCtrl::TextLength(open);
    ins.caret = ins.afterAt + 1;
    return ins;
}

heTextEditorView::heTextEditorView()
    : pmView(wxT("Notes")), m_editor(nullptr), m_notebook(nullptr), m_preview(nullptr), m_raw(nullptr)
{
}

heTextEditorDocument* heTextEditorView::GetPage() const
{
    return pmCheckedCast<heTextEditorDocument>(GetDocument());
}

bool heTextEditorView::CreateWindows(pmContainerWindow* container)
{
    pmViewContainerWindow* panel =
        new pmViewContainerWindow(container, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxNO_BORDER | wxCLIP_CHILDREN);
    panel->SetView(this);
    m_window = panel;

    pmProjectManager* manager = pmGetProjectManager();
    m_notebook = new wxNotebook(panel, heID_CONTENT_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    if (manager)
        m_notebook->SetImageList(&manager->GetImageList());

    const long border = CorvanticUI::GetControlBorderStyle();
    heWrapperPanel* editPanel = new heWrapperPanel(m_notebook, wxID_ANY, wxDefaultPosition,
                                                   wxDefaultSize, wxNO_BORDER);
    heWrapperPanel* previewPanel = new heWrapperPanel(m_notebook, wxID_ANY, wxDefaultPosition,
                                                      wxDefaultSize, wxNO_BORDER);
    heWrapperPanel* rawPanel = new heWrapperPanel(m_notebook, wxID_ANY, wxDefaultPosition,
                                                  wxDefaultSize, wxNO_BORDER);

    m_editor = new heTextEditorCtrl(this, editPanel, 602, wxEmptyString, wxPoint(-10, -10),
                                    wxSize(0, 0), border);
    editPanel->SetChild(m_editor);

    // What making the output found stands above the preview.
    wxPanel* previewBox = new wxPanel(previewPanel, wxID_ANY);
    m_notice = new wxPanel(previewBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, wxT("notice"));
    m_notice->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    m_noticeText = new wxStaticText(m_notice, wxID_ANY, wxEmptyString);
    m_noticeText->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    wxBoxSizer* noticeSizer = new wxBoxSizer(wxVERTICAL);
    noticeSizer->Add(m_noticeText, 0, wxEXPAND | wxALL, 4);
    m_notice->SetSizer(noticeSizer);
    m_notice->Hide();
    m_preview = new heHtmlWindow(previewBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, border);
    m_preview->SetHelpText(_("Shows a preview of the selected HTML page."));
    m_preview->SetContainerWindow(container);
    wxBoxSizer* previewSizer = new wxBoxSizer(wxVERTICAL);
    previewSizer->Add(m_notice, 0, wxEXPAND);
    previewSizer->Add(m_preview, 1, wxEXPAND);
    previewBox->SetSizer(previewSizer);
    previewPanel->SetChild(previewBox);

    // Under Windows wxTE_RICH lets the control hold more than 64 KB of text, which a page's output
    // can exceed.
    m_raw = new wxTextCtrl(rawPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           border | wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH,
                           wxDefaultValidator, wxT("text"));
    m_raw->SetHelpText(_("Shows the raw HTML for the selected page, after preprocessing."));
    rawPanel->SetChild(m_raw);

    // The order is fixed by code that uses tab numbers: SetFocus takes 1 as the preview and 2 as
    // the raw text, ShowEditTab selects 0, and Activate makes output for anything above 0.
    const struct
    {
        wxWindow* page;
        const wxChar* label;
        const wxChar* icon;
    } tabs[] = {{editPanel, wxT("Edit"), wxT("edit_html")},
                {previewPanel, wxT("Preview"), wxT("preview_html")},
                {rawPanel, wxT("Raw HTML"), wxT("raw_html")}};
    for (size_t i = 0; i < WXSIZEOF(tabs); i++)
        m_notebook->AddPage(tabs[i].page, tabs[i].label, i == 0,
                            manager ? manager->FindIconIndex(tabs[i].icon) : -1);

    panel->SetContainerClientWindow(m_notebook);
    return true;
}

bool heTextEditorView::DestroyWindows(pmContainerWindow*)
{
    // SetImageList only lends the manager's list to the notebook, so it is detached while the
    // notebook still exists. The child windows go with m_window; clearing their pointers lets the
    // null tests in the other methods keep clear of destroyed controls.
    if (m_notebook)
        m_notebook->SetImageList(nullptr);
    if (m_window)
        m_window->Destroy();
    m_window = nullptr;
    m_editor = nullptr;
    m_notebook = nullptr;
    m_preview = nullptr;
    m_raw = nullptr;
    m_notice = nullptr;
    m_noticeText = nullptr;
    return true;
}

bool heTextEditorView::Activate()
{
    heTextEditorDocument* page = GetPage();
    if (!m_window || !m_editor || !page)
        return true;
    m_window->Show();
    if (pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window))
        panel->ShowHeader(page->GetEffectiveName());
    // The page shown before may have left the editor read-only, and Scintilla ignores text changes
    // in that state.
    m_editor->SetReadOnly(false);
    m_editor->SetValue(wxEmptyString);
    // Edits that could not be saved stay in memory, and are shown again
    // instead of the file.
    const bool unsaved = page->IsModified() && page->IsLoaded();
    if (!unsaved)
        page->Load();
    TransferDataToView(page);
    if (!unsaved)
    {
        // A page flagged as modified but not loaded may reach this point with no save point
        // marked, as TransferDataToView marks one only for an unmodified page; the flag is
        // therefore cleared first and the point marked after.
        page->SetModified(false);
        m_editor->MarkSavePoint();
    }
    // The output is made and shown when one of its tabs is looked at: a
    // large page would otherwise keep the writer waiting for a preview not
    // asked for. Until then no other page's output stands there.
    if (m_notebook && m_notebook->GetSelection() > 0)
        RefreshOutput();
    else
    {
        ShowHtmlOutputFile(page, nullptr, false);
        ShowPreviewReport({});
    }
    return true;
}

void heTextEditorView::RefreshOutput()
{
    heTextEditorDocument* page = GetPage();
    if (!page)
        return;
    // What making it said, or (current) what making it last said.
    std::vector<heReportItem> said;
    heMakePageNow(*page, &said);
    ShowHtmlOutputFile(page, nullptr, true);
    ShowPreviewReport(said);
}

void heTextEditorView::ShowPreviewReport(const std::vector<heReportItem>& items)
{
    if (!m_notice || !m_noticeText)
        return;
    const size_t kShown = 6;
    wxString text;
    for (size_t i = 0; i < items.size() && i < kShown; ++i)
    {
        const heReportItem& item = items[i];
        if (!text.empty())
            text << wxT("\n");
        const wxString kind = item.level == heReportLevel::Error ? _("Error") : _("Warning");
        if (item.line > 0)
            text << wxString::Format(_("%s, line %d: %s"), kind, item.line, item.text);
        else
            text << kind << wxT(": ") << item.text;
    }
    // With nine items, six are listed and the last line reads "... and 3 more".
    if (items.size() > kShown)
        text << wxT("\n") << wxString::Format(_("... and %zu more"), items.size() - kShown);
    // Markup characters in page text are shown as they are.
    m_noticeText->SetLabelText(text);
    const bool show = !items.empty();
    // Layout runs for a notice already on show too, since new text can change its height and the
    // preview takes the space left. It is skipped only when the notice was hidden and stays so.
    if (show != m_notice->IsShown() || show)
    {
        m_notice->Show(show);
        m_notice->GetParent()->Layout();
    }
}

bool heTextEditorView::Deactivate(bool hide)
{
    heTextEditorDocument* page = GetPage();
    // A save that fails leaves the page modified with the edits in its
    // text, so they are neither lost nor reported as saved.
    if (page && page->IsModified() && page->IsLoaded())
        page->Save();
    // Emptying comes after the save: once it is done, the editor no longer holds the edits, and
    // only what was handed to the page remains.
    if (m_editor)
    {
        m_editor->SetReadOnly(false);
        m_editor->SetValue(wxEmptyString);
    }
    if (hide && m_window)
        m_window->Hide();
    return true;
}

bool heTextEditorView::TransferDataToDocument(pmDocument* doc)
{
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
    if (page && m_editor)
    {
        wxString text = m_editor->GetValue();
        page->SwapText(text);
    }
    return true;
}

// Replaces the editor's text by the page's, so the caret position and the undo history are lost.
// The read-only state is lifted before the text is set and decided anew at the end, because it
// depends on whether this page could be read.
bool heTextEditorView::TransferDataToView(pmDocument* doc)
{
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
    if (page && m_editor)
    {
        m_editor->SetReadOnly(false);
        m_editor->SetValue(page->GetText());
        m_editor->SetInsertionPoint(0);
        // Text of a page with unsaved edits gets no save point, since undoing back to it would
        // make the page count as unmodified while its file still differs.
        if (!page->IsModified())
            m_editor->MarkSavePoint();
        // A page whose file cannot be read is no empty page that takes
        // typing: a save would put the typing over that file. Why stands
        // where the text would, outside the text itself.
        const bool unreadable = !page->IsLoaded() && !page->GetUnreadableReason().empty();
        m_editor->AnnotationClearAll();
        if (unreadable)
        {
            m_editor->AnnotationSetText(0, wxString::Format(_("The file of this page cannot be read:\n%s\n%s.\n"
                                                              "The page is not shown and takes no typing, so that "
                                                              "nothing is saved over its file."),
                                                            page->GetFullPath(), page->GetUnreadableReason()));
            m_editor->AnnotationSetVisible(wxSTC_ANNOTATION_BOXED);
        }
        m_editor->SetReadOnly(unreadable);
    }
    return true;
}

void heTextEditorView::SetSavePoint()
{
    if (m_editor)
        m_editor->MarkSavePoint();
}

bool heTextEditorView::SetFocus()
{
    // The keys go to the tab in front: the editor behind the preview would
    // take them unseen.
    const int tab = m_notebook ? m_notebook->GetSelection() : 0;
    wxWindow* shown = tab == 1 ? static_cast<wxWindow*>(m_preview) : tab == 2 ? static_cast<wxWindow*>(m_raw) : m_editor;
    if (shown)
        shown->SetFocus();
    return true;
}

void heTextEditorView::ShowEditTab()
{
    if (m_notebook && m_notebook->GetSelection() != 0)
        m_notebook->SetSelection(0);
}

bool heTextEditorView::OnChangeTitle(const wxString& title)
{
    if (GetDocument())
        GetDocument()->SetModified(true);
    return pmView::OnChangeTitle(title);
}

bool heTextEditorView::ShowHtmlOutputFile(heTextEditorDocument* page, pmContainerWindow*, bool load)
{
    if (!m_preview || !m_raw)
        return true;
    if (!load)
    {
        m_preview->SetPage(wxEmptyString);
        m_raw->Clear();
        return true;
    }
    if (!page)
        return true;
    const wxString output = page->GetOutputHtmlFilename();
    if (output.empty() || !wxFileName::FileExists(output))
        return true;
    heProject* project = page->GetHelpProject();
    // The preview is first tried with the project's encoding; LoadPage is the fallback for a page
    // without a project or when that fails.
    if (!project || !m_preview->ShowOutputFile(output, project->GetEffectiveHTMLEncoding()))
        m_preview->LoadPage(output);
    std::string bytes;
    wxString text;
    // If the file cannot be read, text stays empty and the raw tab is cleared, so it does not keep
    // another page's output.
    if (heReadFileBytes(output, bytes))
        heDecodePageBytes(bytes.data(), bytes.size(), wxT("<System>"), text);
    m_raw->SetValue(text);
    return true;
}

namespace
{
// The order matters: afterAt already counts the length of "before". The undo action joins both
// insertions, so one undo takes back the whole tag or macro and does not leave half of it.
void ApplyInsertion(heTextEditorCtrl* editor, const heInsertion& ins)
{
    editor->BeginUndoAction();
    editor->InsertText(int(ins.beforeAt), ins.before);
    if (!ins.after.empty())
        editor->InsertText(int(ins.afterAt), ins.after);
    editor->SetSelection(ins.caret, ins.caret);
    editor->SetCurrentPos(int(ins.caret));
    editor->EndUndoAction();
    editor->MarkModified();
    editor->SetFocus();
}
} // namespace

bool heTextEditorView::InsertTag(heTagDef* tag)
{
    if (!m_editor || !tag)
        return true;
    ShowEditTab();
    long from = 0, to = 0;
    m_editor->GetSelection(&from, &to);
    const wxString end = tag->GetNeedsTerminator() ? tag->GetTagEnd() : wxString();
    ApplyInsertion(m_editor, heTagInsertion(from, to, tag->GetTagStart(), end));
    return true;
}

bool heTextEditorView::InsertMacro(heMacroDef* macro, wxArrayString& params)
{
    if (!m_editor || !macro)
        return true;
    ShowEditTab();
    long from = 0, to = 0;
    m_editor->GetSelection(&from, &to);
    ApplyInsertion(m_editor, heMacroInsertion(from, to, macro->GetName(), params));
    return true;
}

// Setting the text again goes through the page, so edits are handed over first; otherwise
// TransferDataToView would put back the page's older text.
void heTextEditorView::UpdateFont()
{
    if (!m_editor)
        return;
    heTextEditorDocument* page = GetPage();
    if (page && page->IsModified())
        TransferDataToDocument(page);
    m_editor->SetupStyles();
    if (page)
        TransferDataToView(page);
}

void heTextEditorView::UpdateWordWrap()
{
    if (m_editor)
        m_editor->SetWrap(heGetPageHost().GetWordWrap() ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
}

bool heTextEditorView::Import(wxWindow* parent)
{
    heTextEditorDocument* page = GetPage();
    // TransferDataToView leaves the editor read-only when the page's file could not be read, and
    // nothing may be imported into such a page.
    if (!page || !m_editor || m_editor->GetReadOnly())
        return false;
    const wxString path = qsAskFileName(
        _("Import text file"), wxEmptyString,
        _("Text files (*.txt)|*.txt|HTML files (*.htm*)|*.htm*|All files (*.*)|*.*"), false, parent);
    if (path.empty())
        return false;
    heProject* project = page->GetHelpProject();
    const wxString encoding = project ? project->GetHTMLEncoding() : wxString();
    ShowEditTab();
    if (!m_editor->LoadFile(path, encoding))
    {
        // Nothing was inserted, so the page is left as it was.
        qsAsk(wxString::Format(_("Sorry, could not read %s as text in the encoding %s."), path,
                               encoding.empty() ? wxString(wxT("<System>")) : encoding),
              _("Import text file"), wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    page->SetModified(true);
    return true;
}

bool heTextEditorView::ShowProperties(wxWindow* parent)
{
    return heShowPageProperties(this, parent);
}
