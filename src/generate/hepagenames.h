#ifndef QS_GENERATE_HEPAGENAMES_H
#define QS_GENERATE_HEPAGENAMES_H

// The names the steps of a generation ask of every page: its output's name,
// the ledger's key of it and the output's path. They follow from the page's
// file name and the project folder alone, so the window keeps them between
// its generations and makes a page's again only when one of those changed:
// every step of a generation asked for them of each of thousands of pages.

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class heGenerationRun;
class heTextEditorDocument;

struct hePageName
{
    wxString filename;     // the page's file name they were made from
    wxString relative;     // the output's name in the project folder, with "/"
    std::string key;       // the ledger's key of the output (hePageKey)
    std::string output;    // the output's path in UTF-8; empty when it has none
};

// The names of pages, by page, made once for each file name and folder.
class hePageNames
{
public:
    // The project folder the names are made in: another one names every
    // output anew. Told by each run.
    void SetFolder(const wxString& folder);
    // The names of page as they are now; made here when not known for its
    // file name, on the thread that holds the documents.
    const hePageName& Of(const heTextEditorDocument& page);
    // Names of pages gone are let go once they are most of what is held.
    void LetGoOfOthers(size_t pagesNow);

private:
    wxString m_folder;
    std::unordered_map<const heTextEditorDocument*, hePageName> m_names;
};

// The help tree's pages of a generation, in the tree's order, each with its
// names: found once a generation, by the first step that asks.
struct heTreePages
{
    std::vector<heTextEditorDocument*> pages;
    std::vector<const hePageName*> names;   // beside pages
    // Where page stands among pages; SIZE_MAX when it is none of them.
    size_t IndexOf(const heTextEditorDocument* page) const;

    // The pages with where they stand, in the order of their addresses.
    std::vector<std::pair<const heTextEditorDocument*, size_t>> index;
};
const heTreePages& heTreePagesOf(heGenerationRun& run);

// The names of one page in run, on the thread that holds the documents.
const hePageName& heNamesOf(heGenerationRun& run, const heTextEditorDocument& page);

#endif
