#ifndef QS_UI_HELPTOPIC_H
#define QS_UI_HELPTOPIC_H

// A short help text for a popup: title, HTML text and "See also" links,
// made into one small HTML page.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxHelpTopic
{
public:
    // Flag: a title row with a close link ("cancel").
    enum { HELP_TOPIC_CLOSE_LINK = 1 };

    explicit wxHelpTopic(const wxString& title = wxEmptyString, int flags = 0);

    void SetText(const wxString& text) { m_text = text; }
    const wxString& GetText() const { return m_text; }
    const wxString& GetTitle() const { return m_title; }

    // Font size of the page, as the font element's size; -1 by default.
    wxHelpTopic& TextSize(int size);
    // A link to a help topic by name ("help:") or by id ("helpid:").
    wxHelpTopic& HelpLink(const wxString& topic, const wxString& label = wxEmptyString);
    wxHelpTopic& HelpLink(int id, const wxString& label = wxEmptyString);

    wxString GetHtml() const;

private:
    wxString m_title;
    wxString m_text;
    wxArrayString m_linkLabels;
    wxArrayString m_linkTargets;
    int m_flags;
    int m_textSize;
};

#endif
