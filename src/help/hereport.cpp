/*
 * Collects warnings and errors for a caller, or logs them when nobody collects. s_current, shared
 * by the functions here, decides which: a scope's constructor points it at its report and its
 * destructor puts the former pointer back. Scopes must therefore end in the reverse order of their
 * making.
 */
#include "help/hereport.h"

#include <wx/log.h>

namespace
{
// Not owned: the report must outlive the scope that put it here.
heReport* s_current = nullptr;

void Say(heReportLevel level, const wxString& page, int line, const wxString& text)
{
    if (s_current)
    {
        s_current->Add(level, page, line, text);
        return;
    }
    heReportItem item;
    item.level = level;
    item.page = page;
    item.line = line;
    item.text = text;
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    if (level == heReportLevel::Error)
        wxLogError("%s", heFormatReportItem(item));
    else
        wxLogWarning("%s", heFormatReportItem(item));
}
} // namespace

void heReport::Add(const heReportItem& item)
{
    m_items.push_back(item);
    // A negative line is stored as 0, so items compare equal however "no line" was given.
    if (m_items.back().line < 0)
        m_items.back().line = 0;
}

void heReportSay(const heReportItem& item)
{
    if (s_current)
    {
        s_current->Add(item);
        return;
    }
    if (item.level == heReportLevel::Error)
        wxLogError("%s", heFormatReportItem(item));
    else
        wxLogWarning("%s", heFormatReportItem(item));
}

void heReport::Add(heReportLevel level, const wxString& page, int line, const wxString& text)
{
    heReportItem item;
    item.level = level;
    item.page = page;
    item.line = line < 0 ? 0 : line;
    item.text = text;
    m_items.push_back(item);
}

size_t heReport::GetCount(heReportLevel level) const
{
    size_t n = 0;
    for (const heReportItem& item : m_items)
        if (item.level == level)
            ++n;
    return n;
}

heReportScope::heReportScope(heReport& report) : m_previous(s_current)
{
    s_current = &report;
}

heReportScope::~heReportScope()
{
    s_current = m_previous;
}

void heReportWarning(const wxString& page, int line, const wxString& text)
{
    Say(heReportLevel::Warning, page, line, text);
}

void heReportError(const wxString& page, int line, const wxString& text)
{
    Say(heReportLevel::Error, page, line, text);
}

bool heIsReportCollected()
{
    return s_current != nullptr;
}

wxString heFormatReportItem(const heReportItem& item)
{
    if (item.page.empty() || item.named)
        return item.text;
    // An item logged without passing through Add may still have a negative line; it is shown like
    // 0, as "page: text".
    if (item.line > 0)
        return wxString::Format("%s:%d: %s", item.page, item.line, item.text);
    return item.page + wxT(": ") + item.text;
}
