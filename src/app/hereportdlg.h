#ifndef QS_APP_HEREPORTDLG_H
#define QS_APP_HEREPORTDLG_H

// The result list of a generation: each warning and error it found, with
// the page it belongs to and the line there. A double-click (or Enter)
// opens the page at that line. The dialog stays up beside the main window
// until it is closed, and the next generation fills it again.

#include "help/hereport.h"

#include <wx/dialog.h>

#include <vector>

class pmDocument;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

class heReportDialog : public wxDialog
{
public:
    explicit heReportDialog(wxWindow* parent);

    // Shows the items of report under a heading that says what was done.
    void ShowReport(const wxString& heading, const heReport& report);

    wxListCtrl* GetList() const { return m_list; }
    const std::vector<heReportItem>& GetItems() const { return m_items; }
    // The item a row of the list shows: a message longer than its column
    // goes on over the rows below its first, which name nothing else.
    long GetItemOfRow(long row) const;
    // What a row shows in a column, as the list draws it.
    wxString GetRowText(long row, long column) const;
    // Shows the page of item i, at its line when it has one; false when the
    // item names no document that is open.
    bool OpenItem(long i);

private:
    void OnActivated(wxListEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void FitColumns();
    // Fills the list, each message wrapped to the width of its column.
    void FillRows();

    wxStaticText* m_heading;
    wxString m_headingText;
    bool m_placed = false;
    int m_wantedWidth = 0;   // the width its messages want, until it is shown once
    wxListCtrl* m_list;
    std::vector<heReportItem> m_items;
    std::vector<wxString> m_pages;    // the page column of each item
    std::vector<size_t> m_rowItems;   // the item of each row
    std::vector<wxString> m_rowTexts; // the part of its message each row shows
    std::vector<char> m_rowFirst;     // whether a row is its item's first
    int m_wrappedAt = 0;              // the message width the rows were made for

    wxDECLARE_EVENT_TABLE();
};

// The document of an open project whose file is path (full path), or null.
pmDocument* heFindDocumentByPath(const wxString& path);

// Shows doc and, when it is a page and line > 0, puts the editor's caret at
// the start of that line.
bool heShowDocumentAtLine(pmDocument* doc, int line);

#endif
