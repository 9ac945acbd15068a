#include "pages/attributecontainer.h"

#include "app/heimages.h"
#include "app/htmleditor.h"
#include "app/htmlframe.h"
#include "utils/checkedcast.h"
#include "framework/pmprojman.h"
#include "help/heproject.h"
#include "help/heutils.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "pages/attributegrid.h"
#include "pages/imagedialog.h"
#include "pages/tagdb.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "pages/urlselector.h"
#include "utils/prompt.h"
#include "workspace/pmcontain.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <functional>

namespace
{
// The autocomplete popup's ids; the frame routes no more than these.
const int kFirstCandidateId = 4000;
const int kLastCandidateId = 4100;
// How far left of the caret a typed name is read.
const int kMaxWordLength = 21;

const wxChar* const kChooseText = wxT("<Choose an element or macro>");

heAppCore& App()
{
    return *heGetAppCore();
}

heTagDb* TagDb()
{
    heAppCore* core = heGetAppCore();
    return core ? core->GetTagDb() : nullptr;
}

bool IsSelectedProjectWanted()
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager && manager->GetSelectedProject();
}

// The folder of the page shown in the frame that parent belongs to; empty
// when it shows no page.
wxString PageFolderOf(wxWindow* parent)
{
    for (wxWindow* w = parent; w; w = w->GetParent())
    {
        if (HtmlEditorFrame* frame = pmCheckedCast<HtmlEditorFrame>(w))
        {
            pmDocument* doc = frame->GetFrameDocument();
            if (doc && doc->GetClassInfo() == wxCLASSINFO(heTextEditorDocument))
                return wxFileName(doc->GetFullPath()).GetPath();
            return wxString();
        }
    }
    return wxString();
}
} // namespace

heAutoCompleteWord heFindAutoCompleteWord(const wxString& text)
{
    heAutoCompleteWord result;
    size_t end = text.length();
    while (end > 0 && text[end - 1] == wxT(' '))
        end--;
    size_t start = end;
    bool atLessThan = false;
    for (int read = 0; start > 0 && read < kMaxWordLength; read++)
    {
        const wxUniChar c = text[start - 1];
        if (c == wxT('\n') || c == wxT('\r') || c == wxT(' ') || c == wxT('>'))
            break;
        if (c == wxT('<'))
        {
            atLessThan = true;
            break;
        }
        start--;
    }
    result.word = text.Mid(start, end - start);
    result.from = long(atLessThan ? start - 1 : start);
    result.typingElement =
        atLessThan || (result.word.StartsWith(wxT("&")) && !result.word.EndsWith(wxT(";")));
    return result;
}

wxString heTagNameFromComboEntry(const wxString& entry)
{
    if (entry.StartsWith(wxT("<")))
    {
        const int close = entry.Find(wxT('>'), true);
        return close == wxNOT_FOUND ? entry.Mid(1) : entry.Mid(1, size_t(close) - 1);
    }
    if (entry.StartsWith(wxT("&")))
    {
        wxString name = entry.Mid(1);
        if (name.EndsWith(wxT(";")))
            name.RemoveLast();
        return name;
    }
    return wxString();
}

wxIMPLEMENT_CLASS(heAttributeEditorContainer, wxPanel);

wxBEGIN_EVENT_TABLE(heAttributeEditorContainer, wxPanel)
    EVT_COMBOBOX(2000, heAttributeEditorContainer::OnTagComboSelect)
    EVT_BUTTON(2001, heAttributeEditorContainer::OnInsertTag)
    EVT_BUTTON(2004, heAttributeEditorContainer::OnEditDetails)
    EVT_GRID_SELECT_CELL(heAttributeEditorContainer::OnSelectCell)
    EVT_UPDATE_UI(2004, heAttributeEditorContainer::OnUpdateEditDetails)
    EVT_UPDATE_UI(2001, heAttributeEditorContainer::OnUpdateInsertTag)
wxEND_EVENT_TABLE()

heAttributeEditorContainer::heAttributeEditorContainer(wxWindow* parent, wxWindowID id,
                                                       const wxPoint& pos, const wxSize& size,
                                                       long style)
    : wxPanel(parent, id, pos, size, style, wxT("panel")),
      m_grid(nullptr),
      m_combo(nullptr),
      m_description(nullptr),
      m_autoCompleteMenu(nullptr)
{
    CreateControls(this);
}

heAttributeEditorContainer::~heAttributeEditorContainer()
{
    delete m_autoCompleteMenu;
}

