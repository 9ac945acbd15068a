// A new help project made from an MS HTML Help project: the contents tree
// becomes pages (anchors and web addresses become link entries), every page
// the book lists or links becomes a page source that the preprocessor gives
// back unchanged, the files the pages use come along with their folders, and
// the keyword index, the project's settings and its context ids are kept.

#include "framework/pmlistof.h"
#include "help/heproject.h"

#include "utils/checkedcast.h"
#include "utils/encodings.h"
#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"
#include "help/heimport_page.h"
#include "help/heprogress.h"
#include "help/hesitemapnodes.h"
#include "help/helinks.h"
#include "help/heutils.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "ui/paintwhile.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"
#include "utils/htmlparser.h"
#include "utils/prompt.h"
#include "utils/spread.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmurl.h"

#include <wx/convauto.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/hashmap.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Pages and stylesheets larger than this are not read as text.
const wxFileOffset kMaxTextFileSize = 64 * 1024 * 1024;
// A book folder with more files than this is not searched for names in
// another letter case.
const size_t kMaxListedFiles = 100000;

// The book's folder: every file the import reads is looked up here and must
// lie below it once symbolic links are followed.
class heBookFolder
{
public:
    explicit heBookFolder(const wxString& folder) : m_folder(folder)
    {
        char* real = realpath(folder.fn_str(), nullptr);
        if (real)
        {
            m_real = real;
            free(real);
        }
    }

    const wxString& GetPath() const { return m_folder; }
    wxString Full(const wxString& relative) const { return m_folder + wxT("/") + relative; }

    // Whether the file (relative, with "/") is a regular file below the folder.
    // Each name is resolved once: a book's pages name the same files many
    // times over.
    bool IsInside(const wxString& relative) const
    {
        if (m_real.empty())
            return false;
        auto known = m_inside.find(relative);
        if (known != m_inside.end())
            return known->second;
        bool inside = false;
        if (char* real = realpath(Full(relative).fn_str(), nullptr))
        {
            const std::string path(real);
            free(real);
            struct stat info;
            inside = path.size() > m_real.size() + 1 && path.compare(0, m_real.size(), m_real) == 0 &&
                     path[m_real.size()] == '/' && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        m_inside.emplace(relative, inside);
        return inside;
    }

    // The name of the file a book-relative path names, in the letter case it
    // has on disk (books made on Windows do not care); false when there is
    // no such file inside the folder.
    bool Find(const wxString& relative, wxString& actual)
    {
        if (relative.empty())
            return false;
        if (IsInside(relative))
        {
            actual = relative;
            return true;
        }
        ListFiles();
        auto it = m_lower.find(relative.Lower());
        if (it == m_lower.end() || !IsInside(it->second))
            return false;
        actual = it->second;
        return true;
    }

    bool Read(const wxString& relative, std::string& bytes) const
    {
        return IsInside(relative) && ReadInside(relative, bytes);
    }

    // Read for a file IsInside said lies inside: safe on several threads at
    // once, as it looks nothing up.
    bool ReadInside(const wxString& relative, std::string& bytes) const
    {
        const wxString path = Full(relative);
        return wxFileName::GetSize(path) <= kMaxTextFileSize && heReadFileBytes(path, bytes);
    }

private:
    void ListFiles()
    {
        if (m_listed)
            return;
        m_listed = true;
        std::vector<wxString> folders(1, wxString());
        size_t count = 0;
        while (!folders.empty() && count < kMaxListedFiles)
        {
            const wxString folder = folders.back();
            folders.pop_back();
            wxLogNull quiet;
            wxDir dir(folder.empty() ? m_folder : Full(folder));
            if (!dir.IsOpened())
                continue;
            wxString name;
            for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
                 more = dir.GetNext(&name))
            {
                const wxString relative = folder.empty() ? name : folder + wxT("/") + name;
                const wxString full = Full(relative);
                // Linked folders are not followed: they could lead anywhere, or in a circle.
                if (wxFileName::Exists(full, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW) &&
                    wxFileName::DirExists(full))
                    continue;
                if (wxFileName::DirExists(full))
                    folders.push_back(relative);
                else if (m_lower.emplace(relative.Lower(), relative).second)
                    count++;
            }
        }
    }

    wxString m_folder;
    std::string m_real;
    bool m_listed = false;
    std::map<wxString, wxString> m_lower;
    mutable std::unordered_map<wxString, bool, wxStringHash, wxStringEqual> m_inside;
};

struct heContentsId
{
    pmDocument* doc;
    long id;
};

// What a link to a book file becomes in the project.
struct heRenamedLink
{
    bool changed = false;
    wxString link; // when changed, without its anchor or query
};
} // namespace

struct heHHPImportState
{
    explicit heHHPImportState(const wxString& path) : book(path) {}

    heBookFolder book;
    wxString charset;                                 // the .hhp's "Charset", else its language's
    wxString contentsCharset;                         // what the contents was read in
    std::vector<wxString> pageCharsets;               // for pages that are not in the charset they declare
    std::vector<wxString> listedFiles;                // [FILES] entries that are no pages
    std::vector<heTextEditorDocument*> pages;         // in the order they were made
    std::map<heTextEditorDocument*, wxString> sources; // page -> book file ("" when it has none)
    std::map<wxString, heTextEditorDocument*> pageOf; // book file -> its page
    // Where the links of each page's text are (start, length), found when
    // the pages were first read.
    std::unordered_map<wxString, std::vector<std::pair<size_t, size_t>>, wxStringHash, wxStringEqual> linksOf;
    // Renamed links by folder, new folder and path; valid while pageOf stays.
    std::unordered_map<wxString, heRenamedLink, wxStringHash, wxStringEqual> renamedLinks;
    std::set<wxString> pageFiles;                     // page file names given so far
    std::set<wxString> resources;                     // book files the pages use
    std::set<wxString> copied;                        // book files already in the project
    std::vector<heContentsId> contentsIds;            // "ID" params of the contents
    int depth = 0;
    std::vector<wxString> madeFolders;                // folders the import made, outermost first
    size_t entriesDone = 0;                           // contents entries read so far
    size_t entriesTotal = 0;                          // of about as many
};

