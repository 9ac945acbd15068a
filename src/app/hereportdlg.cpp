#include "app/hereportdlg.h"

#include "framework/pmdocview.h"
#include "framework/pmlistof.h"
#include "framework/pmprojman.h"
#include "framework/pmproject.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "utils/checkedcast.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <unordered_map>

namespace
{
enum
{
    ID_REPORT_LIST = 1600
};

// Every document of the open projects by its full path.
std::unordered_map<wxString, pmDocument*, wxStringHash, wxStringEqual> DocumentsByPath()
{
    std::unordered_map<wxString, pmDocument*, wxStringHash, wxStringEqual> found;
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return found;
    std::vector<pmDocument*> pending;
    for (pmProject* project : pmListOf<pmProject>(manager->GetProjects()))
        if (project)
            pending.push_back(project->GetProjectRootNode());
    while (!pending.empty())
    {
        pmDocument* doc = pending.back();
        pending.pop_back();
        if (!doc)
            continue;
        if (!doc->GetFilename().empty())
            found.emplace(doc->GetFullPath(), doc);
        for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
            pending.push_back(child);
    }
    return found;
}
// The lines text takes in a column width wide, as the list draws it: broken
// between words, a word wider than the column between its characters.
std::vector<wxString> WrapText(const wxWindow& window, const wxString& text, int width)
{
    std::vector<wxString> lines;
    for (const wxString& paragraph : wxSplit(text, wxT('\n'), 0))
    {
        if (width <= 0 || window.GetTextExtent(paragraph).x <= width)
        {
            lines.push_back(paragraph);
            continue;
        }
        wxString line;
        auto fits = [&window, width](const wxString& candidate) { return window.GetTextExtent(candidate).x <= width; };
        for (const wxString& word : wxSplit(paragraph, wxT(' '), 0))
        {
            const wxString joined = line.empty() ? word : line + wxT(" ") + word;
            if (fits(joined))
            {
                line = joined;
                continue;
            }
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            for (wxUniChar c : word)
            {
                if (!line.empty() && !fits(line + c))
                {
                    lines.push_back(line);
                    line.clear();
                }
                line << c;
            }
        }
        lines.push_back(line);
    }
    return lines;
}
} // namespace

pmDocument* heFindDocumentByPath(const wxString& path)
{
    if (path.empty())
        return nullptr;
    const auto documents = DocumentsByPath();
    const auto found = documents.find(path);
    return found == documents.end() ? nullptr : found->second;
}

bool heShowDocumentAtLine(pmDocument* doc, int line)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!doc || !manager || !manager->ShowDocument(doc, true, nullptr))
        return false;
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(doc->GetView());
    if (!view || line <= 0)
        return true;
    if (view->GetNotebook() && view->GetNotebook()->GetSelection() != 0)
        view->GetNotebook()->SetSelection(0);
    if (heTextEditorCtrl* editor = view->GetTextCtrl())
    {
        editor->GotoLine(line - 1);
        editor->SetFocus();
    }
    return true;
}

wxBEGIN_EVENT_TABLE(heReportDialog, wxDialog)
    EVT_LIST_ITEM_ACTIVATED(ID_REPORT_LIST, heReportDialog::OnActivated)
    EVT_BUTTON(wxID_CLOSE, heReportDialog::OnCloseButton)
wxEND_EVENT_TABLE()

heReportDialog::heReportDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Generation Results"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxT("reportDialog"))
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    m_heading = new wxStaticText(this, wxID_ANY, wxEmptyString);
    column->Add(m_heading, 0, wxEXPAND | wxALL, 8);
    m_list = new wxListCtrl(this, ID_REPORT_LIST, wxDefaultPosition, wxSize(720, 260),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->SetHelpText(_("Double-click an entry to open its page at the line."));
    m_list->AppendColumn(_("Kind"), wxLIST_FORMAT_LEFT, 70);
    m_list->AppendColumn(_("Page"), wxLIST_FORMAT_LEFT, 160);
    m_list->AppendColumn(_("Line"), wxLIST_FORMAT_RIGHT, 50);
    m_list->AppendColumn(_("Message"), wxLIST_FORMAT_LEFT, 420);
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CLOSE), 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetEscapeId(wxID_CLOSE);
    SetSizerAndFit(column);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { FitColumns(); });
    });
}

