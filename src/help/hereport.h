#ifndef QS_HELP_HEREPORT_H
#define QS_HELP_HEREPORT_H

// What a generation or a preview finds beside its output: references that
// lead nowhere, preprocessor input left unfinished, files refused. Each item
// names the page it belongs to, so the writer can be taken there.

#include <wx/string.h>

#include <cstddef>
#include <vector>

enum class heReportLevel
{
    Warning,
    Error
};

struct heReportItem
{
    heReportLevel level = heReportLevel::Warning;
    wxString page;   // the page's source file; empty when the item belongs to no page
    int line = 0;    // line in that file; 0 when none
    wxString text;   // the message, whole, in words
    // The text names what it is about itself ("could not make page.htm"):
    // a log line shows it without the page.
    bool named = false;
    bool operator==(const heReportItem& other) const
    {
        return level == other.level && line == other.line && page == other.page && text == other.text &&
               named == other.named;
    }
    bool operator!=(const heReportItem& other) const { return !(*this == other); }
};

class heReport
{
public:
    void Add(heReportLevel level, const wxString& page, int line, const wxString& text);
    void Add(const heReportItem& item);
    const std::vector<heReportItem>& GetItems() const { return m_items; }
    bool IsEmpty() const { return m_items.empty(); }
    size_t GetCount(heReportLevel level) const;
    void Clear() { m_items.clear(); }

private:
    std::vector<heReportItem> m_items;
};

// While a scope lives, heReportWarning and heReportError add to its report
// instead of the log. Scopes nest: the innermost one collects.
class heReportScope
{
public:
    explicit heReportScope(heReport& report);
    ~heReportScope();
    heReportScope(const heReportScope&) = delete;
    heReportScope& operator=(const heReportScope&) = delete;

private:
    heReport* m_previous;
};

// Says a warning or an error of page (line 0: none). With no scope it goes to
// the log as one line (on standard error in a run without windows).
void heReportWarning(const wxString& page, int line, const wxString& text);
void heReportError(const wxString& page, int line, const wxString& text);

// Says item whole: to the scope in place, else to the log as one line.
void heReportSay(const heReportItem& item);
// True while some scope collects.
bool heIsReportCollected();

// "page:line: text", "page: text" or "text".
wxString heFormatReportItem(const heReportItem& item);

#endif