namespace
{
void ShowImportMessage(const wxString& message)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
        manager->MsgBox(message, _("Import from HHP"), wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
    else
        qsAsk(message, _("Import from HHP"), wxOK | wxICON_EXCLAMATION, nullptr);
}

// Makes the folder target goes in; the folders it had to make join made,
// so that a cancelled import takes them back.
void MakeFolderFor(const wxString& target, std::vector<wxString>& made)
{
    std::vector<wxString> missing;
    for (wxString folder = wxPathOnly(target); !folder.empty() && !wxFileName::DirExists(folder);
         folder = wxPathOnly(folder))
    {
        missing.push_back(folder);
        if (folder == wxPathOnly(folder))
            break;
    }
    if (missing.empty())
        return;
    {
        wxLogNull quiet;
        qsMakeFolders(wxPathOnly(target), wxS_DIR_DEFAULT);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    {
        if (wxFileName::DirExists(*it))
            made.push_back(*it);
    }
}

bool CopyOneFile(const wxString& source, const wxString& target, std::vector<wxString>& madeFolders)
{
    MakeFolderFor(target, madeFolders);
    bool copied;
    {
        wxLogNull quiet;
        // Made beside the target and renamed in its folder held open.
        copied = pmCopyFileIntoPlace(source, target);
    }
    if (!copied)
        wxLogError(_("Could not copy %s to %s"), source, target);
    return copied;
}

// About how many entries a contents file has (its list items), for the
// progress.
size_t CountListItems(const std::string& bytes)
{
    size_t count = 0;
    for (size_t at = bytes.find('<'); at != std::string::npos && at + 3 <= bytes.size(); at = bytes.find('<', at + 1))
    {
        if ((bytes[at + 1] == 'l' || bytes[at + 1] == 'L') && (bytes[at + 2] == 'i' || bytes[at + 2] == 'I') &&
            (at + 3 == bytes.size() || !std::isalnum(static_cast<unsigned char>(bytes[at + 3]))))
            ++count;
    }
    return count;
}

// Every file name of doc and the documents below it.
void CollectFilenames(pmDocument* doc, std::vector<wxString>& names)
{
    if (!doc->GetFilename().empty())
        names.push_back(doc->GetFilename());
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        CollectFilenames(child, names);
}

bool IsSectionLine(const wxString& line)
{
    return !line.empty() && line[0] == wxT('[') && line.Last() == wxT(']');
}

// Finds the line after the section's header; false when there is none.
bool FindSection(wxTextFile& file, const wxString& section, size_t& first)
{
    for (size_t i = 0; i < file.GetLineCount(); ++i)
    {
        const wxString& line = file.GetLine(i);
        if (IsSectionLine(line) && line.Mid(1, line.length() - 2).CmpNoCase(section) == 0)
        {
            first = i + 1;
            return true;
        }
    }
    return false;
}

bool HasHtmlExtension(const wxString& name)
{
    wxString ext = wxFileName(name, wxPATH_UNIX).GetExt();
    return ext.CmpNoCase(wxT("htm")) == 0 || ext.CmpNoCase(wxT("html")) == 0;
}

// The name without its extension (the part after the last dot of the last
// component).
wxString WithoutExtension(const wxString& name)
{
    wxString stem = name;
    FileUtilities::StripExtension(stem, wxEmptyString);
    return stem;
}

bool IsCssFile(const wxString& name)
{
    return wxFileName(name, wxPATH_UNIX).GetExt().CmpNoCase(wxT("css")) == 0;
}

// An address outside any book: a web, mail or news address.
// A contents parameter kept to be written back, as one "name=value" line:
// a line break in the value becomes a blank, and the name keeps no "=".
wxString KeptParam(const wxString& name, const wxString& value)
{
    wxString line;
    for (wxUniChar ch : name)
    {
        if (ch.GetValue() >= 0x20 && ch != wxT('=') && ch != wxT('"'))
            line << ch;
    }
    line.Trim(true).Trim(false);
    if (line.empty())
        return line;
    line << wxT('=');
    for (wxUniChar ch : value)
        line << (ch.GetValue() < 0x20 ? wxUniChar(wxT(' ')) : ch);
    return line;
}

// The parameters of the contents' own properties object, which stands
// among the nodes before the list; the nodes are left at the list.
wxArrayString ContentsProperties(heSitemapNodes& nodes)
{
    wxArrayString kept;
    bool read = false;
    for (wxSimpleHtmlTag* node = nodes.Get(); node && !node->NameIs(wxT("UL")); node = nodes.Get())
    {
        if (read || !node->IsOpen() || !node->NameIs(wxT("OBJECT")) ||
            !node->HasAttribute(wxT("TYPE"), wxT("text/site properties")))
        {
            nodes.Next();
            continue;
        }
        read = true;
        for (node = nodes.Next(); node && !node->NameIs(wxT("UL")); node = nodes.Next())
        {
            if (node->NameIs(wxT("TEXT")))
                continue;
            if (!node->IsOpen() || !node->NameIs(wxT("PARAM")))
                break;
            const wxString param = KeptParam(node->GetAttributeValue(wxT("NAME")),
                                             heUnescapeSitemapValue(node->GetAttributeValue(wxT("VALUE"))));
            if (!param.empty())
                kept.Add(param);
        }
    }
    return kept;
}

bool IsWebAddress(const wxString& local)
{
    const wxString lower = local.Lower();
    for (const wxChar* scheme : {wxT("http:"), wxT("https:"), wxT("ftp:"), wxT("mailto:"), wxT("news:")})
    {
        if (lower.StartsWith(scheme))
            return true;
    }
    return lower.StartsWith(wxT("www."));
}

// A value from a project file line: up to the first ";" comment, trimmed.
wxString HHPFieldValue(const wxString& value)
{
    wxString out = value;
    out.Trim(true).Trim(false);
    return out;
}

// "#include name", "#include \"name\"" or "#include <name>": the name.
bool IncludedName(const wxString& line, wxString& name)
{
    wxString text = line;
    text.Trim(false);
    if (!text.StartsWith(wxT("#include")))
        return false;
    text = text.Mid(8);
    text.Trim(true).Trim(false);
    if (!text.empty() && (text[0] == wxT('"') || text[0] == wxT('<')))
    {
        const wxUniChar close = text[0] == wxT('"') ? wxUniChar(wxT('"')) : wxUniChar(wxT('>'));
        text = text.Mid(1).BeforeFirst(close);
    }
    name = text;
    return !name.empty();
}

// "#define NAME VALUE" with a decimal or 0x value, comments allowed after.
bool DefinedId(const wxString& line, wxString& name, long& id)
{
    wxStringTokenizer words(line, wxT(" \t"), wxTOKEN_STRTOK);
    if (!words.HasMoreTokens() || words.GetNextToken() != wxT("#define") || !words.HasMoreTokens())
        return false;
    name = words.GetNextToken();
    if (!words.HasMoreTokens())
        return false;
    wxString value = words.GetNextToken();
    value = value.BeforeFirst(wxT('/'));
    if (value.Lower().StartsWith(wxT("0x")))
        return value.Mid(2).ToLong(&id, 16);
    return value.ToLong(&id, 10);
}

// Where a contents entry's page output is reached: its relative output
// name with the anchor.
wxString EntryLocal(heTextEditorDocument* page, const wxString& anchor)
{
    wxString local = page->GetRelativeOutputHtmlFilename(true);
    if (!anchor.empty())
        local << wxT("#") << anchor;
    return local;
}

wxString PageFileStem(const wxString& stem)
{
    wxString base = stem.empty() ? wxString(wxT("doc")) : stem;
    if (base.Last() != wxT('-'))
        base += wxT('-');
    return base;
}

bool IsNameChar(wxChar c)
{
    // Characters that continue a file name or address in a link; anything
    // else ends the name.
    static const wxString ends = wxT("\"'=()<>#?&;, \t\r\n");
    return ends.Find(c) == wxNOT_FOUND;
}

// The lines of the project file: a byte order mark or UTF-8 is taken as
// such, anything else is read in the charset given (none: windows-1252).
void ReadHHPLines(const std::string& bytes, const wxString& charset, wxTextFile& file)
{
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || bytes.compare(0, 2, "\xFF\xFE") == 0 ||
                        bytes.compare(0, 2, "\xFE\xFF") == 0;
    wxString text;
    size_t bad = 0;
    if (charset.empty() || marked || heIsUtf8BeyondAscii(bytes))
        text = heDecodeHtmlBytes(bytes, wxString(), wxString());
    else
        text = heDecodeLeniently(bytes, charset, bad);
    file.Clear();
    wxString line;
    for (size_t i = 0; i < text.length(); i++)
    {
        const wxUniChar c = text[i];
        if (c != wxT('\r') && c != wxT('\n'))
        {
            line << c;
            continue;
        }
        if (c == wxT('\r') && i + 1 < text.length() && text[i + 1] == wxT('\n'))
            i++;
        file.AddLine(line);
        line.clear();
    }
    if (!line.empty())
        file.AddLine(line);
}

// Every "key=value" line of the options: those before the first section
// and those of [OPTIONS].
wxArrayString HHPOptionLines(wxTextFile& file)
{
    wxArrayString lines;
    size_t first = 0;
    const bool section = FindSection(file, wxT("OPTIONS"), first);
    for (size_t start : {size_t(0), first})
    {
        for (size_t i = start; i < file.GetLineCount(); ++i)
        {
            const wxString& line = file.GetLine(i);
            if (!line.empty() && line[0] == wxT('['))
                break;
            if (line.Find(wxT('=')) != wxNOT_FOUND)
                lines.Add(line);
        }
        if (!section)
            break;
    }
    return lines;
}

// The charset the book's pages declare: that of the first one that does,
// of the default topic, the [FILES] entries and the first contents entries.
wxString DeclaredPagesCharset(heBookFolder& book, const wxString& defaultTopic, const wxArrayString& entries,
                              const std::string& contents)
{
    wxArrayString candidates;
    candidates.Add(defaultTopic);
    for (const wxString& entry : entries)
        candidates.Add(entry);
    // "Local" values, found in the bytes: their names are ASCII in every
    // charset a book is written in.
    const size_t kLookedAt = 24;
    std::string lower = contents.substr(0, 256 * 1024);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
    for (size_t at = lower.find("\"local\""); at != std::string::npos && candidates.size() < entries.size() + kLookedAt;
         at = lower.find("\"local\"", at + 1))
    {
        const size_t value = lower.find("value=\"", at);
        const size_t end = value == std::string::npos ? value : contents.find('"', value + 7);
        if (end == std::string::npos)
            break;
        candidates.Add(wxString::FromUTF8(contents.substr(value + 7, end - value - 7)));
    }
    size_t looked = 0;
    for (const wxString& candidate : candidates)
    {
        wxString name = HHPFieldValue(candidate).BeforeFirst(wxT('#'));
        name.Replace(wxT("\\"), wxT("/"));
        heProject::NormalizeLocalFilename(name);
        wxString found;
        if (!HasHtmlExtension(name) || !pmProject::IsSafeRelativeName(name) ||
            !heJoinRelativePath(wxString(), name, found) || !book.Find(found, found))
            continue;
        const wxString declared = FileUtilities::FindHtmlEncoding(book.Full(found));
        if (!declared.empty())
            return declared.Lower();
        if (++looked == kLookedAt)
            break;
    }
    return wxString();
}

// The charset a sitemap file (contents, keyword index) is read in: a byte
// order mark, its own declaration, the book's charset, the pages' declared
// one, UTF-8 when the bytes are UTF-8, else windows-1252. A single-byte
// code page that only the book's language suggests gives way to bytes that
// are UTF-8: text in such a code page almost never is.
wxString SitemapCharset(const std::string& bytes, const wxString& bookCharset, bool languageOnly,
                        const std::function<wxString()>& pagesCharset)
{
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return wxT("utf-8");
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0))
        return wxT("utf-16");
    const wxString own = FileUtilities::FindHtmlEncodingInBytes(bytes);
    if (!own.empty())
        return own.Lower();
    const bool utf8 = heIsUtf8BeyondAscii(bytes);
    if (!bookCharset.empty() && !(languageOnly && utf8 && !heIsMultiByteCharset(bookCharset)))
        return bookCharset;
    const wxString pages = pagesCharset();
    if (!pages.empty())
        return pages;
    return utf8 ? wxT("utf-8") : wxT("windows-1252");
}