void heReportDialog::FitColumns()
{
    // The message takes what the other columns leave; the heading wraps.
    if (m_wantedWidth > 0)
    {
        // Widened once for its longest message, within the main window.
        const wxWindow* parent = GetParent();
        const int most = parent ? parent->GetSize().x - 40 : m_wantedWidth;
        const int width = std::min(m_wantedWidth, std::max(most, GetSize().x));
        m_wantedWidth = 0;
        if (width > GetSize().x)
        {
            SetSize(width, GetSize().y);
            if (parent)
                Move(parent->GetScreenRect().x + (parent->GetSize().x - width) / 2, GetPosition().y);
            return;   // the size event fits the columns again
        }
    }
    const int rest = m_list->GetClientSize().x - m_list->GetColumnWidth(0) - m_list->GetColumnWidth(1) -
                     m_list->GetColumnWidth(2);
    if (rest > 100)
        m_list->SetColumnWidth(3, rest);
    if (m_list->GetColumnWidth(3) != m_wrappedAt)
        FillRows();
    const int width = GetClientSize().x - 16;
    if (width > 100)
    {
        m_heading->SetLabel(m_headingText);
        m_heading->Wrap(width);
        Layout();
    }
}

void heReportDialog::FillRows()
{
    // Room the list keeps beside the text in a cell.
    const int width = m_list->GetColumnWidth(3) - 16;
    m_wrappedAt = m_list->GetColumnWidth(3);
    const long selected = GetItemOfRow(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    m_list->Freeze();
    m_list->DeleteAllItems();
    m_rowItems.clear();
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const heReportItem& item = m_items[i];
        const std::vector<wxString> lines = WrapText(*m_list, item.text, width);
        for (size_t k = 0; k < lines.size(); ++k)
        {
            const long row = long(m_rowItems.size());
            m_rowItems.push_back(i);
            if (k == 0)
            {
                m_list->InsertItem(row, item.level == heReportLevel::Error ? _("Error") : _("Warning"));
                m_list->SetItem(row, 1, m_pages[i]);
                m_list->SetItem(row, 2, item.line > 0 ? wxString::Format(wxT("%d"), item.line) : wxString());
            }
            else
                m_list->InsertItem(row, wxString());
            m_list->SetItem(row, 3, lines[k]);
        }
    }
    m_list->Thaw();
    if (selected >= 0)
    {
        const auto first = std::find(m_rowItems.begin(), m_rowItems.end(), size_t(selected));
        const long row = long(first - m_rowItems.begin());
        m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
}

long heReportDialog::GetItemOfRow(long row) const
{
    return row >= 0 && size_t(row) < m_rowItems.size() ? long(m_rowItems[size_t(row)]) : -1;
}

void heReportDialog::ShowReport(const wxString& heading, const heReport& report)
{
    m_items = report.GetItems();
    m_headingText = heading;
    m_pages.clear();
    const auto documents = DocumentsByPath();
    for (const heReportItem& item : m_items)
    {
        const auto found = documents.find(item.page);
        if (found != documents.end())
            m_pages.push_back(found->second->GetName());
        else if (!item.page.empty())
            m_pages.push_back(wxFileName(item.page).GetFullName());
        else
            m_pages.emplace_back();
    }
    // Page names are short: their column is as wide as the longest (within
    // bounds), and the messages get the rest.
    int pageWidth = m_list->GetTextExtent(_("Page")).x, messageWidth = 0;
    for (size_t i = 0; i < m_items.size() && i < 500; ++i)
    {
        pageWidth = std::max(pageWidth, m_list->GetTextExtent(m_pages[i]).x);
        messageWidth = std::max(messageWidth, m_list->GetTextExtent(m_items[i].text).x);
    }
    m_list->SetColumnWidth(1, std::min(pageWidth + 24, 240));
    if (!m_placed)
        m_wantedWidth = GetSize().x - m_list->GetClientSize().x + m_list->GetColumnWidth(0) +
                        m_list->GetColumnWidth(1) + m_list->GetColumnWidth(2) + messageWidth + 24;
    m_list->DeleteAllItems();
    m_rowItems.clear();
    FillRows();
    if (!m_items.empty())
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    Layout();
    if (!m_placed && GetParent())
    {
        // Low over the main window, so the page it opens stays in sight above.
        const wxRect frame = GetParent()->GetScreenRect();
        const wxSize size = GetSize();
        Move(frame.x + (frame.width - size.x) / 2, std::max(frame.y, frame.GetBottom() - size.y - 40));
        m_placed = true;
    }
    Show();
    Raise();
    FitColumns();
}

bool heReportDialog::OpenItem(long i)
{
    if (i < 0 || size_t(i) >= m_items.size())
        return false;
    const heReportItem& item = m_items[size_t(i)];
    return heShowDocumentAtLine(heFindDocumentByPath(item.page), item.line);
}

void heReportDialog::OnActivated(wxListEvent& event)
{
    OpenItem(GetItemOfRow(event.GetIndex()));
}

void heReportDialog::OnCloseButton(wxCommandEvent&)
{
    Hide();
}
