/*
 * Walks sitemap nodes one by one, from a ready list or in batches pulled from a parser.
 */
#include "help/hesitemapnodes.h"

namespace
{
const wxString& TextName()
{
    static const wxString name(wxT("TEXT"));
    return name;
}
} // namespace

heSitemapNodes::heSitemapNodes(wxSimpleHtmlParser& parser)
    : m_parser(&parser), m_batch(wxT("TOPLEVEL"), wxSIMPLEHTML_TOPLEVEL)
{
    Fill();
}

wxSimpleHtmlTag* heSitemapNodes::Next()
{
    if (m_at)
    {
        m_at = m_at->GetNext();
        Fill();
    }
    return m_at;
}

wxSimpleHtmlTag* heSitemapNodes::SkipText()
{
    while (m_at && m_at->NameIs(TextName()))
        Next();
    return m_at;
}

void heSitemapNodes::Fill()
{
    if (m_at || !m_parser)
        return;
    // This deletes the batch just passed, so node pointers taken from it must not be used after
    // Next.
    m_batch.ClearChildren();
    while (!m_batch.GetChildren() && m_parser->ParseNext(&m_batch))
    {
    }
    m_at = m_batch.GetChildren();
}