// The Windows character set code of a charset for the project's contents
// and index files; -1 for UTF-8 and the Western code pages, which the
// project's default serves.
int WindowsCharsetCode(const wxString& charset)
{
    static const struct
    {
        const wxChar* names;
        int code;
    } rows[] = {
        {wxT(" cp936 gbk x-gbk gb2312 euc-cn windows-936 "), 134},
        {wxT(" cp950 big5 windows-950 "), 136},
        {wxT(" cp932 shift_jis shift-jis sjis x-sjis windows-31j "), 128},
        {wxT(" cp949 euc-kr ks_c_5601-1987 windows-949 "), 129},
        {wxT(" cp1251 windows-1251 "), 204},
        {wxT(" cp1250 windows-1250 "), 238},
        {wxT(" cp1253 windows-1253 "), 161},
        {wxT(" cp1254 windows-1254 "), 162},
        {wxT(" cp1257 windows-1257 "), 186},
        {wxT(" cp1255 windows-1255 "), 177},
        {wxT(" cp1256 windows-1256 "), 178},
    };
    wxString name = charset.Lower();
    name.Trim(true).Trim(false);
    if (name.empty() || name.Find(wxT(' ')) != wxNOT_FOUND)
        return -1;
    const wxString key = wxT(" ") + name + wxT(" ");
    for (const auto& row : rows)
    {
        if (wxString(row.names).Find(key) != wxNOT_FOUND)
            return row.code;
    }
    return -1;
}

// The book's keyword index, so the keywords stay with the project; read in
// the charset found for it, else in the first that reads it whole. A file
// without a list holds no keyword.
void LoadBookKeywordIndex(heIndexFile& index, const wxString& indexPath, const wxString& indexCharset,
                          const wxString& bookCharset)
{
    if (!wxFileName::FileExists(indexPath))
        return;
    const wxString encodings[] = {heDecodingCharsetName(indexCharset),
                                  heDecodingCharsetName(FileUtilities::FindHtmlEncoding(indexPath)),
                                  heDecodingCharsetName(bookCharset), wxT("utf-8"), wxT("windows-1252"),
                                  wxT("ISO-8859-1")};
    {
        wxLogNull quiet;
        for (const wxString& encoding : encodings)
        {
            if (heNormaliseCharsetName(encoding).empty())
                continue;
            index.LoadFile(indexPath, heNormaliseCharsetName(encoding));
            if (!index.GetLoadFailed())
                break;
        }
    }
    if (index.GetLoadFailed())
    {
        std::string bytes;
        heReadFileBytes(indexPath, bytes);
        std::transform(bytes.begin(), bytes.end(), bytes.begin(), [](char c) { return char(std::tolower(c)); });
        if (bytes.find("<li") != std::string::npos)
            wxLogWarning(_("The index file %s could not be read; the project's keyword index starts empty."),
                         indexPath);
        index.Clear();
        index.MarkSaved();
    }
    index.SetModified(false);
}

// Replaces whole occurrences of the old names, in one pass so that a name
// just written is never renamed again; at one place the first name of the
// list that fits wins.
wxString ReplaceWholeNames(const wxString& text, const wxArrayString& oldNames,
                           const wxArrayString& newNames)
{
    struct Hit
    {
        size_t pos;
        size_t index;
    };
    std::vector<Hit> hits;
    for (size_t i = 0; i < oldNames.GetCount() && i < newNames.GetCount(); ++i)
    {
        const wxString& name = oldNames[i];
        if (name.empty())
            continue;
        for (size_t pos = text.find(name); pos != wxString::npos; pos = text.find(name, pos + 1))
        {
            size_t end = pos + name.length();
            // "a.html" is not a part of "data.html" nor of "sub/a.html".
            if (pos > 0 && IsNameChar(text[pos - 1]))
                continue;
            if (end < text.length() && IsNameChar(text[end]))
                continue;
            hits.push_back({pos, i});
        }
    }
    if (hits.empty())
        return text;
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.pos < b.pos || (a.pos == b.pos && a.index < b.index);
    });
    wxString result;
    size_t at = 0;
    for (const Hit& hit : hits)
    {
        if (hit.pos < at)
            continue;
        result.append(text, at, hit.pos - at);
        result += newNames[hit.index];
        at = hit.pos + oldNames[hit.index].length();
    }
    result.append(text, at, wxString::npos);
    return result;
}
} // namespace

void heProject::TakeBackHHPImport(pmDocument* helpRoot, size_t helpChildren, pmDocument* resourceRoot,
                                  size_t resourceChildren, const wxArrayString& addedBefore, bool keywordFileExisted)
{
    // The documents the import added, with their unsaved content, last
    // first: each is taken off its list where it stands, not looked for.
    for (auto [root, keep] : {std::make_pair(helpRoot, helpChildren), std::make_pair(resourceRoot, resourceChildren)})
    {
        if (!root)
            continue;
        wxList& children = root->GetChildren();
        while (children.GetCount() > keep)
        {
            const wxList::compatibility_iterator last = children.GetLast();
            pmDocument* added = static_cast<pmDocument*>(last->GetData());
            std::vector<wxString> names;
            CollectFilenames(added, names);
            for (const wxString& name : names)
                ForgetStoredContent(name);
            children.Erase(last);
            added->SetParent(nullptr);
            added->DeleteDocument(pmDELETE_OBJECTS);
        }
    }
    // The files it wrote, then the folders it made, innermost first (a
    // folder that holds something else stays). Thousands of them take a
    // while: they go beside the windows, which keep being painted.
    const std::set<wxString> before(addedBefore.begin(), addedBefore.end());
    wxArrayString written = m_addList;
    m_addList.Clear();
    std::vector<std::string> files;
    for (const wxString& path : written)
    {
        if (before.count(path))
            m_addList.Add(path);
        else if (wxFileName::Exists(path, wxFILE_EXISTS_REGULAR | wxFILE_EXISTS_NO_FOLLOW) && CheckWritePath(path))
            files.push_back(std::string(path.fn_str()));
    }
    const wxString keywords = GetKeywordIndexFilename();
    if (!keywordFileExisted && wxFileName::Exists(keywords, wxFILE_EXISTS_REGULAR | wxFILE_EXISTS_NO_FOLLOW) &&
        CheckWritePath(keywords))
        files.push_back(std::string(keywords.fn_str()));
    KeywordIndex().Clear();
    std::vector<std::string> folders;
    if (m_hhpImport)
        for (auto it = m_hhpImport->madeFolders.rbegin(); it != m_hhpImport->madeFolders.rend(); ++it)
            folders.push_back(std::string(it->fn_str()));
    qsRunWhilePainting([&files, &folders] {
        for (const std::string& file : files)
            unlink(file.c_str());
        for (const std::string& folder : folders)
            rmdir(folder.c_str());
    });
    m_hhpImport.reset();
}

heHHPImportState& heProject::GetHHPImportState()
{
    if (!m_hhpImport)
        m_hhpImport = std::make_shared<heHHPImportState>(wxString());
    return *m_hhpImport;
}

bool heProject::GetHHPValue(wxTextFile& file, const wxString& section, const wxString& key,
                            wxString& value)
{
    // From the line "from" to the next section header.
    auto find = [&](size_t from) {
        for (size_t i = from; i < file.GetLineCount(); ++i)
        {
            const wxString& line = file.GetLine(i);
            if (!line.empty() && line[0] == wxT('['))
                break;
            int eq = line.Find(wxT('='));
            if (eq != wxNOT_FOUND && line.Left(size_t(eq)).CmpNoCase(key) == 0)
            {
                value = line.Mid(size_t(eq) + 1);
                return true;
            }
        }
        return false;
    };
    // Option lines before the first section are options too: the compiler
    // and the toolkit's reader take them.
    if (section.CmpNoCase(wxT("OPTIONS")) == 0 && find(0))
        return true;
    size_t first = 0;
    return FindSection(file, section, first) && find(first);
}

bool heProject::GetHHPEntries(wxTextFile& file, const wxString& section, wxArrayString& entries)
{
    size_t i = 0;
    if (!FindSection(file, section, i))
        return false;
    for (; i < file.GetLineCount(); ++i)
    {
        const wxString& line = file.GetLine(i);
        if (!line.empty() && line[0] == wxT('['))
            break;
        if (!line.empty())
            entries.Add(line);
    }
    return true;
}

void heProject::NormalizeLocalFilename(wxString& name)
{
    int hash = name.Find(wxT('#'), true);
    if (hash != wxNOT_FOUND)
        name = name.Left(size_t(hash));
    int colon = name.Find(wxT(':'), true);
    if (colon != wxNOT_FOUND)
        name = name.Mid(size_t(colon) + 1);
    if (name.StartsWith(wxT("/")))
        name.Remove(0, 1);
}

bool heProject::IsSafeLocalName(const wxString& name)
{
    wxString normal = name;
    NormalizeLocalFilename(normal);
    if (normal.empty() || name.StartsWith(wxT("/")) || normal.StartsWith(wxT("/")))
        return false;
    if (name.Find(wxT('\\')) != wxNOT_FOUND)
        return false;
    // A drive letter ("C:") anywhere a path could start.
    if (name.length() >= 2 && wxIsalpha(name[0]) && name[1] == wxT(':'))
        return false;
    if (normal.length() >= 2 && wxIsalpha(normal[0]) && normal[1] == wxT(':'))
        return false;
    return pmProject::IsSafeRelativeName(normal);
}

heTextEditorDocument* heProject::AddHHPPage(pmDocument* parent, const wxString& title,
                                             const wxString& source, const wxString& pageFile)
{
    heHHPImportState& state = GetHHPImportState();
    heTextEditorDocument* page = NewImportedPage(parent, title);

    wxString file = pageFile;
    if (file.empty() || state.pageFiles.count(file) || !IsSafeRelativeName(file))
    {
        // Another entry has the name ("a.htm" and "a.html"), or there is none.
        const wxString stem = file.empty() ? PageFileStem(GetDocumentBaseName()) : WithoutExtension(file) + wxT("-");
        do
            file = GenerateDocumentFilename(stem, wxT("htd"));
        while (state.pageFiles.count(file));
    }
    state.pageFiles.insert(file);
    page->SetFilename(file);
    state.pages.push_back(page);
    state.sources[page] = source;
    if (!source.empty())
        state.pageOf[source] = page;
    state.renamedLinks.clear();
    return page;
}

