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
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace
{
enum
{
    ID_REPORT_LIST = 1600
};

// The rows are drawn from the dialog's table as they come into sight: a
// report of many messages is not put into the list row by row.
class ReportList : public wxListCtrl
{
public:
    ReportList(heReportDialog* dialog, wxWindowID id, const wxSize& size)
        : wxListCtrl(dialog, id, wxDefaultPosition, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL),
          m_dialog(dialog)
    {
    }

    wxString OnGetItemText(long item, long column) const override { return m_dialog->GetRowText(item, column); }

private:
    const heReportDialog* m_dialog;
};

// The documents of the open projects whose files are paths (full paths),
// by path. Only a document whose file has the name one of paths ends in has
// its full path made: a project may hold thousands of documents, and the
// list names a few of them.
std::unordered_map<wxString, pmDocument*, wxStringHash, wxStringEqual> DocumentsAt(const std::vector<wxString>& paths)
{
    using View = std::basic_string_view<wxStringCharType>;
    const auto nameOf = [](const wxString& path) {
        const View all(path.wx_str(), path.length());
        const size_t slash = all.find_last_of(wxT('/'));
        return slash == View::npos ? all : all.substr(slash + 1);
    };
    std::unordered_set<wxString, wxStringHash, wxStringEqual> wanted;
    std::unordered_set<View> names;
    for (const wxString& path : paths)
        if (!path.empty() && wanted.insert(path).second)
            names.insert(nameOf(*wanted.find(path)));
    std::unordered_map<wxString, pmDocument*, wxStringHash, wxStringEqual> found;
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || wanted.empty())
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
        const wxString& filename = doc->GetFilename();
        if (!filename.empty() && names.count(nameOf(filename)))
        {
            const wxString path = doc->GetFullPath();
            if (wanted.count(path))
                found.emplace(path, doc);
        }
        for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
            pending.push_back(child);
    }
    return found;
}

// The lines text takes in a column width wide, as the list draws it: broken
// between words, a word wider than the column between its characters. The
// widths of words are kept in widths for the next message: most messages of
// a report share most of their words, and each look at a width costs the
// toolkit a layout of its own. A line made up from the widths of its words
// is measured whole before it is taken.
std::vector<wxString> WrapText(const wxWindow& window, const wxString& text, int width,
                               std::unordered_map<wxString, int, wxStringHash, wxStringEqual>& widths)
{
    const auto measure = [&window](const wxString& candidate) { return window.GetTextExtent(candidate).x; };
    const auto widthOf = [&](const wxString& word) {
        const auto known = widths.find(word);
        if (known != widths.end())
            return known->second;
        const int measured = measure(word);
        widths.emplace(word, measured);
        return measured;
    };
    std::vector<wxString> lines;
    for (const wxString& paragraph : wxSplit(text, wxT('\n'), 0))
    {
        if (width <= 0 || measure(paragraph) <= width)
        {
            lines.push_back(paragraph);
            continue;
        }
        const int space = widthOf(wxT(" "));
        wxString line;
        int lineWidth = 0;
        const auto fits = [&](const wxString& joined, int estimate) {
            return estimate <= width && measure(joined) <= width;
        };
        for (const wxString& word : wxSplit(paragraph, wxT(' '), 0))
        {
            const int wordWidth = widthOf(word);
            const wxString joined = line.empty() ? word : line + wxT(" ") + word;
            const int estimate = line.empty() ? wordWidth : lineWidth + space + wordWidth;
            // Taken on the words' widths while the line is short of the
            // column by more than a word's worth, measured whole near it.
            if (estimate + space < width / 2 || fits(joined, estimate))
            {
                line = joined;
                lineWidth = estimate;
                continue;
            }
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            lineWidth = 0;
            if (wordWidth <= width)
            {
                line = word;
                lineWidth = wordWidth;
                continue;
            }
            for (wxUniChar c : word)
            {
                if (!line.empty() && measure(line + c) > width)
                {
                    lines.push_back(line);
                    line.clear();
                }
                line << c;
            }
            lineWidth = measure(line);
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
    const auto documents = DocumentsAt({path});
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
    m_list = new ReportList(this, ID_REPORT_LIST, wxSize(720, 260));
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
    m_rowItems.clear();
    m_rowTexts.clear();
    m_rowFirst.clear();
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> widths;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const std::vector<wxString> lines = WrapText(*m_list, m_items[i].text, width, widths);
        for (size_t k = 0; k < lines.size(); ++k)
        {
            m_rowItems.push_back(i);
            m_rowTexts.push_back(lines[k]);
            m_rowFirst.push_back(k == 0);
        }
    }
    m_list->SetItemCount(long(m_rowItems.size()));
    m_list->Refresh();
    if (selected >= 0)
    {
        const auto first = std::find(m_rowItems.begin(), m_rowItems.end(), size_t(selected));
        const long row = long(first - m_rowItems.begin());
        m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
}

wxString heReportDialog::GetRowText(long row, long column) const
{
    if (row < 0 || size_t(row) >= m_rowItems.size())
        return wxString();
    if (column == 3)
        return m_rowTexts[size_t(row)];
    if (!m_rowFirst[size_t(row)])
        return wxString();
    const heReportItem& item = m_items[m_rowItems[size_t(row)]];
    switch (column)
    {
        case 0:
            return item.level == heReportLevel::Error ? _("Error") : _("Warning");
        case 1:
            return m_pages[m_rowItems[size_t(row)]];
        case 2:
            return item.line > 0 ? wxString::Format(wxT("%d"), item.line) : wxString();
        default:
            return wxString();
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
    std::vector<wxString> paths;
    paths.reserve(m_items.size());
    for (const heReportItem& item : m_items)
        paths.push_back(item.page);
    const auto documents = DocumentsAt(paths);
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