void heAttributeEditorContainer::CreateControls(wxWindow* parent)
{
    m_combo = new wxComboBox(parent, 2000, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                             nullptr, wxCB_DROPDOWN | wxCB_SORT, wxDefaultValidator,
                             wxT("comboBox"));
    m_grid = new heAttributeEditorGrid(parent, 2002, wxDefaultPosition, wxDefaultSize,
                                       wxSUNKEN_BORDER | wxWANTS_CHARS);
    m_description = new wxHtmlWindow(parent, 2003, wxDefaultPosition, wxSize(200, 60),
                                      wxSUNKEN_BORDER, wxT("htmlWindow"));
    m_description->SetBorders(2);
    wxBitmapButton* details = new wxBitmapButton(parent, 2004, heGetBuiltInBitmap(wxT("dots")),
                                                 wxDefaultPosition, wxDefaultSize,
                                                 wxBU_AUTODRAW, wxDefaultValidator, wxT("button"));
    wxBitmapButton* insert = new wxBitmapButton(parent, 2001, heGetBuiltInBitmap(wxT("insert_tag")),
                                                wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                                wxDefaultValidator, wxT("button"));

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_combo, 1, wxEXPAND | wxALL, 5);
    row->Add(details, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    row->Add(insert, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    column->Add(row, 0, wxEXPAND);
    column->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    column->Add(m_description, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    parent->SetSizer(column);
    parent->SetAutoLayout(true);

    m_combo->SetHelpText(_("Select an HTML element or macro to insert into the current page."));
    details->SetHelpText(
        _("Click to use an appropriate editor for the selected attribute (if any)."));
    insert->SetHelpText(_("Click to insert the selected element or macro into the current page."));
    m_grid->SetHelpText(_("Shows the attributes (if any) of the selected HTML element or macro."));
    m_description->SetHelpText(
        _("Shows a description of the selected HTML element or macro, or of a selected attribute."));

    if (heAppCore* core = heGetAppCore())
    {
        if (!core->GetSettings()->m_showAttributeDescription)
            ShowDescriptionWindow(false);
    }

    m_grid->CreateGrid(0, 3, wxGrid::wxGridSelectRows);
    m_grid->SetRowLabelSize(0);
    m_grid->SetColLabelSize(18);
    wxArrayString labels;
    labels.Add(wxT("Use"));
    labels.Add(wxT("Name"));
    labels.Add(wxT("Value"));
    m_grid->SetColumnsToDisplay(labels);
    m_grid->DisplayLabels();
    m_grid->SetColSize(0, 40);
    m_grid->SetColSize(1, 90);
    m_grid->SetColSize(2, 80);
    m_grid->SetStretchableColumn(2);
    m_grid->SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    FillTagComboBox();
}

void heAttributeEditorContainer::ShowDescriptionWindow(bool show)
{
    wxWindow* pane = FindWindow(2003);
    wxSizer* sizer = GetSizer();
    if (!pane || !sizer)
        return;
    const bool inSizer = sizer->GetItem(pane) != nullptr;
    if (show)
    {
        // Asked twice, the pane would sit in the sizer twice.
        if (!inSizer)
            sizer->Add(pane, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
        pane->Show();
    }
    else
    {
        if (inSizer)
            sizer->Detach(pane);
        pane->Hide();
    }
}

void heAttributeEditorContainer::FillTagComboBox()
{
    if (!m_combo)
        return;
    m_combo->Clear();
    if (heTagDb* db = TagDb())
    {
        for (heTagDef* tag : db->GetTags())
            m_combo->Append(MakeTagString(tag));
    }
    if (heProject* project = heGetSelectedHelpProject())
    {
        for (heMacroDef* macro : project->GetMacroDb().GetMacros())
            m_combo->Append(MakeMacroString(macro));
    }
    m_combo->SetValue(kChooseText);
}

wxString heAttributeEditorContainer::MakeTagString(const heTagDef* tag)
{
    if (tag->IsEntity())
        return wxT("&") + tag->GetName();
    return wxT("<") + tag->GetName() + wxT(">");
}

wxString heAttributeEditorContainer::MakeMacroString(const heMacroDef* macro)
{
    return macro->GetName() + wxT("()");
}

void heAttributeEditorContainer::SelectComboEntry(const wxString& entry)
{
    const int index = m_combo->FindString(entry, false);
    if (index != wxNOT_FOUND)
        m_combo->SetSelection(index);
}

void heAttributeEditorContainer::ShowDescription(const wxString& body)
{
    m_descriptionSource =
        body.empty() ? wxString()
                     : wxT("<HTML><BODY><FONT SIZE=-2>") + body + wxT("</FONT></BODY></HTML>");
    if (m_description)
        m_description->SetPage(m_descriptionSource);
}

void heAttributeEditorContainer::ShowTag(heTagDef* tag, bool selectInCombo)
{
    if (!tag)
    {
        ClearEditor();
        return;
    }
    if (selectInCombo)
        SelectComboEntry(MakeTagString(tag));
    m_grid->Populate(tag, this, true);
    wxString body = tag->GetDescription();
    if (!tag->GetShortcut().empty())
        body += wxT("<P>\nShortcut: ") + tag->GetShortcut();
    ShowDescription(body);
}

void heAttributeEditorContainer::ShowMacro(heMacroDef* macro, bool selectInCombo)
{
    if (!macro)
    {
        ClearEditor();
        return;
    }
    if (selectInCombo)
        SelectComboEntry(MakeMacroString(macro));
    m_grid->Populate(macro, this);
    ShowDescription(macro->GetDescription());
}

void heAttributeEditorContainer::ClearEditor()
{
    if (m_grid && m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    ShowDescription(wxString());
}

wxString heAttributeEditorContainer::GetComboSelection() const
{
    const int index = m_combo ? m_combo->GetSelection() : wxNOT_FOUND;
    return index == wxNOT_FOUND ? wxString() : m_combo->GetString(index);
}

heTagDef* heAttributeEditorContainer::FindTagForSelection()
{
    const wxString name = heTagNameFromComboEntry(GetComboSelection());
    heTagDb* db = TagDb();
    return name.empty() || !db ? nullptr : db->FindTag(name);
}

heMacroDef* heAttributeEditorContainer::FindMacroForSelection()
{
    heProject* project = heGetSelectedHelpProject();
    const wxString entry = GetComboSelection();
    if (!project || !entry.EndsWith(wxT(")")) || entry.length() < 2)
        return nullptr;
    return project->GetMacroDb().FindMacro(entry.Left(entry.length() - 2));
}

heTagAttribute* heAttributeEditorContainer::FindSelectedTagAttribute(heTagDef* tag, int& row)
{
    if (!tag || !FindTagForSelection() || m_grid->GetGridCursorRow() < 0)
        return nullptr;
    row = m_grid->GetGridCursorRow();
    heTagAttributeList& list = tag->GetAttributes().GetList();
    return size_t(row) < list.GetCount() ? list.Item(size_t(row))->GetData() : nullptr;
}

bool heAttributeEditorContainer::CanEditDetails(heTagDef*, heTagAttribute* attr)
{
    if (!attr)
        return false;
    const wxString& type = attr->GetType();
    if (type == wxT("Image") || type == wxT("File") || type == wxT("Colour") ||
        type == wxT("Color"))
        return true;
    return type == wxT("URL") && IsSelectedProjectWanted();
}

bool heAttributeEditorContainer::CanEditDetails()
{
    heTagDef* tag = FindTagForSelection();
    int row = -1;
    heTagAttribute* attr = FindSelectedTagAttribute(tag, row);
    return attr && CanEditDetails(tag, attr);
}

bool heAttributeEditorContainer::EditDetails(heTagDef*, heTagAttribute* attr, int row, int col,
                                             wxWindow* parent)
{
    if (!attr)
        return false;
    if (m_grid->IsCellEditControlShown())
    {
        m_grid->SaveEditControlValue();
        m_grid->HideCellEditControl();
    }
    const wxString current = m_grid->GetCellValue(row, col);
    heProject* project = heGetSelectedHelpProject();
    const wxString& type = attr->GetType();
    wxString result;
    if (type == wxT("Image"))
        result = InsertImage(parent, project, current);
    else if (type == wxT("File"))
        result = InsertFile(parent, project, current);
    else if (type == wxT("Colour") || type == wxT("Color"))
        result = InsertColour(parent, current);
    else if (type == wxT("URL"))
        result = InsertURL(parent, project, current);
    if (result.empty())
        return false;
    m_grid->SetCellValue(row, col, result);
    return true;
}

wxString heAttributeEditorContainer::InsertFile(wxWindow* parent, heProject* project,
                                                const wxString& value)
{
    const wxString projectFolder = project ? project->GetProjectFolder() : wxString();
    wxString current = value;
    if (!current.empty() && !wxFileName(current).IsAbsolute() && !projectFolder.empty())
        current = projectFolder + wxT("/") + current;
    wxString start;
    if (current.empty())
        start = projectFolder.empty() ? wxString() : projectFolder + wxT("/");
    else if (wxFileName(current).IsAbsolute())
        start = current;
    else
        start = wxFileName(projectFolder, current).GetFullPath();
    const wxString path =
        qsAskFileName(_("Choose a file"), start,
                      _("HTML files (*.htm, *.html)|*.htm*|All files (*.*)|*.*"), false, parent);
    if (path.empty() || !wxFileName::FileExists(path))
        return wxString();
    if (!heIsPathInsideFolder(path, projectFolder))
        return path;
    // Relative to the page, so that a file in a sub-folder keeps its folder.
    const wxString pageFolder = PageFolderOf(parent);
    wxFileName relative(path);
    relative.MakeRelativeTo(heIsPathInsideFolder(pageFolder, projectFolder) ? pageFolder
                                                                            : projectFolder);
    return relative.GetFullPath(wxPATH_UNIX);
}

wxString heAttributeEditorContainer::InsertImage(wxWindow* parent, heProject* project,
                                                 const wxString&)
{
    return heChooseImage(parent, project, PageFolderOf(parent));
}

wxString heAttributeEditorContainer::InsertColour(wxWindow* parent, const wxString& value)
{
    wxColour start = *wxWHITE;
    if (value.length() == 7 && value.StartsWith(wxT("#")))
        start = heHexStringToColour(value.Mid(1).Upper());
    const wxColour chosen = qsAskColour(_("Please choose a colour"), start, parent);
    return chosen.IsOk() ? wxT("#") + heColourToHexString(chosen) : wxString();
}

wxString heAttributeEditorContainer::InsertURL(wxWindow* parent, heProject* project,
                                               const wxString& value)
{
    if (!project)
        return wxString();
    wxString current = value;
    if (!current.empty() && !wxFileName(current).IsAbsolute())
        current = project->GetProjectFolder() + wxT("/") + current;
    heURLSelectorDialog dialog(project, current, parent, wxID_ANY, _("Choose an identifier"),
                               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetURLSelection();
}

pmView* heAttributeEditorContainer::GetCurrentTextEditorView(HtmlEditorFrame* frame)
{
    pmDocument* doc = frame ? frame->GetFrameDocument() : nullptr;
    if (!doc || doc->GetClassInfo() != wxCLASSINFO(heTextEditorDocument))
        return nullptr;
    pmContainerWindow* container = frame->GetContainerWindow();
    return container ? container->GetView() : nullptr;
}

heTextEditorView* heAttributeEditorContainer::GetPageView(HtmlEditorFrame* frame)
{
    return pmCheckedCast<heTextEditorView>(GetCurrentTextEditorView(frame));
}

bool heAttributeEditorContainer::InsertTag(heTagDef* tag, bool useGrid, HtmlEditorFrame* frame)
{
    heTextEditorView* view = GetPageView(frame);
    if (!view)
        return false;
    heTagDef* selected = FindTagForSelection();
    heTagDef* used = tag ? tag : selected;
    if (!used)
        return false;
    heTagDef copy(*used);
    if (useGrid && selected && selected->GetName() == used->GetName())
        m_grid->TransferToTagDef(&copy);
    view->InsertTag(&copy);
    return true;
}

bool heAttributeEditorContainer::InsertMacro(heMacroDef* macro, bool useGrid,
                                             HtmlEditorFrame* frame)
{
    heTextEditorView* view = GetPageView(frame);
    if (!view)
        return false;
    heMacroDef* selected = FindMacroForSelection();
    heMacroDef* used = macro ? macro : selected;
    if (!used)
        return false;
    wxArrayString values;
    if (useGrid && selected && selected->GetName() == used->GetName())
        m_grid->TransferToMacroDef(selected, values);
    heMacroDef copy(*used);
    view->InsertMacro(&copy, values);
    return true;
}

bool heAttributeEditorContainer::InsertText(const wxString& text, HtmlEditorFrame* frame)
{
    heTextEditorView* view = GetPageView(frame);
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (!editor)
        return false;
    editor->BeginUndoAction();
    editor->ReplaceSelection(text);
    const int caret = editor->GetCurrentPos();
    editor->SetSelection(caret, caret);
    editor->EndUndoAction();
    editor->MarkModified();
    return true;
}

bool heAttributeEditorContainer::AutoComplete(HtmlEditorFrame* frame)
{
    heTextEditorView* view = GetPageView(frame);
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (!editor)
        return true;
    heTagDef* selectedTag = FindTagForSelection();
    heMacroDef* selectedMacro = FindMacroForSelection();
    const int caret = editor->GetCurrentPos();
    const int lineStart = editor->PositionFromLine(editor->LineFromPosition(caret));
    const wxString before = editor->GetTextRange(lineStart, caret);
    const heAutoCompleteWord found = heFindAutoCompleteWord(before);
    const wxString& word = found.word;
    // Editor positions count bytes.
    const int from = lineStart + int(before.Left(size_t(found.from)).utf8_str().length());

    auto replaceWith = [&](const std::function<void()>& insert) {
        editor->BeginUndoAction();
        editor->SetSelection(from, caret);
        editor->ReplaceSelection(wxEmptyString);
        insert();
        editor->EndUndoAction();
    };

    if (!word.empty())
    {
        if (selectedTag && selectedTag->GetRealName().IsSameAs(word, false))
        {
            replaceWith([&] { InsertTag(selectedTag, true, frame); });
            return true;
        }
        if (selectedMacro && selectedMacro->GetName().IsSameAs(word, false))
        {
            replaceWith([&] { InsertMacro(selectedMacro, true, frame); });
            return true;
        }
        wxArrayString names;
        heTagDb* db = TagDb();
        const bool someTags = db && db->FindTagsByRealName(word, names);
        if (someTags && found.typingElement)
        {
            if (names.GetCount() == 1)
                ShowTag(db->FindTag(names[0]), true);
            else
                ShowAutoCompleteMenu(names, caret, frame);
            return true;
        }
        heProject* project = heGetSelectedHelpProject();
        heMacroDef* macro = project ? project->GetMacroDb().FindMacro(word) : nullptr;
        if (!someTags && macro)
        {
            ShowMacro(macro, true);
            return true;
        }
    }
    if (!found.typingElement)
    {
        if (selectedTag)
            InsertTag(selectedTag, true, frame);
        else if (selectedMacro)
            InsertMacro(selectedMacro, true, frame);
    }
    return true;
}

bool heAttributeEditorContainer::ShowAutoCompleteMenu(const wxArrayString& names, long pos,
                                                      HtmlEditorFrame* frame)
{
    delete m_autoCompleteMenu;
    m_autoCompleteMenu = new wxMenu;
    // Beyond the last id the frame routes an item would do nothing.
    const size_t shown = std::min(names.GetCount(), size_t(kLastCandidateId - kFirstCandidateId + 1));
    for (size_t i = 0; i < shown; i++)
        m_autoCompleteMenu->Append(kFirstCandidateId + int(i), names[i]);
    heTextEditorView* view = GetPageView(frame);
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (editor)
    {
        m_candidates = names;
        editor->PopupMenu(m_autoCompleteMenu, editor->PointFromPosition(int(pos)));
    }
    return true;
}

void heAttributeEditorContainer::DoAutoCompleteMenu(int id)
{
    const int index = id - kFirstCandidateId;
    if (index < 0 || size_t(index) >= m_candidates.GetCount())
        return;
    heTagDb* db = TagDb();
    if (heTagDef* tag = db ? db->FindTag(m_candidates[size_t(index)]) : nullptr)
        ShowTag(tag, true);
}

void heAttributeEditorContainer::OnTagComboSelect(wxCommandEvent&)
{
    if (heTagDef* tag = FindTagForSelection())
        ShowTag(tag, false);
    else if (heMacroDef* macro = FindMacroForSelection())
        ShowMacro(macro, false);
}

void heAttributeEditorContainer::OnInsertTag(wxCommandEvent&)
{
    HtmlEditorFrame* frame = nullptr;
    for (wxWindow* w = wxWindow::FindFocus(); w && !frame; w = w->GetParent())
        frame = pmCheckedCast<HtmlEditorFrame>(w);
    if (!frame)
        frame = App().GetMainFrame();
    if (FindTagForSelection())
        AutoComplete(frame);
    else if (heMacroDef* macro = FindMacroForSelection())
        InsertMacro(macro, true, frame);
}

void heAttributeEditorContainer::OnEditDetails(wxCommandEvent&)
{
    heTagDef* tag = FindTagForSelection();
    int row = -1;
    heTagAttribute* attr = FindSelectedTagAttribute(tag, row);
    if (attr && CanEditDetails(tag, attr))
        EditDetails(tag, attr, row, 2, App().GetMainFrame());
}

void heAttributeEditorContainer::OnSelectCell(wxGridEvent& event)
{
    heTagDef* tag = FindTagForSelection();
    if (tag && event.GetRow() >= 0 &&
        size_t(event.GetRow()) < tag->GetAttributes().GetList().GetCount())
        ShowDescription(
            tag->GetAttributes().GetList().Item(size_t(event.GetRow()))->GetData()->GetDescription());
    event.Skip();
}

void heAttributeEditorContainer::OnUpdateEditDetails(wxUpdateUIEvent& event)
{
    event.Enable(CanEditDetails());
}

void heAttributeEditorContainer::OnUpdateInsertTag(wxUpdateUIEvent& event)
{
    event.Enable(FindTagForSelection() || FindMacroForSelection());
}