heTextEditorDocument* heProject::AddHiddenHHPPage(pmDocument* parent, const wxString& source)
{
    heHHPImportState& state = GetHHPImportState();
    std::string bytes;
    state.book.Read(source, bytes);
    wxString title = heHtmlTitleOfText(
        heDecodePageBytes(bytes, FileUtilities::FindHtmlEncodingInBytes(bytes), state.pageCharsets));
    if (title.empty())
        title = _("Untitled");
    heTextEditorDocument* page = AddHHPPage(parent, title, source, WithoutExtension(source) + wxT(".htd"));
    page->SetVisibleInContents(false);
    return page;
}

pmDocument* heProject::AddHHCHeading(pmDocument* parent, const wxString& title)
{
    pmHTMLFolderDocument* heading = new pmHTMLFolderDocument(title);
    if (parent)
        parent->AddChild(heading, nullptr);
    heading->SetProject(this);
    heading->SetContentsHeading(true);
    heading->CreateNewDocument();
    return heading;
}

pmDocument* heProject::AddHHPLink(pmDocument* parent, const wxString& title, const wxString& url)
{
    pmURLDocument* link = new pmURLDocument(title);
    if (parent)
        parent->AddChild(link, nullptr);
    link->SetProject(this);
    link->SetURL(url);
    link->CreateNewDocument();
    return link;
}

bool heProject::ImportFromHHP(const wxString& path)
{
    wxFileName hhpName(path);
    hhpName.MakeAbsolute();
    const wxString folder = hhpName.GetPath();
    const wxString name = hhpName.GetName();

    std::string hhpBytes;
    bool opened;
    {
        wxLogNull quiet;
        opened = hhpName.FileExists() && wxFileName::GetSize(hhpName.GetFullPath()) <= kMaxTextFileSize &&
                 heReadFileBytes(hhpName.GetFullPath(), hhpBytes);
    }
    if (!opened)
    {
        ShowImportMessage(_("Sorry, could not open the HHP file."));
        return false;
    }
    // Read once for the options that name its charset, then again in that
    // charset when the file is not UTF-8.
    wxTextFile file;
    ReadHHPLines(hhpBytes, wxString(), file);
    wxString charset;
    wxString language;
    GetHHPValue(file, wxT("OPTIONS"), wxT("Charset"), charset);
    GetHHPValue(file, wxT("OPTIONS"), wxT("Language"), language);
    unsigned long languageCode = 0;
    const wxString languageWord = HHPFieldValue(language).BeforeFirst(wxT(' '));
    if (!languageWord.Lower().StartsWith(wxT("0x")) || !languageWord.Mid(2).ToULong(&languageCode, 16) ||
        languageCode > 0xFFFF)
        languageCode = 0;
    const bool charsetNamed = !HHPFieldValue(charset).empty();
    const wxString bookCharset = charsetNamed ? HHPFieldValue(charset).Lower()
                                              : wxEncodingEnumerator::GetCodePageOfLanguage(int(languageCode));
    if (!bookCharset.empty())
        ReadHHPLines(hhpBytes, bookCharset, file);

    wxString contentsName;
    wxString indexName;
    wxString defaultTopic;
    wxString title;
    wxString window;
    if (!GetHHPValue(file, wxT("OPTIONS"), wxT("Contents file"), contentsName))
        contentsName = name + wxT(".hhc");
    GetHHPValue(file, wxT("OPTIONS"), wxT("Index file"), indexName);
    GetHHPValue(file, wxT("OPTIONS"), wxT("Default topic"), defaultTopic);
    GetHHPValue(file, wxT("OPTIONS"), wxT("Title"), title);
    GetHHPValue(file, wxT("OPTIONS"), wxT("Default Window"), window);
    // The compiler takes the pages from the contents when there is no
    // [FILES] section, so a project without one is read with no extra pages.
    wxArrayString entries;
    GetHHPEntries(file, wxT("FILES"), entries);
    wxArrayString aliases;
    wxArrayString maps;
    GetHHPEntries(file, wxT("ALIAS"), aliases);
    GetHHPEntries(file, wxT("MAP"), maps);
    wxArrayString windows;
    wxArrayString popups;
    GetHHPEntries(file, wxT("WINDOWS"), windows);
    GetHHPEntries(file, wxT("TEXT POPUPS"), popups);
    const wxArrayString options = HHPOptionLines(file);

    m_hhpImport = std::make_shared<heHHPImportState>(folder);
    heHHPImportState& state = *m_hhpImport;
    state.charset = bookCharset;
    // The new files are forced to the disk together at the end, not one by one.
    pmSyncLater syncLater;
    // The names of the many documents made below are checked against one
    // listing of the project folder.
    struct Listing
    {
        pmProject& project;
        explicit Listing(pmProject& p) : project(p) { project.BeginFolderListing(); }
        ~Listing() { project.EndFolderListing(); }
    } listing(*this);
    // What a cancelled import takes back.
    pmDocument* const helpRootBefore = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    pmDocument* const resourceRootBefore = m_resourceRootNode ? m_resourceRootNode : GetProjectRootNode();
    const size_t helpChildren = helpRootBefore ? helpRootBefore->GetChildren().GetCount() : 0;
    const size_t resourceChildren = resourceRootBefore ? resourceRootBefore->GetChildren().GetCount() : 0;
    const bool keywordFileExisted = wxFileName::Exists(GetKeywordIndexFilename(), wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW);
    const wxArrayString addedBefore = m_addList;
    auto cancelled = [&]() {
        if (!heProgressCancelled())
            return false;
        // What it wrote goes again: nothing to wait for the disk for.
        syncLater.GiveUp();
        TakeBackHHPImport(helpRootBefore, helpChildren, resourceRootBefore, resourceChildren, addedBefore,
                          keywordFileExisted);
        return true;
    };

    // Nothing is read from outside the book's folder, the contents file
    // included.
    wxString contentsFile;
    contentsName = HHPFieldValue(contentsName);
    contentsName.Replace(wxT("\\"), wxT("/"));
    if (!contentsName.empty() && !heJoinRelativePath(wxString(), contentsName, contentsFile))
        contentsFile.clear();
    if (contentsFile.empty() || !pmProject::IsSafeRelativeName(contentsName) ||
        !state.book.Find(contentsFile, contentsFile))
    {
        if (wxFileName::FileExists(folder + wxT("/") + contentsName))
            wxLogWarning(_("The contents file %s lies outside the book's folder; it is not read."), contentsName);
        m_hhpImport.reset();
        ShowImportMessage(_("Sorry, could not find the HHC file."));
        return false;
    }
    std::string contentsBytes;
    if (!state.book.Read(contentsFile, contentsBytes))
    {
        m_hhpImport.reset();
        ShowImportMessage(_("Sorry, could not parse the HHC file."));
        return false;
    }

    // What the pages declare is looked for only when the book does not say.
    bool pagesLooked = false;
    wxString pagesCharset;
    auto declaredByPages = [&]() {
        if (!pagesLooked)
            pagesCharset = DeclaredPagesCharset(state.book, defaultTopic, entries, contentsBytes);
        pagesLooked = true;
        return pagesCharset;
    };
    const bool languageOnly = !charsetNamed;
    state.contentsCharset = SitemapCharset(contentsBytes, bookCharset, languageOnly, declaredByPages);
    // A page whose bytes are not what it declares (a theme that writes one
    // charset into the pages of every language) is in the book's own code page.
    state.pageCharsets = {bookCharset, state.contentsCharset};

    wxString indexFile;
    indexName = HHPFieldValue(indexName);
    if (!indexName.empty())
    {
        wxString joined;
        wxString unix = indexName;
        unix.Replace(wxT("\\"), wxT("/"));
        if (pmProject::IsSafeRelativeName(indexName) && heJoinRelativePath(wxString(), unix, joined) &&
            state.book.Find(joined, joined))
            indexFile = joined;
        else if (wxFileName::Exists(folder + wxT("/") + indexName) || wxIsAbsolutePath(indexName))
            wxLogWarning(_("The index file %s lies outside the book's folder; it is not read."), indexName);
    }
    // The keyword index is read in the charset a sitemap file is read in.
    wxString indexCharset;
    if (!indexFile.empty())
    {
        std::string indexBytes;
        if (state.book.Read(indexFile, indexBytes))
            indexCharset = SitemapCharset(indexBytes, bookCharset, languageOnly, declaredByPages);
    }
    // Read before the contents makes its entries: the index's text is then
    // held while the project is still small.
    if (!indexFile.empty())
        LoadBookKeywordIndex(KeywordIndex(), state.book.Full(indexFile), indexCharset, state.charset);

    pmDocument* helpRoot = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    const bool newProject = !helpRoot || helpRoot->GetChildren().IsEmpty();
    wxArrayString oldNames;
    wxArrayString newNames;
    {
        // Its nodes are taken as they are read: a big book's contents is
        // never held as a list of nodes.
        wxSimpleHtmlParser parser;
        {
            size_t bad = 0;
            wxString text = heDecodeLeniently(contentsBytes, state.contentsCharset, bad);
            state.entriesTotal = CountListItems(contentsBytes);
            std::string().swap(contentsBytes);
            text.Replace(wxT("\r\n"), wxT("\n"));
            text.Replace(wxT("\r"), wxT("\n"));
            parser.BeginText(text);
        }
        heSitemapNodes nodes(parser);
        // A contents file may start with its list, without any head.
        m_chmContentsProperties = ContentsProperties(nodes);
        if (nodes.Get())
        {
            nodes.Next();
            ParseHHCList(nodes, helpRoot, oldNames, newNames);
        }
    }
    if (cancelled())
        return false;
    // The picture of the contents' own icons comes along with them.
    for (const wxString& property : m_chmContentsProperties)
    {
        wxString file = property.AfterFirst(wxT('='));
        file.Replace(wxT("\\"), wxT("/"));
        wxString found;
        if (property.BeforeFirst(wxT('=')).CmpNoCase(wxT("ImageList")) == 0 && pmProject::IsSafeRelativeName(file) &&
            heJoinRelativePath(wxString(), file, found) && state.book.Find(found, found))
        {
            state.resources.insert(found);
            state.listedFiles.push_back(found);
        }
    }

    wxArrayString unlisted;
    CopyHHPFiles(hhpName.GetFullPath(), wxString(), entries, unlisted, wxString());
    for (const wxString& source : unlisted)
        AddHiddenHHPPage(helpRoot, source);

    // The default topic is a page of its own, whatever leads to it.
    defaultTopic = HHPFieldValue(defaultTopic);
    defaultTopic.Replace(wxT("\\"), wxT("/"));
    wxString topicPath;
    wxString topicRest;
    const bool topicInBook = heSplitLocalLink(defaultTopic, topicPath, topicRest) &&
                             heJoinRelativePath(wxString(), topicPath, topicPath);
    if (topicInBook && state.book.Find(topicPath, topicPath) && HasHtmlExtension(topicPath) &&
        !state.pageOf.count(topicPath))
        AddHiddenHHPPage(helpRoot, topicPath);

    FindLinkedBookFiles(helpRoot);
    if (newProject)
    {
        // The pages' own charset, else the book's, becomes the project's.
        wxString declared;
        const size_t total = state.pages.size();
        size_t looked = 0;
        for (heTextEditorDocument* page : state.pages)
        {
            // Where no page says, every one is read.
            if (!heProgressStep(looked, total, [looked, total] {
                    return wxString::Format(_("Character set of page %zu of %zu"), looked + 1, total);
                }))
                break;
            ++looked;
            const wxString& source = state.sources[page];
            if (!source.empty())
                declared = heNormaliseCharsetName(FileUtilities::FindHtmlEncoding(state.book.Full(source)));
            if (!declared.empty())
                break;
        }
        if (declared.empty())
            declared = heNormaliseCharsetName(state.charset);
        if (!declared.empty())
            m_htmlEncoding = declared;
    }
    if (cancelled())
        return false;
    // The contents and the index are written back in the charset they were
    // read in, when the project's character sets know it.
    const int charsetCode = WindowsCharsetCode(state.contentsCharset);
    if (charsetCode >= 0)
        m_chmContentsEncoding = charsetCode;

    WriteHHPPageSources();
    if (cancelled())
        return false;
    KeepHHPSections(options, windows, popups);
    CopyHHPResources();
    if (cancelled())
        return false;
    m_chmTextPopups.Clear();
    m_chmFiles.Clear();
    for (const wxString& popup : popups)
    {
        wxString relative = HHPFieldValue(popup);
        relative.Replace(wxT("\\"), wxT("/"));
        wxString copied;
        if (pmProject::IsSafeRelativeName(relative) && heJoinRelativePath(wxString(), relative, copied) &&
            state.book.Find(copied, copied) && state.copied.count(copied))
            m_chmTextPopups.Add(copied);
        else
            wxLogWarning(_("The text popup file %s could not be read from the book's folder; it is left out."),
                         relative);
    }
    for (const wxString& listed : state.listedFiles)
    {
        if (state.copied.count(listed) && m_chmFiles.Index(listed, true) == wxNOT_FOUND)
            m_chmFiles.Add(listed);
    }

    // The keyword index follows the pages too.
    if (KeywordIndex().GetKeywordCount() > 0)
    {
        const wxString indexFolder = heFolderOf(indexFile);
        KeywordIndex().ForEachKeyword([&](heKeywordDef& def) {
            for (wxString& url : def.GetURLs())
                url = RenamedHHPLink(indexFolder, wxString(), url, false);
        });
        SaveKeywordIndex();
    }
    else if (!keywordFileExisted && !KeywordIndex().GetLoadFailed())
    {
        // A book without keywords keeps an empty index: without its file
        // the generation would make one of the page titles.
        SaveKeywordIndex();
    }

    ImportHHPContextIds(aliases, maps);

    title = HHPFieldValue(title);
    if (!title.empty())
        SetTitle(title);
    if (languageCode > 0)
        SetCHMContentsLannguage(int(languageCode));
    window = HHPFieldValue(window);
    if (!window.empty())
        m_defaultWindow = window;

    // The default topic by its new output name: the page of that very file,
    // else, when the book has no such file, the page of the HTML file of
    // the same name with the other HTML extension (".htm" for ".html").
    wxString topicOutput;
    if (topicInBook)
    {
        auto page = state.pageOf.find(topicPath);
        if (page == state.pageOf.end() && HasHtmlExtension(topicPath))
        {
            for (page = state.pageOf.begin(); page != state.pageOf.end(); ++page)
            {
                if (HasHtmlExtension(page->first) && WithoutExtension(page->first) == WithoutExtension(topicPath))
                    break;
            }
        }
        if (page != state.pageOf.end())
            topicOutput = page->second->GetRelativeOutputHtmlFilename(true);
    }
    AssignNodeStatus(helpRoot, topicOutput);
    m_hhpImport.reset();
    SetModified(true);
    return true;
}

