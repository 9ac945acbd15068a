#ifndef QS_HELP_HESITEMAPNODES_H
#define QS_HELP_HESITEMAPNODES_H

// The nodes of a sitemap file (a contents or a keyword index) in order, as
// its readers walk them. Taken from a parser, each piece is deleted once it
// is passed, so a large file is never held as a node list.

#include "utils/htmlparser.h"

class heSitemapNodes
{
public:
    // The nodes from first on, as they are.
    explicit heSitemapNodes(wxSimpleHtmlTag* first) : m_at(first) {}
    // The nodes the parser makes from the text it began.
    explicit heSitemapNodes(wxSimpleHtmlParser& parser);
    heSitemapNodes(const heSitemapNodes&) = delete;
    heSitemapNodes& operator=(const heSitemapNodes&) = delete;

    // The node at hand; null at the end.
    wxSimpleHtmlTag* Get() const { return m_at; }
    wxSimpleHtmlTag* Next();
    // Moves past text nodes.
    wxSimpleHtmlTag* SkipText();

private:
    void Fill();

    wxSimpleHtmlTag* m_at = nullptr;
    wxSimpleHtmlParser* m_parser = nullptr;
    wxSimpleHtmlTag m_batch;
};

#endif
