// What the outputs of a help project list: the page outputs and the files
// they use, the project's own files, the pages' titles and names, and the
// name a help book gives its own files.

#include "help/heproject.h"

#include "help/heimport_page.h"
#include "help/helinks.h"
#include "help/heoutputsink.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"

#include <wx/filefn.h>
#include <wx/hashset.h>
#include <wx/log.h>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// The names a list holds or a walk has seen, looked up by hash: a book of
// many thousand pages would make a search of the list quadratic, and even a
// sorted set costs a dozen comparisons of names a lookup.
using heNameSet = std::unordered_set<wxString, wxStringHash, wxStringEqual>;

// A list that takes each name once, in the order they come.
class heNameList
{
public:
    explicit heNameList(wxArrayString& list) : m_list(list), m_held(list.begin(), list.end()) {}
    void AddOnce(const wxString& name)
    {
        if (m_held.insert(name).second)
            m_list.Add(name);
    }
    bool Holds(const wxString& name) const { return m_held.count(name) != 0; }
    void Reserve(size_t count) { m_held.reserve(m_held.size() + count); }

private:
    wxArrayString& m_list;
    heNameSet m_held;
};

// Where the files a page uses may come from: the project folder, links
// followed. page's source is named when a file is left out (its path is
// made only then: these lists walk every page of a large project); tell
// says whether that is reported here (a later list of the same generation
// leaves the same files out without telling again).
struct heUsedFilesOrigin
{
    const qsFolderBounds& bounds;
    const pmDocument* page;
    // Told the files left out, when given.
    heOutputSink* tell;
    // Set when a file was left out for leading outside the folder.
    bool* leftOut = nullptr;
};

// Whether a used file (relative name) may go into an output: a file there
// that lies outside the project folder once links are followed may not.
bool MayUse(const heUsedFilesOrigin& origin, const wxString& name)
{
    const wxString path = origin.bounds.GetFolder() + wxT("/") + name;
    if (origin.bounds.AllowsRead(path))
        return true;
    if (origin.leftOut)
        *origin.leftOut = true;
    if (origin.tell)
        origin.tell->Warning(origin.page->GetFullPath(), 0,
                             wxString::Format(_("%s lies outside the project folder and is left out."), name));
    return false;
}

// Adds the files a page output or a stylesheet (relative name with "/")
// uses: pictures, stylesheets, scripts and what stylesheets refer to; never
// the pages it leads to, nor anything outside the project folder. known, when
// given, holds the used links of the page output, which is then not read.
// viaStyles gathers the existing files that only style text (a stylesheet, a
// style element or attribute) refers to.
void AddUsedFiles(const heUsedFilesOrigin& origin, const wxString& relative, const std::vector<heUsedLink>* known,
                  heNameList& list, heNameSet& scanned, heNameList* viaStyles = nullptr)
{
    // A page output known to use nothing (most of them) has nothing to scan:
    // another page with the same output knows the same links.
    if (known && known->empty())
        return;
    const wxString& folder = origin.bounds.GetFolder();
    std::vector<std::pair<wxString, bool>> pending(1, std::make_pair(relative, false));
    std::vector<heUsedLink> read;
    while (!pending.empty())
    {
        const std::pair<wxString, bool> item = pending.back();
        pending.pop_back();
        if (!scanned.insert(item.first).second)
            continue;
        const std::vector<heUsedLink>* links = known;
        known = nullptr;
        if (!links)
        {
            read.clear();
            heFindUsedLinks(heReadLinkedText(folder + wxT("/") + item.first), item.second, read);
            links = &read;
        }
        for (const heUsedLink& link : *links)
        {
            const wxString& value = link.value;
            wxString path, rest, name;
            if (!heSplitLocalLink(value, path, rest))
            {
                // An absolute path names a file all the same: it is listed as
                // written, and the archive refuses it aloud.
                wxString written = heUnescapeSitemapValue(value);
                written.Trim(true).Trim(false);
                if (written.StartsWith(wxT("/")) || written.StartsWith(wxT("\\")))
                    list.AddOnce(written.BeforeFirst(wxT('?')).BeforeFirst(wxT('#')));
                continue;
            }
            if (!heJoinRelativePath(heFolderOf(item.first), path, name))
            {
                // So is one that climbs out of the project folder.
                const wxString folderOfItem = heFolderOf(item.first);
                list.AddOnce(folderOfItem.empty() ? path : folderOfItem + wxT("/") + path);
                continue;
            }
            if (!list.Holds(name) && !MayUse(origin, name))
                continue;
            list.AddOnce(name);
            if (viaStyles && link.inStyle && wxFileExists(folder + wxT("/") + name))
                viaStyles->AddOnce(name);
            if (name.Lower().EndsWith(wxT(".css")))
                pending.push_back(std::make_pair(name, true));
        }
    }
}

// The ASCII letters a Latin letter with marks is read as: one character per
// code point from U+00C0 and from U+0100; "*" has no letter.
const char kLatin1Letters[] = "AAAAAA*CEEEEIIIIDNOOOOO*OUUUUY**"
                              "aaaaaa*ceeeeiiiidnooooo*ouuuuy*y";