bool heProject::ParseHHCList(heSitemapNodes& nodes, pmDocument* parent, wxArrayString& oldNames,
                             wxArrayString& newNames)
{
    heHHPImportState& state = GetHHPImportState();
    pmDocument* current = nullptr;
    size_t flattened = 0;
    while (wxSimpleHtmlTag* node = nodes.SkipText())
    {
        if (node->NameIs(wxT("LI")))
        {
            if (!heProgressStep(state.entriesDone, state.entriesTotal, [&state] {
                    return wxString::Format(_("Contents entry %zu of %zu"), state.entriesDone + 1,
                                            std::max(state.entriesTotal, state.entriesDone + 1));
                }))
                return false;
            ++state.entriesDone;
            nodes.Next();
            node = nodes.SkipText();
            if (node && node->IsOpen() && node->NameIs(wxT("OBJECT")))
            {
                nodes.Next();
                node = nodes.SkipText();
            }
            wxString local;
            wxString title;
            wxString url;
            bool hasLocal = false;
            long id = 0;
            bool hasId = false;
            // What the entry says beyond its name, target and id comes back
            // when the contents is written.
            wxArrayString kept;
            wxString keptUrl;
            while (node && node->IsOpen() && node->NameIs(wxT("PARAM")))
            {
                const wxString paramName = node->GetAttributeValue(wxT("NAME"));
                const wxString value = heUnescapeSitemapValue(node->GetAttributeValue(wxT("VALUE")));
                if (paramName.CmpNoCase(wxT("LOCAL")) == 0)
                {
                    local = value;
                    hasLocal = true;
                }
                else if (paramName.CmpNoCase(wxT("NAME")) == 0)
                    title = value;
                else if (paramName.CmpNoCase(wxT("URL")) == 0)
                {
                    url = value;
                    keptUrl = KeptParam(paramName, value);
                    kept.Add(keptUrl);
                }
                else if (paramName.CmpNoCase(wxT("ID")) == 0)
                    hasId = value.ToLong(&id) || (value.Lower().StartsWith(wxT("0x")) && value.Mid(2).ToLong(&id, 16));
                else if (!KeptParam(paramName, value).empty())
                    kept.Add(KeptParam(paramName, value));
                nodes.Next();
                node = nodes.SkipText();
            }
            // A web address without a "Local" is the entry's target.
            if (!hasLocal && !url.empty())
                kept.Remove(keptUrl);
            if (title.Find(wxUniChar(0xFFFD)) != wxNOT_FOUND)
                wxLogWarning(_("The contents title \"%s\" does not read cleanly as %s; the characters that "
                               "do not are shown as \"%s\"."),
                             title, state.contentsCharset, wxString(wxUniChar(0xFFFD)));
            current = AddHHCEntry(parent, title, hasLocal ? local : url, hasLocal || !url.empty(), oldNames,
                                  newNames);
            current->SetContentsParams(wxJoin(kept, wxT('\n'), 0));
            if (hasId && id > 0)
                state.contentsIds.push_back({current, id});
            continue;
        }
        if (node->NameIs(wxT("UL")))
        {
            if (node->IsClose() && flattened == 0)
            {
                nodes.Next();
                return true;
            }
            if (node->IsClose())
            {
                flattened--;
                nodes.Next();
                continue;
            }
            if (node->IsOpen())
            {
                nodes.Next();
                nodes.SkipText();
                pmDocument* nestedParent = current ? current : parent;
                // Past the bound the nested entries join this level, and so
                // does the rest of the level after their list.
                if (state.depth >= heMAX_SITEMAP_DEPTH)
                {
                    flattened++;
                    continue;
                }
                ++state.depth;
                const bool goOn = ParseHHCList(nodes, nestedParent, oldNames, newNames);
                --state.depth;
                if (!goOn)
                    return false;
                current = nestedParent;
                continue;
            }
        }
        nodes.Next();
    }
    return true;
}

