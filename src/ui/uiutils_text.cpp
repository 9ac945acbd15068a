/*
 * Supplies the character set names and wraps text for drawing. FormatText hands the whole text to
 * a LineBreaker, which splits it into words and then into lines that fit the width as measured by
 * the device context, and then places the lines one below the other. The font must therefore be
 * set on the device context before the call, since both the wrapping and the line height depend on
 * it.
 */
#include "ui/uiutils_text.h"

#include <wx/dc.h>

#include <vector>

bool UICharacterSetUtilities::GetCharacterSetNames(wxArrayString& names)
{
    names.Add(wxT("utf-8"));
    for (int part : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15})
        names.Add(wxString::Format(wxT("iso-8859-%d"), part));
    for (int page : {437, 850, 852, 855, 856, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253,
                     1254, 1255, 1256, 1257, 1258})
        names.Add(wxString::Format(wxT("windows-%d"), page));
    names.Add(wxT("us-ascii"));
    names.Add(wxT("koi8-r"));
    names.Add(wxT("koi8-r-u"));
    return true;
}

namespace
{

// Breaks text into lines no wider than the width. A "%" keeps the character
// after it, so "%x" is one unit that is never split; "%n" and "\n" end a
// line; a lone carriage return ends one too.
class LineBreaker
{
public:
    LineBreaker(wxDC& dc, int width) : m_dc(dc), m_width(width) {}

    std::vector<wxString> Break(wxString text)
    {
        // Pairs are replaced first; otherwise "\r\n" would become two line ends and show a blank
        // line.
        text.Replace(wxT("\r\n"), wxT("\n"));
        text.Replace(wxT("\r"), wxT("\n"));
        for (size_t i = 0; i < text.length(); ++i)
        {
            const wxUniChar c = text[i];
            if (c == wxT('%') && i + 1 < text.length())
            {
                if (text[i + 1] == wxT('n'))
                    EndLine();
                else
                    m_word.push_back(text.Mid(i, 2));
                // The character after "%" has been used up. A "%" at the very end of the text has
                // none and is treated as an ordinary character.
                ++i;
            }
            else if (c == wxT('\n'))
                EndLine();
            else if (c == wxT(' '))
                AddWord();
            else
                m_word.push_back(wxString(c));
        }
        AddWord();
        // Text ending in a line break gets no extra blank line: "a\n" gives one line, "a\n\n"
        // gives two.
        if (!m_line.empty())
            m_lines.push_back(m_line);
        return m_lines;
    }

private:
    int Width(const wxString& text)
    {
        wxCoord width = 0, height = 0;
        m_dc.GetTextExtent(text, &width, &height);
        return width;
    }

    void EndLine()
    {
        // The pending word belongs to the line being closed. The line is stored even when empty,
        // which keeps blank lines in the text.
        AddWord();
        m_lines.push_back(m_line);
        m_line.clear();
    }

    void AddWord()
    {
        // Runs of spaces add nothing here, so they shrink to the single space put between words.
        if (m_word.empty())
            return;
        wxString word;
        for (const wxString& unit : m_word)
            word += unit;
        const wxString joined = m_line.empty() ? word : m_line + wxT(" ") + word;
        if (Width(joined) <= m_width)
            m_line = joined;
        else
        {
            if (!m_line.empty())
                m_lines.push_back(m_line);
            if (Width(word) <= m_width)
                m_line = word;
            else
            {
                wxString piece;
                for (const wxString& unit : m_word)
                {
                    // A piece takes at least one unit even if that is too wide, so no empty line
                    // is stored. With units 30 wide and a width of 100, a word of five breaks into
                    // three and two.
                    if (!piece.empty() && Width(piece + unit) > m_width)
                    {
                        m_lines.push_back(piece);
                        piece.clear();
                    }
                    piece += unit;
                }
                // The last piece stays open, so the next word can follow it on the same line.
                m_line = piece;
            }
        }
        m_word.clear();
    }

    wxDC& m_dc;
    int m_width;
    std::vector<wxString> m_lines;
    wxString m_line;
    std::vector<wxString> m_word;
};

}  // namespace

bool UITextUtilities::FormatText(wxDC& dc, const wxString& text, const wxRect& rect, int flags,
                                 bool measureOnly, int* height)
{
    const std::vector<wxString> lines = LineBreaker(dc, rect.width).Break(text);
    wxCoord unused = 0, lineHeight = 0;
    // One height serves all lines, so a blank line takes as much room as the others.
    dc.GetTextExtent(wxT("X"), &unused, &lineHeight);
    const int total = static_cast<int>(lines.size()) * lineHeight;
    if (height)
        *height = total;
    if (measureOnly)
        return true;

    // For a rectangle 100 high and three lines of 20, the text starts 40 down at the bottom and 20
    // down when centred. Centred text that is too tall starts at the top edge, so its beginning
    // stays visible.
    int y = rect.y;
    if (flags & FORMAT_BOTTOM)
        y = rect.y + rect.height - total;
    else if (flags & FORMAT_CENTRE_VERTICAL)
        y = std::max(rect.y, rect.y + (rect.height - total) / 2);
    wxDCClipper clip(dc, rect);
    for (const wxString& line : lines)
    {
        wxCoord width = 0, lineTextHeight = 0;
        dc.GetTextExtent(line, &width, &lineTextHeight);
        int x = rect.x;
        if (flags & FORMAT_RIGHT)
            x = rect.x + rect.width - width;
        else if (flags & FORMAT_CENTRE)
            x = std::max(rect.x, rect.x + (rect.width - width) / 2);
        dc.DrawText(line, x, y);
        y += lineHeight;
    }
    return true;
}

wxString UITextUtilities::GetFontName(const wxString&)
{
    return wxEmptyString;
}
