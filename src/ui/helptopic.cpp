/*
 * Collects a title, a text and links, and builds the page from them anew on each GetHtml call.
 * TextSize and HelpLink return the topic itself, so calls can be chained. The title is converted
 * from plain text, while the text and the link labels are inserted as HTML.
 */
#include "ui/helptopic.h"

#include "utils/datautils.h"

#include <wx/colour.h>
#include <wx/intl.h>

namespace
{

wxString HtmlColour(const wxColour& colour)
{
    return wxT("#") + DataUtilities::ColourToHexString(colour);
}

}  // namespace

wxHelpTopic::wxHelpTopic(const wxString& title, int flags)
    : m_title(title), m_flags(flags), m_textSize(-1)
{
}

wxHelpTopic& wxHelpTopic::TextSize(int size)
{
    m_textSize = size;
    return *this;
}

wxHelpTopic& wxHelpTopic::HelpLink(const wxString& topic, const wxString& label)
{
    // Targets and labels are parallel arrays joined by index in GetHtml, so each link must add to
    // both.
    m_linkTargets.Add(wxT("help:") + topic);
    m_linkLabels.Add(label.empty() ? wxString(_("More on")) + wxT(" ") + topic : label);
    return *this;
}

wxHelpTopic& wxHelpTopic::HelpLink(int id, const wxString& label)
{
    m_linkTargets.Add(wxString::Format(wxT("helpid:%d"), id));
    // An id has no readable name, so the page's own title stands in: "More on Printing" for a
    // topic titled Printing.
    m_linkLabels.Add(label.empty() ? wxString(_("More on")) + wxT(" ") + m_title : label);
    return *this;
}

wxString wxHelpTopic::GetHtml() const
{
    // In HTML a signed font size is relative: -1 is one step smaller, "+0" leaves the size
    // unchanged, and 3 is absolute.
    const wxString size = m_textSize == 0 ? wxString(wxT("+0")) : wxString::Format(wxT("%d"), m_textSize);
    wxString html = wxT("<html><body bgcolor=\"") + HtmlColour(wxColour(255, 255, 225)) +
                    wxT("\" text=\"") + HtmlColour(*wxBLACK) + wxT("\"><font size=\"") + size +
                    wxT("\">\n");
    if (!m_title.empty())
    {
        // Converted in a copy, so that m_title stays plain text.
        wxString title = m_title;
        DataUtilities::ConvertTextToHTML(title);
        if (m_flags & HELP_TOPIC_CLOSE_LINK)
            html << wxT("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">")
                 << wxT("<tr><td><b>") << title << wxT("</b></td>")
                 << wxT("<td align=\"right\"><b><a href=\"cancel\">X</a></b></td></tr></table>");
        else
            html << wxT("<b>") << title << wxT("</b>");
        html << wxT("<p>");
    }
    html << m_text << wxT("\n");
    if (!m_linkTargets.empty())
    {
        html << wxT("<p><b>") << _("See also:") << wxT("</b><p>");
        for (size_t i = 0; i < m_linkTargets.size(); ++i)
        {
            if (i > 0)
                html << wxT("<br>");
            html << wxT("<a href=\"") << m_linkTargets[i] << wxT("\">") << m_linkLabels[i]
                 << wxT("</a>\n");
        }
    }
    html << wxT("</font></body></html>");
    return html;
}