pmDocument* heProject::AddHHCEntry(pmDocument* parent, const wxString& title, const wxString& local,
                                   bool hasLocal, wxArrayString& oldNames, wxArrayString& newNames)
{
    heHHPImportState& state = GetHHPImportState();
    const wxString what = title.empty() ? local : title;
    // A heading: a folder that the contents shows by its name, with no
    // page of its own in the book.
    if (!hasLocal)
        return AddHHCHeading(parent, title);
    if (IsWebAddress(local))
        return AddHHPLink(parent, title, local);

    const wxString oldName = local.BeforeFirst(wxT('#'));
    const wxString anchor = local.Find(wxT('#')) == wxNOT_FOUND ? wxString() : local.AfterFirst(wxT('#'));
    wxString normal = oldName;
    NormalizeLocalFilename(normal);
    if (oldName.empty())
    {
        wxLogWarning(_("The contents entry \"%s\" names no file; its page is empty."), what);
        return AddHHPPage(parent, title, wxString(), wxString());
    }
    wxString source;
    if (!IsSafeLocalName(oldName) || !heJoinRelativePath(wxString(), normal, source))
    {
        wxLogWarning(_("The contents entry \"%s\" names a file outside the project; "
                       "its page is imported without it."),
                     local);
        return AddHHPPage(parent, title, wxString(), wxString());
    }

    wxString actual;
    const bool found = state.book.Find(source, actual);
    if (found)
        source = actual;
    // A file that is a page already: this entry leads into it.
    auto known = state.pageOf.find(source);
    if (known != state.pageOf.end())
        return AddHHPLink(parent, title, EntryLocal(known->second, anchor));
    // Only HTML files become pages; an entry for another file leads to
    // that file, which comes along.
    if (!HasHtmlExtension(source))
    {
        if (found)
            state.resources.insert(source);
        else
            wxLogWarning(_("The contents entry \"%s\" names %s, which could not be read."), what, normal);
        return AddHHPLink(parent, title, anchor.empty() ? source : source + wxT("#") + anchor);
    }

    heTextEditorDocument* page =
        AddHHPPage(parent, title, found ? source : wxString(), WithoutExtension(source) + wxT(".htd"));
    page->SetContentsAnchor(anchor);
    if (!found)
    {
        wxLogWarning(_("The contents entry \"%s\" names %s, which could not be read; its page is empty."), what,
                     normal);
        // A second entry for the same missing file leads to this page.
        state.pageOf[source] = page;
        state.renamedLinks.clear();
    }
    const wxString newName = WithoutExtension(page->GetFilename()) + wxT(".htm");
    if (oldName != newName)
    {
        oldNames.Add(oldName);
        newNames.Add(newName);
    }
    return page;
}

bool heProject::CopyHHPFiles(const wxString& hhpPath, const wxString& indexPath,
                             const wxArrayString& entries, wxArrayString& unlisted, const wxString& indexCharset)
{
    heHHPImportState& state = GetHHPImportState();
    const wxString hhpFolder = wxFileName(hhpPath).GetPath();
    const wxString projectFolder = GetProjectFolder();

    if (!indexPath.empty())
        LoadBookKeywordIndex(KeywordIndex(), indexPath, indexCharset, state.charset);

    // Listed HTML files that no contents entry names become hidden pages;
    // other listed files are files the pages use.
    for (const wxString& entry : entries)
    {
        wxString relative = HHPFieldValue(entry);
        relative.Replace(wxT("\\"), wxT("/"));
        wxString source;
        if (!pmProject::IsSafeRelativeName(relative) || relative.Find(wxT(':')) != wxNOT_FOUND ||
            !heJoinRelativePath(wxString(), relative, source))
        {
            wxLogWarning(_("The [FILES] entry \"%s\" names a file outside the book's folder; it is not imported."),
                         entry);
            continue;
        }
        if (!state.book.Find(source, source))
        {
            wxLogWarning(_("The [FILES] entry \"%s\" names a file that could not be read; it is not imported."),
                         entry);
            continue;
        }
        if (!HasHtmlExtension(source))
        {
            state.resources.insert(source);
            state.listedFiles.push_back(source);
        }
        else if (!state.pageOf.count(source) && unlisted.Index(source, true) == wxNOT_FOUND)
            unlisted.Add(source);
    }

    // The pictures beside the project file become image notes.
    static const wxChar* const patterns[] = {wxT("*.gif"), wxT("*.png"),  wxT("*.ico"), wxT("*.xpm"),
                                             wxT("*.bmp"), wxT("*.jpeg"), wxT("*.jpg")};
    wxArrayString images;
    {
        wxLogNull quiet;
        wxDir dir(hhpFolder);
        if (dir.IsOpened())
        {
            for (const wxChar* pattern : patterns)
            {
                wxArrayString found;
                wxString file;
                for (bool more = dir.GetFirst(&file, pattern, wxDIR_FILES); more;
                     more = dir.GetNext(&file))
                    found.Add(file);
                found.Sort();
                for (const wxString& f : found)
                    if (images.Index(f, true) == wxNOT_FOUND && state.book.IsInside(f))
                        images.Add(f);
            }
        }
    }
    pmDocument* resourceRoot = m_resourceRootNode ? m_resourceRootNode : GetProjectRootNode();
    for (const wxString& image : images)
    {
        const wxString target = projectFolder + wxT("/") + image;
        if (!CheckWritePath(target) || !CopyOneFile(state.book.Full(image), target, state.madeFolders))
            continue;
        AddImageNote(resourceRoot, WithoutExtension(image), image);
        AppendToAddList(target);
        state.copied.insert(image);
    }
    return true;
}

void heProject::FindLinkedBookFiles(pmDocument* helpRoot)
{
    heHHPImportState& state = GetHHPImportState();
    // Every page and stylesheet is read once; what they link that is in the
    // book joins the import: HTML files as hidden pages, anything else as a
    // file the pages use.
    std::deque<wxString> pending;
    std::set<wxString> seen;
    std::unordered_set<wxString, wxStringHash, wxStringEqual> followed;
    for (heTextEditorDocument* page : state.pages)
    {
        const wxString& source = state.sources[page];
        if (!source.empty() && seen.insert(source).second)
            pending.push_back(source);
    }
    for (const wxString& resource : state.resources)
    {
        if (IsCssFile(resource) && seen.insert(resource).second)
            pending.push_back(resource);
    }
    // Every page of a big book is read here: the writer sees how far, and
    // may stop it. The files at the front are read and their links found on
    // several threads; what they link joins here, in order.
    struct Reading
    {
        wxString source;
        bool css = false;
        bool read = false;
        wxString text;
        std::vector<heLinkSpan> links;
    };
    const size_t kBatch = 64;
    size_t done = 0;
    while (!pending.empty())
    {
        std::vector<Reading> batch(std::min(kBatch, pending.size()));
        for (Reading& reading : batch)
        {
            reading.source = pending.front();
            pending.pop_front();
            reading.css = IsCssFile(reading.source) && !state.pageOf.count(reading.source);
            reading.read = state.book.IsInside(reading.source);
        }
        qsRunSpread(batch.size(), [&](size_t i) {
            Reading& reading = batch[i];
            std::string bytes;
            reading.read = reading.read && state.book.ReadInside(reading.source, bytes);
            if (!reading.read)
                return;
            reading.text = heDecodePageBytes(
                bytes, reading.css ? wxString() : FileUtilities::FindHtmlEncodingInBytes(bytes), state.pageCharsets);
            if (reading.css)
                heFindCssLinks(reading.text, 0, reading.text.length(), reading.links);
            else
                heFindHtmlLinks(reading.text, reading.links);
        });
        for (size_t i = 0; i < batch.size(); ++i)
        {
            Reading& reading = batch[i];
            const size_t left = batch.size() - i + pending.size();
            if (!heProgressStep(done, done + left, [&done, left, &reading] {
                    return wxString::Format(_("Reading file %zu of %zu: %s"), done + 1, done + left, reading.source);
                }))
                return;
            ++done;
            if (!reading.read)
                continue;
            const wxString& source = reading.source;
            const wxString& text = reading.text;
            const std::vector<heLinkSpan>& links = reading.links;
            if (!reading.css)
            {
                std::vector<std::pair<size_t, size_t>>& spans = state.linksOf[source];
                spans.reserve(links.size());
                for (const heLinkSpan& link : links)
                    spans.emplace_back(link.start, link.length);
            }
            const wxString folder = heFolderOf(source);
            for (const heLinkSpan& link : links)
            {
                // The same link from the same folder leads to the same file.
                const wxString value = text.Mid(link.start, link.length);
                if (!followed.insert(folder + wxT('\n') + value).second)
                    continue;
                wxString path, rest, target;
                if (!heSplitLocalLink(value, path, rest) || !heJoinRelativePath(folder, path, target) ||
                    !state.book.Find(target, target))
                    continue;
                if (state.pageOf.count(target) || seen.count(target))
                    continue;
                seen.insert(target);
                if (HasHtmlExtension(target))
                {
                    AddHiddenHHPPage(helpRoot, target);
                    pending.push_back(target);
                    continue;
                }
                state.resources.insert(target);
                if (IsCssFile(target))
                    pending.push_back(target);
            }
            wxString().swap(reading.text);
        }
    }
}

