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
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// The names a list holds or a walk has seen, looked up by hash: a book of
// many thousand pages would make a search of the list quadratic, and even a
// sorted set costs a dozen comparisons of names a lookup.
using heNameSet = std::unordered_set<wxString, wxStringHash, wxStringEqual>;

// A list that takes each name once. What it holds is found through a table
// of the list's own places by the names' hashes: a search of the list would
// be quadratic for a book of many thousand pages, and a set of copies of
// the names costs as much again as the list.
class heNameList
{
public:
    explicit heNameList(wxArrayString& list) : m_list(list)
    {
        Reserve(list.GetCount());
        for (size_t i = 0; i < list.GetCount(); ++i)
            Place(i, HashOf(list[i]));
    }
    void AddOnce(const wxString& name)
    {
        const size_t hash = HashOf(name);
        if (Find(name, hash))
            return;
        m_list.Add(name);
        Place(m_list.GetCount() - 1, hash);
    }
    bool Holds(const wxString& name) const { return Find(name, HashOf(name)); }
    void Reserve(size_t count)
    {
        if ((count + 1) * 2 > m_slots.size())
            Rebuild(count);
    }

private:
    using View = std::basic_string_view<wxStringCharType>;

    static size_t HashOf(const wxString& name) { return std::hash<View>()(View(name.wx_str(), name.length())); }

    bool Find(const wxString& name, size_t hash) const
    {
        if (m_slots.empty())
            return false;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask; m_slots[at]; at = (at + 1) & mask)
        {
            const size_t index = m_slots[at] - 1;
            if (m_hashes[index] == hash && m_list[index] == name)
                return true;
        }
        return false;
    }

    void Place(size_t index, size_t hash)
    {
        if (m_hashes.size() <= index)
            m_hashes.resize(index + 1);
        m_hashes[index] = hash;
        if ((index + 1) * 2 > m_slots.size())
        {
            Rebuild(index + 1);
            return;
        }
        const size_t mask = m_slots.size() - 1;
        size_t at = hash & mask;
        while (m_slots[at])
            at = (at + 1) & mask;
        m_slots[at] = uint32_t(index + 1);
    }

    // Room for count names, every name placed again.
    void Rebuild(size_t count)
    {
        size_t size = 16;
        while (size < count * 2 + 2)
            size *= 2;
        m_slots.assign(size, 0);
        const size_t mask = size - 1;
        for (size_t index = 0; index < m_hashes.size() && index < m_list.GetCount(); ++index)
        {
            size_t at = m_hashes[index] & mask;
            while (m_slots[at])
                at = (at + 1) & mask;
            m_slots[at] = uint32_t(index + 1);
        }
    }

    wxArrayString& m_list;
    std::vector<uint32_t> m_slots;   // a place in the list and 1; 0: free
    std::vector<size_t> m_hashes;    // of each name of the list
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
                             const heLinksProvider& links, const heOutputNameProvider& names)
{
    const qsFolderBounds bounds(GetProjectFolder());
    heNameSet scanned;
    // Reserved: past a few thousand names the toolkit's array grows by a
    // fixed step, copying every string each time.
    const size_t pages = CountPages(doc);
    list.Alloc(list.GetCount() + pages);
    heNameList listed(list);
    listed.Reserve(pages);
    wxString made;
    heWalkDocuments(doc, [&](pmDocument* current) {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(current);
        if (!page)
            return;
        const wxString* kept = names ? names(*page) : nullptr;
        if (!kept)
            made = page->GetRelativeOutputHtmlFilename(true);
        const wxString& output = kept ? *kept : made;
        // An earlier page may have named it already (a "next" link).
        listed.AddOnce(output);
        // The project file's list, made before the book's in every
        // generation, has told what is left out.
        if (scanImages)
        {
            const std::shared_ptr<const heOutputLinks> known = links ? links(*page) : nullptr;
            AddUsedFiles({bounds, page, nullptr, leftOut}, output, known ? &known->used : nullptr, listed, scanned);
        }
    });
    return true;
}

void heProject::GetFilesOfStyles(wxArrayString& list, const heLinksProvider& links, heOutputSink& tell,
                                 const heOutputNameProvider& names)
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
            // Most pages are known to use nothing: their names need not be made.
            if (known && known->used.empty())
                return;
            const wxString* kept = names ? names(*page) : nullptr;
            AddUsedFiles({bounds, page, &tell}, kept ? *kept : page->GetRelativeOutputHtmlFilename(true),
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