const char kLatinExtendedLetters[] = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOo"
                                     "OoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

struct LetterPair
{
    wxUint32 code;
    const wxChar* letters;
};
const LetterPair kLetterPairs[] = {
    {0xC6, wxT("AE")}, {0xDE, wxT("TH")}, {0xDF, wxT("ss")}, {0xE6, wxT("ae")}, {0xFE, wxT("th")},
    {0x132, wxT("IJ")}, {0x133, wxT("ij")}, {0x152, wxT("OE")}, {0x153, wxT("oe")},
};

// A name made of ASCII characters only: letters with marks lose them ("ß"
// gives "ss", "Æ" "AE"), anything else beyond ASCII is left out.
wxString FoldToAscii(const wxString& name)
{
    wxString folded;
    for (wxUniChar c : name)
    {
        const wxUint32 code = c.GetValue();
        char letter = '*';
        const auto pair = std::find_if(std::begin(kLetterPairs), std::end(kLetterPairs),
                                       [code](const LetterPair& row) { return row.code == code; });
        if (code < 0x80)
            folded << c;
        else if (pair != std::end(kLetterPairs))
            folded << pair->letters;
        else if (code >= 0xC0 && code <= 0xFF)
            letter = kLatin1Letters[code - 0xC0];
        else if (code >= 0x100 && code <= 0x17F)
            letter = kLatinExtendedLetters[code - 0x100];
        if (letter != '*')
            folded << wxUniChar(letter);
    }
    return folded;
}

} // namespace

bool heProject::GetHTMLFiles(pmDocument* doc, wxArrayString& list, bool scanImages, bool* leftOut,
                             const heLinksProvider& links)
{
    const qsFolderBounds bounds(GetProjectFolder());
    heNameSet scanned;
    // Reserved: past a few thousand names the toolkit's array grows by a
    // fixed step, copying every string each time.
    const size_t pages = CountPages(doc);
    list.Alloc(list.GetCount() + pages);
    heNameList names(list);
    names.Reserve(pages);
    heWalkDocuments(doc, [&](pmDocument* current) {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current);
        if (!page)
            return;
        const wxString output = page->GetRelativeOutputHtmlFilename(true);
        // An earlier page may have named it already (a "next" link).
        names.AddOnce(output);
        // The project file's list, made before the book's in every
        // generation, has told what is left out.
        if (scanImages)
        {
            const std::shared_ptr<const heOutputLinks> known = links ? links(*page) : nullptr;
            AddUsedFiles({bounds, page, nullptr, leftOut}, output, known ? &known->used : nullptr, names, scanned);
        }
    });
    return true;
}

void heProject::GetFilesOfStyles(wxArrayString& list, const heLinksProvider& links, heOutputSink& tell)
{
    const qsFolderBounds bounds(GetProjectFolder());
    heNameSet scanned;
    wxArrayString allFiles;
    heNameList all(allFiles);
    heNameList styled(list);
    heWalkDocuments(m_helpRootNode, [&](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
        {
            const std::shared_ptr<const heOutputLinks> known = links ? links(*page) : nullptr;
            AddUsedFiles({bounds, page, &tell}, page->GetRelativeOutputHtmlFilename(true),
                         known ? &known->used : nullptr, all, scanned, &styled);
        }
    });
}

bool heProject::GetProjectFiles(pmDocument* doc, wxArrayString& list)
{
    {
        heNameList names(list);
        names.AddOnce(wxFileNameFromPath(GetMacroFilename()));
        names.AddOnce(wxFileNameFromPath(GetMacroHeaderFilename()));
        names.AddOnce(wxFileNameFromPath(GetFilename()));
    }
    return GetProjectFiles1(doc, list);
}

bool heProject::GetProjectFiles1(pmDocument* doc, wxArrayString& list)
{
    heNameList names(list);
    heWalkDocuments(doc, [&](pmDocument* current) {
        if (!current->GetFilename().empty())
            names.AddOnce(current->GetFilename());
    });
    return true;
}

wxString heProject::GetBookBaseName() const
{
    return heBookBaseName(GetOutputBaseName());
}

wxString heBookBaseName(const wxString& base)
{
    if (base.IsAscii())
        return base;
    const wxString folded = FoldToAscii(base);
    for (wxUniChar c : folded)
    {
        if (wxIsalnum(c))
            return folded;
    }
    return wxT("book");
}

bool heProject::GetProjectURLs(wxArrayString& titles, wxArrayString& urls)
{
    return GetProjectURLs1(m_helpRootNode, titles, urls);
}

bool heProject::GetProjectURLs1(pmDocument* doc, wxArrayString& titles, wxArrayString& urls)
{
    heWalkDocuments(doc, [&](pmDocument* current) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current))
        {
            titles.Add(page->GetName());
            urls.Add(page->GetRelativeOutputHtmlFilename(true));
        }
    });
    return true;
}