wxString heProject::RenamedHHPLink(const wxString& folder, const wxString& newFolder, const wxString& value,
                                   bool html)
{
    heHHPImportState& state = GetHHPImportState();
    wxString path, rest;
    if (!heSplitLocalLink(value, path, rest))
        return value;
    // A book links the same files from many places (every keyword of a
    // page, every page its neighbours): each is renamed once.
    const bool escaped = value.Find(wxT('%')) != wxNOT_FOUND;
    wxString key = folder;
    key << wxT('\n') << newFolder << wxT('\n') << path << wxT('\n') << (escaped ? wxT('%') : wxT(' '))
        << (html ? wxT('h') : wxT(' '));
    auto known = state.renamedLinks.find(key);
    if (known == state.renamedLinks.end())
    {
        wxString joined, target;
        heRenamedLink renamed;
        if (heJoinRelativePath(folder, path, joined) && state.book.Find(joined, target))
        {
            auto page = state.pageOf.find(target);
            const wxString output =
                page != state.pageOf.end() ? page->second->GetRelativeOutputHtmlFilename(true) : target;
            // A link to a file that keeps its name and letter case stays as written.
            if (output != joined || folder != newFolder)
            {
                renamed.changed = true;
                renamed.link = heRelativeLink(newFolder, output);
                if (escaped)
                    renamed.link.Replace(wxT(" "), wxT("%20"));
                if (html)
                {
                    renamed.link.Replace(wxT("&"), wxT("&amp;"));
                    renamed.link.Replace(wxT("\""), wxT("&quot;"));
                }
            }
        }
        known = state.renamedLinks.emplace(key, renamed).first;
    }
    return known->second.changed ? known->second.link + rest : value;
}

void heProject::WriteHHPPageSources()
{
    heHHPImportState& state = GetHHPImportState();
    const wxString projectFolder = GetProjectFolder();

    // Pages read in another charset than they declare, by the declared one
    // and the one they were read in.
    std::map<std::pair<wxString, wxString>, std::vector<wxString>> readOtherwise;
    // What one page becomes. Reading and decoding it, and making and writing
    // its source, are its own and go on several threads; its links are
    // renamed and its place checked here, in page order.
    struct PageWork
    {
        const wxString* source = nullptr;
        bool read = false;
        wxString declared;
        hePageDecoding how;
        wxString text;
        wxString target;
        bool write = false;
        pmWriteResult result = pmWRITE_DONE;
        int error = 0;
    };
    // A batch's texts are held at once, never the whole book's.
    const size_t kBatch = 64;
    const size_t total = state.pages.size();
    size_t done = 0;
    for (size_t first = 0; first < total; first += kBatch)
    {
        std::vector<PageWork> batch(std::min(kBatch, total - first));
        for (size_t i = 0; i < batch.size(); ++i)
        {
            batch[i].source = &state.sources[state.pages[first + i]];
            batch[i].read = !batch[i].source->empty() && state.book.IsInside(*batch[i].source);
        }
        qsRunSpread(batch.size(), [&](size_t i) {
            PageWork& work = batch[i];
            std::string bytes;
            work.read = work.read && state.book.ReadInside(*work.source, bytes);
            if (!work.read)
                return;
            work.declared = FileUtilities::FindHtmlEncodingInBytes(bytes);
            work.text = heDecodePageBytes(bytes, work.declared, state.pageCharsets, &work.how);
        });
        for (size_t i = 0; i < batch.size(); ++i)
        {
            PageWork& work = batch[i];
            heTextEditorDocument* page = state.pages[first + i];
            if (!heProgressStep(done, total, [done, total, page] {
                    return wxString::Format(_("Page %zu of %zu: %s"), done + 1, total, page->GetName());
                }))
                return;
            ++done;
            const wxString& source = *work.source;
            if (work.read)
            {
                const hePageDecoding& how = work.how;
                const wxString& text = work.text;
                if (!how.asDeclared)
                    readOtherwise[std::make_pair(heNormaliseCharsetName(work.declared), how.charset)].push_back(
                        source);
                if (how.unexplained > 0)
                    wxLogWarning(_("The page %s holds %zu bytes that no charset it was tried in explains (it was "
                                   "read as %s); each is shown as \"%s\"."),
                                 source, how.unexplained, how.charset, wxString(wxUniChar(0xFFFD)));
                // Links follow the renamed pages, resolved from the page's own
                // folder; where they are was found when the page was first read.
                std::vector<std::pair<size_t, size_t>> links;
                auto found = state.linksOf.find(source);
                if (found != state.linksOf.end())
                    links.swap(found->second);
                else
                {
                    std::vector<heLinkSpan> spans;
                    heFindHtmlLinks(text, spans);
                    for (const heLinkSpan& link : spans)
                        links.emplace_back(link.start, link.length);
                }
                const wxString folder = heFolderOf(source);
                const wxString newFolder = heFolderOf(page->GetFilename());
                wxString rewritten;
                rewritten.reserve(text.length() + text.length() / 16);
                size_t at = 0;
                for (const auto& [start, length] : links)
                {
                    if (start < at || start + length > text.length())
                        continue;
                    const wxString value = text.Mid(start, length);
                    const wxString renamed = RenamedHHPLink(folder, newFolder, value, true);
                    rewritten.append(text, at, start - at);
                    rewritten += renamed;
                    at = start + length;
                }
                rewritten.append(text, at, wxString::npos);
                work.text.swap(rewritten);
            }
            work.target = projectFolder + wxT("/") + page->GetFilename();
            // Checked before its folder is made: a folder link is not followed.
            if (!CheckWritePath(work.target, page))
                continue;
            MakeFolderFor(work.target, state.madeFolders);
            work.write = true;
        }
        qsRunSpread(batch.size(), [&](size_t i) {
            PageWork& work = batch[i];
            if (!work.write)
                return;
            const std::string out = ImportedPageSource(work.text);
            wxString().swap(work.text);
            wxLogNull quiet;
            errno = 0;
            work.result = pmWriteFileThroughTemp(work.target, out.data(), out.size(), false);
            work.error = errno;
        });
        for (size_t i = 0; i < batch.size(); ++i)
        {
            const PageWork& work = batch[i];
            if (!work.write)
                continue;
            if (work.result == pmWRITE_FAILED)
                wxLogError(_("Could not save %s (%s)."), work.target, wxString(wxSysErrorMsgStr(work.error)));
            if (work.result != pmWRITE_DONE)
                wxLogError(_("Could not copy %s to %s"),
                           work.source->empty() ? state.pages[first + i]->GetName() : state.book.Full(*work.source),
                           work.target);
            AppendToAddList(work.target);
        }
    }
    for (const auto& [charsets, sources] : readOtherwise)
    {
        // Named, though not all of a big book's.
        const size_t kNamed = 20;
        wxString names;
        for (size_t i = 0; i < sources.size() && i < kNamed; i++)
            names << (i ? wxT(", ") : wxT("")) << sources[i];
        if (sources.size() > kNamed)
            names << wxString::Format(_(" and %zu more"), sources.size() - kNamed);
        wxLogWarning(sources.size() == 1 ? _("The page %s declares the charset %s but is not written in it; it was "
                                             "read as %s.")
                                         : _("The pages %s declare the charset %s but are not written in it; they "
                                             "were read as %s."),
                     names, charsets.first, charsets.second);
    }
}

void heProject::CopyHHPResources()
{
    heHHPImportState& state = GetHHPImportState();
    const wxString projectFolder = GetProjectFolder();
    // Names the project itself uses are never taken by a file of the book.
    std::set<wxString> taken = {wxFileNameFromPath(GetMacroFilename()), wxFileNameFromPath(GetMacroHeaderFilename()),
                                wxFileNameFromPath(GetFilename()), wxFileNameFromPath(GetKeywordIndexFilename())};
    // Nor by one the generation writes.
    const wxString base = GetOutputBaseName();
    for (const wxChar* made : {wxT(".hhp"), wxT(".hhc"), wxT(".hhk"), wxT(".htb"), wxT(".chm"), wxT("_alias.h"),
                               wxT("_ids.h"), wxT("_monolithic.html"), wxT("_peghelp.htm")})
        taken.insert(base + made);
    for (const wxChar* made : {wxT(".hhc"), wxT(".hhk"), wxT(".chm"), wxT("_alias.h"), wxT("_ids.h")})
        taken.insert(GetMSHelpBaseName() + made);
    for (heTextEditorDocument* page : state.pages)
    {
        taken.insert(page->GetFilename());
        taken.insert(page->GetRelativeOutputHtmlFilename(true));
    }
    const size_t total = state.resources.size();
    size_t done = 0;
    for (const wxString& resource : state.resources)
    {
        if (!heProgressStep(done, total, [done, total, &resource] {
                return wxString::Format(_("File %zu of %zu: %s"), done + 1, total, resource);
            }))
            return;
        ++done;
        if (state.copied.count(resource))
            continue;
        if (taken.count(resource) || heHasExtension(resource, wxT("htd")) || heHasExtension(resource, wxT("tmp")))
        {
            wxLogWarning(_("The file %s of the book has a name the project uses; it is not copied."), resource);
            continue;
        }
        const wxString target = projectFolder + wxT("/") + resource;
        if (state.book.IsInside(resource) && CheckWritePath(target) &&
            CopyOneFile(state.book.Full(resource), target, state.madeFolders))
        {
            AppendToAddList(target);
            state.copied.insert(resource);
        }
    }
}

