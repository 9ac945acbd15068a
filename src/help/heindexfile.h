#ifndef QS_HELP_HEINDEXFILE_H
#define QS_HELP_HEINDEXFILE_H

// A project's keyword index: keywords, each with parallel lists of page
// titles and page URLs, "See Also" references and sub-keywords, stored as a
// sitemap ".hhk" file that MS HTML Help and the toolkit's help viewer read.

#include <wx/arrstr.h>
#include <wx/list.h>
#include <wx/object.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class wxSimpleHtmlTag;

// Deeper sitemap lists than this are read as one level, so the nesting of a
// hostile file cannot exhaust the stack; the contents reader uses it too.
const int heMAX_SITEMAP_DEPTH = 256;

// A value for a double-quoted sitemap attribute: "&", "<", ">" and the
// double quote as character references.
wxString heEscapeSitemapValue(const wxString& text);
// A sitemap attribute value as a reader means it: the five named references
// and numeric ones decoded; anything else (a reference beyond U+10FFFF, a
// surrogate, an unknown name) stays as written.
wxString heUnescapeSitemapValue(const wxString& text);
// A value as heEscapeSitemapValue gives it, with every character beyond
// ASCII as a numeric character reference: the help book's reader takes the
// file names of its contents and index byte for byte as Latin-1.
wxString heEscapeSitemapValueAscii(const wxString& text);

class heKeywordDef : public wxObject
{
    wxDECLARE_CLASS(heKeywordDef);

public:
    explicit heKeywordDef(const wxString& keyword);
    heKeywordDef(const heKeywordDef& def);
    heKeywordDef& operator=(const heKeywordDef& def);
    ~heKeywordDef() override;

    // Equal keyword, URLs, titles, "See Also" references and sub-keywords.
    bool operator==(const heKeywordDef& def) const;
    bool operator!=(const heKeywordDef& def) const { return !(*this == def); }

    const wxString& GetKeyword() const { return m_keyword; }
    void SetKeyword(const wxString& keyword) { m_keyword = keyword; }

    // Parallel arrays: URL i is the page listed under title i.
    const wxArrayString& GetURLs() const { return m_urls; }
    wxArrayString& GetURLs() { return m_urls; }
    const wxArrayString& GetTitles() const { return m_titles; }
    wxArrayString& GetTitles() { return m_titles; }

    // Appends the pair unless the title is already there (exact comparison);
    // true when it was appended.
    bool AddURL(const wxString& title, const wxString& url);
    // Appends the pair unless exactly this pair is there already: a file
    // may list several pages under one title.
    bool AddTarget(const wxString& title, const wxString& url);

    // Keywords this one refers the reader to, instead of or beside pages.
    const wxArrayString& GetSeeAlso() const { return m_seeAlso; }
    wxArrayString& GetSeeAlso() { return m_seeAlso; }

    // Sub-keywords, in order; owned.
    const std::vector<heKeywordDef*>& GetSubKeywords() const { return m_subKeywords; }
    void AddSubKeyword(heKeywordDef* def);
    void ClearSubKeywords();

    // Calls visit for this keyword and every sub-keyword below it, parents
    // first, without recursion.
    void ForEach(const std::function<void(heKeywordDef&)>& visit);

private:
    wxString m_keyword;
    wxArrayString m_urls;
    wxArrayString m_titles;
    wxArrayString m_seeAlso;
    std::vector<heKeywordDef*> m_subKeywords;
};

WX_DECLARE_LIST(heKeywordDef, heKeywordDefList);

class heIndexFile : public wxObject
{
    wxDECLARE_DYNAMIC_CLASS(heIndexFile);

public:
    heIndexFile();
    heIndexFile(const heIndexFile& index);
    ~heIndexFile() override;

    // Takes ownership.
    void AddKeyword(heKeywordDef* def);
    // Unlinks only; the caller deletes the entry.
    bool RemoveKeyword(heKeywordDef* def);
    void Clear();

    heKeywordDef* GetKeyword(size_t i) const;
    heKeywordDefList& GetKeywords() { return m_keywords; }
    const heKeywordDefList& GetKeywords() const { return m_keywords; }
    size_t GetKeywordCount() const { return m_keywords.GetCount(); }

    // Upper-cased comparison; the first match.
    heKeywordDef* FindKeyword(const wxString& text) const;

    bool GetModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Set when the last LoadFile met a file that exists but could not be read
    // as a keyword index; while set and the index is empty, SaveFile refuses
    // to replace that file with an empty one.
    bool GetLoadFailed() const { return m_loadFailed; }

    // Copies the entries only; the modified and load-failed flags stay.
    void Copy(const heIndexFile& index);
    heIndexFile& operator=(const heIndexFile& index);

    // Equal counts, and every entry is found in the other index
    // (case-insensitive lookup) and equal to it.
    bool operator==(const heIndexFile& index) const;
    bool operator!=(const heIndexFile& index) const { return !(*this == index); }

    // Replaces the contents with the keywords of the file, read in the charset
    // the file declares, else in the named encoding (empty or "<System>":
    // the system encoding). A missing file
    // gives an empty index; one that cannot be read is logged. A nested list
    // holds the sub-keywords of the entry before it. Always true.
    bool LoadFile(const wxString& path, const wxString& encoding);

    // Reads one list level from node on into the index's top level; returns
    // the node after the list's closing "UL", or null at the end of the nodes.
    wxSimpleHtmlTag* ParseHHKList(wxSimpleHtmlTag* node);

    // Every keyword and sub-keyword, parents first.
    void ForEachKeyword(const std::function<void(heKeywordDef&)>& visit);
    void ForEachKeyword(const std::function<void(const heKeywordDef&)>& visit) const;

    // Moves past text nodes.
    static void EatText(wxSimpleHtmlTag*& node);

    // Writes the sitemap file in the named encoding, which its head declares;
    // a character the encoding cannot hold is written as a character
    // reference. An encoding the toolkit does not know gives UTF-8 with a
    // logged error. charsetCode is the Windows character-set code of the
    // "Font" property. The old file stays until the new one is complete.
    bool SaveFile(const wxString& path, const wxString& encoding, int charsetCode);
    // The bytes SaveFile writes to path (named in messages); false, logged,
    // when the file may not be replaced (see GetLoadFailed).
    bool MakeFileBytes(const wxString& path, const wxString& encoding, int charsetCode, std::string& bytes) const;
    // What SaveFile does after writing: the index counts as saved.
    void MarkSaved();

    // The text SaveFile writes; declaredCharset, when given, is named in its head.
    wxString GetFileText(int charsetCode, const wxString& declaredCharset = wxString()) const;

    // The index as the help book holds it: the toolkit's viewer keeps one
    // page of an entry, so each page of a keyword has an entry of its own
    // under the keyword's name, and file names beyond ASCII are character
    // references. Its names are meant for the book's charset, undeclared.
    wxString GetBookFileText(int charsetCode) const;

    // Appends one entry per page: keyword and title the page's title, URL
    // its output name. Equal titles give separate entries.
    void AddAllTitles(const wxArrayString& titles, const wxArrayString& urls);

private:
    wxString MakeFileText(int charsetCode, const wxString& declaredCharset, bool book) const;
    // The same text handed to take in parts, which take may empty.
    void MakeFileText(int charsetCode, const wxString& declaredCharset, bool book,
                      const std::function<void(wxString&)>& take) const;
    // About the length of that text.
    size_t EstimateFileLength() const;

    heKeywordDefList m_keywords;
    bool m_modified;
    bool m_loadFailed;
};

#endif