void heProject::KeepHHPSections(const wxArrayString& options, const wxArrayString& windows,
                                const wxArrayString& popups)
{
    heHHPImportState& state = GetHHPImportState();
    // A file an option names comes along when it is in the book; the option
    // goes with it otherwise.
    auto bookFile = [&](const wxString& value, wxString& relative) {
        relative = HHPFieldValue(value);
        relative.Replace(wxT("\\"), wxT("/"));
        return pmProject::IsSafeRelativeName(relative) && relative.Find(wxT(':')) == wxNOT_FOUND &&
               heJoinRelativePath(wxString(), relative, relative) && state.book.Find(relative, relative);
    };

    // Options the project file's writer makes itself are not kept; the
    // compiled file keeps its name, without folders.
    static const wxChar* const made[] = {wxT("contents file"), wxT("index file"),  wxT("default topic"),
                                         wxT("title"),         wxT("language"),    wxT("charset"),
                                         wxT("default window"), wxT("default font")};
    m_chmOptions.Clear();
    std::set<wxString> seen;
    for (const wxString& line : options)
    {
        wxString key = line.BeforeFirst(wxT('='));
        key.Trim(true).Trim(false);
        const wxString lower = key.Lower();
        wxString value = HHPFieldValue(line.AfterFirst(wxT('=')));
        if (key.empty() || std::find(std::begin(made), std::end(made), lower) != std::end(made) ||
            !seen.insert(lower).second)
            continue;
        if (lower == wxT("compiled file") || lower == wxT("error log file"))
        {
            value.Replace(wxT("\\"), wxT("/"));
            value = value.AfterLast(wxT('/')).AfterLast(wxT(':'));
            if (value.empty())
                continue;
        }
        else if (lower == wxT("full text search stop list file") || lower == wxT("sample list file"))
        {
            wxString relative;
            if (!bookFile(value, relative))
            {
                wxLogWarning(_("The option \"%s\" names %s, which is not in the book's folder; it is left out."),
                             key, value);
                continue;
            }
            state.resources.insert(relative);
            value = relative;
        }
        m_chmOptions.Add(key + wxT("=") + value);
    }

    // Window definitions whole, their pages by their new names.
    m_chmWindows.Clear();
    for (const wxString& line : windows)
    {
        wxString windowName = line.BeforeFirst(wxT('='));
        windowName.Trim(true).Trim(false);
        if (windowName.empty() || line.Find(wxT('=')) == wxNOT_FOUND)
            continue;
        std::vector<wxString> fields = heSplitWindowFields(line.AfterFirst(wxT('=')));
        // The default, home and two jump pages.
        for (size_t i : {size_t(3), size_t(4), size_t(5), size_t(7)})
        {
            if (i >= fields.size())
                break;
            wxString page = fields[i];
            page.Trim(true).Trim(false);
            if (page.length() < 3 || !page.StartsWith(wxT("\"")) || !page.EndsWith(wxT("\"")))
                continue;
            page = page.Mid(1, page.length() - 2);
            page.Replace(wxT("\\"), wxT("/"));
            fields[i] = wxT("\"") + RenamedHHPLink(wxString(), wxString(), page, false) + wxT("\"");
        }
        wxString kept = windowName + wxT("=");
        for (size_t i = 0; i < fields.size(); i++)
            kept << (i ? wxT(",") : wxT("")) << fields[i];
        m_chmWindows.Add(kept);
    }

    // The popup text files and the headers they need come along; they are
    // listed once copied.
    for (const wxString& popup : popups)
    {
        wxString relative;
        if (bookFile(popup, relative))
            state.resources.insert(relative);
    }
}

void heProject::ImportHHPContextIds(const wxArrayString& aliases, const wxArrayString& maps)
{
    heHHPImportState& state = GetHHPImportState();
    // Lines of the sections, with the lines of the headers they include;
    // each header is copied into the project.
    auto expand = [&](const wxArrayString& lines, wxArrayString& out) {
        for (const wxString& line : lines)
        {
            wxString header;
            if (!IncludedName(line, header))
            {
                out.Add(line);
                continue;
            }
            wxString relative = header;
            relative.Replace(wxT("\\"), wxT("/"));
            wxString source;
            if (!pmProject::IsSafeRelativeName(relative) || !heJoinRelativePath(wxString(), relative, source) ||
                !state.book.Find(source, source))
            {
                wxLogWarning(_("The header %s is not in the book's folder; its ids are not read."), header);
                continue;
            }
            wxTextFile text;
            bool read;
            {
                wxLogNull quiet;
                read = wxFileName::GetSize(state.book.Full(source)) <= kMaxTextFileSize &&
                       text.Open(state.book.Full(source), wxConvAuto());
            }
            if (!read)
                continue;
            for (size_t i = 0; i < text.GetLineCount(); i++)
                out.Add(text.GetLine(i));
            const wxString target = GetProjectFolder() + wxT("/") + source;
            if (!wxFileName::Exists(target) && CheckWritePath(target) &&
                CopyOneFile(state.book.Full(source), target, state.madeFolders))
                AppendToAddList(target);
        }
    };
    wxArrayString aliasLines, mapLines;
    expand(aliases, aliasLines);
    expand(maps, mapLines);

    std::map<wxString, heTextEditorDocument*> pageOfTopic;
    for (const wxString& line : aliasLines)
    {
        const int eq = line.Find(wxT('='));
        if (eq == wxNOT_FOUND)
            continue;
        wxString topic = line.Left(size_t(eq));
        topic.Trim(true).Trim(false);
        wxString path, rest, target;
        if (topic.empty() || !heSplitLocalLink(HHPFieldValue(line.Mid(size_t(eq) + 1)), path, rest) ||
            !heJoinRelativePath(wxString(), path, target) || !state.book.Find(target, target) ||
            !state.pageOf.count(target))
            continue;
        heTextEditorDocument* page = state.pageOf[target];
        pageOfTopic[topic] = page;
        if (page->GetTopicName().empty())
            page->SetTopicName(topic);
    }

    long highest = 0;
    auto keepId = [&](heTextEditorDocument* page, const wxString& topic, long id) {
        if (page->GetContextId() != 0)
            return false;
        if (page->GetTopicName().empty())
            page->SetTopicName(topic);
        page->SetContextId(id);
        highest = std::max(highest, id);
        return true;
    };
    // Ids no page takes (those of text popups) stay in the project file,
    // unless a header of its text popups keeps them: the compiler wants an
    // alias for every id of the map once there are aliases.
    m_chmMapIds.Clear();
    std::set<wxString> kept;
    for (const wxString& popup : m_chmTextPopups)
    {
        std::string bytes;
        if (!state.book.Read(popup, bytes))
            continue;
        wxStringTokenizer lines(heDecodeHtmlBytes(bytes, wxString(), wxString()), wxT("\r\n"));
        while (lines.HasMoreTokens())
        {
            wxString topic;
            long id = 0;
            if (DefinedId(lines.GetNextToken(), topic, id) && id > 0 && id <= INT_MAX)
            {
                kept.insert(topic);
                highest = std::max(highest, id);
            }
        }
    }
    for (const wxString& line : mapLines)
    {
        wxString topic;
        long id = 0;
        if (!DefinedId(line, topic, id) || id <= 0 || id > INT_MAX)
            continue;
        heTextEditorDocument* page = nullptr;
        auto aliased = pageOfTopic.find(topic);
        if (aliased != pageOfTopic.end())
            page = aliased->second;
        else
        {
            // Without an alias the name is that of the page's file.
            for (heTextEditorDocument* candidate : state.pages)
            {
                if (wxFileName(candidate->GetFilename(), wxPATH_UNIX).GetName().CmpNoCase(topic) == 0)
                {
                    page = candidate;
                    break;
                }
            }
        }
        if ((!page || !keepId(page, topic, id)) && kept.insert(topic).second)
        {
            m_chmMapIds.Add(wxString::Format(wxT("#define %s %ld"), topic, id));
            highest = std::max(highest, id);
        }
    }
    for (const heContentsId& entry : state.contentsIds)
    {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(entry.doc);
        if (!page || entry.id > INT_MAX)
        {
            wxLogWarning(_("The contents entry \"%s\" has the context id %ld, which only a page can keep; "
                           "it is left out."),
                         entry.doc->GetName(), entry.id);
            continue;
        }
        wxString topic = page->GetTopicName();
        if (topic.empty())
        {
            topic = wxFileName(page->GetFilename(), wxPATH_UNIX).GetName();
            heEnsureTopicValid(topic);
        }
        keepId(page, topic, entry.id);
    }
    // Numbers given to other pages start above the kept ones.
    if (highest >= m_topicIdStart && highest < INT_MAX)
        m_topicIdStart = int(highest + 1);
}

void heProject::AssignNodeStatus(pmDocument* doc, const wxString& defaultTopic)
{
    if (!doc)
        return;
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
    {
        page->SetFolder(!page->GetChildren().IsEmpty());
        if (!defaultTopic.empty() && page->GetRelativeOutputHtmlFilename(true) == defaultTopic)
            page->SetDefaultPage(true);
    }
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        AssignNodeStatus(child, defaultTopic);
}

void heProject::ReplaceHHPStrings(pmDocument* doc, const wxArrayString& oldNames,
                                  const wxArrayString& newNames)
{
    if (!doc)
        return;
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
    if (page && !page->IsLoaded() && page->Load())
    {
        wxString text = ReplaceWholeNames(page->GetText(), oldNames, newNames);
        // An unchanged page is not written again.
        if (text != page->GetText())
        {
            page->SetText(text);
            page->SetModified(true);
            page->Save();
        }
    }
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        ReplaceHHPStrings(child, oldNames, newNames);
}
