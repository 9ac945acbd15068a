#ifndef QS_UTILS_HTMLPARSER_H
#define QS_UTILS_HTMLPARSER_H

// A lenient HTML reader: pages, contents and keyword files are turned into a
// flat list of nodes under one top-level node. Nothing is nested and nothing
// is rejected; odd markup gives odd nodes.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/object.h>
#include <wx/string.h>

#include <string>

class wxInputStream;
class wxMBConv;
class wxOutputStream;
class wxSimpleHtmlParser;

enum
{
    wxSIMPLEHTML_TEXT = 0,
    wxSIMPLEHTML_TOPLEVEL = 1,
    wxSIMPLEHTML_OPEN = 2,
    wxSIMPLEHTML_CLOSE = 3,
    wxSIMPLEHTML_DIRECTIVE = 4,
    wxSIMPLEHTML_ENTITY = 5,
    wxSIMPLEHTML_STYLESHEET = 6,
    wxSIMPLEHTML_STYLE = 7,
    wxSIMPLEHTML_UNDEFINED = 8
};

class wxSimpleHtmlAttribute
{
    friend class wxSimpleHtmlTag;

public:
    wxSimpleHtmlAttribute(const wxString& name, const wxString& value);
    wxSimpleHtmlAttribute(const wxSimpleHtmlAttribute& attr);
    ~wxSimpleHtmlAttribute() {}

    wxSimpleHtmlAttribute& operator=(const wxSimpleHtmlAttribute&) = delete;

    // Takes name and value; the list link stays as it is.
    void Copy(const wxSimpleHtmlAttribute& attr);
    void Write(wxOutputStream& stream);
    // The markup Write puts out, appended to a string.
    void AppendTo(wxString& markup) const;

    const wxString& GetName() const { return m_name; }
    const wxString& GetValue() const { return m_value; }
    wxSimpleHtmlAttribute* GetNextAttribute() { return m_next; }
    void SetNextAttribute(wxSimpleHtmlAttribute* next) { m_next = next; }

private:
    wxString m_name;
    wxString m_value;
    wxSimpleHtmlAttribute* m_next;
};

class wxSimpleHtmlTag
{
public:
    wxSimpleHtmlTag(const wxString& tagName, int tagType);
    wxSimpleHtmlTag();
    wxSimpleHtmlTag(const wxSimpleHtmlTag& tag);
    // Virtual: style sheets and rules are nodes that own more than a node.
    virtual ~wxSimpleHtmlTag();

    wxSimpleHtmlTag& operator=(const wxSimpleHtmlTag&) = delete;

    void Init();

    // Deep copy of name, type, level, parent, text, attributes and children.
    void Copy(const wxSimpleHtmlTag& tag);
    // Writes this node as markup, then each child.
    void Write(wxOutputStream& stream);

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    int GetType() const { return m_type; }
    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }

    wxSimpleHtmlTag* GetChildren() const { return m_children; }
    wxSimpleHtmlTag* GetNext() const { return m_next; }
    wxSimpleHtmlTag* GetParent() const { return m_parent; }
    wxSimpleHtmlAttribute* GetFirstAttribute() const { return m_attributes; }

    bool NameIs(const wxString& name) const { return m_name.CmpNoCase(name) == 0; }
    bool IsOpen() const { return m_type == wxSIMPLEHTML_OPEN; }
    bool IsClose() const { return m_type == wxSIMPLEHTML_CLOSE; }

    // Takes ownership of the node.
    void AppendTag(wxSimpleHtmlTag* tag);
    void AppendAttribute(const wxString& name, const wxString& value);
    void ClearAttributes();
    void ClearChildren();

    // Names compare without regard to case.
    wxSimpleHtmlAttribute* FindAttribute(const wxString& name) const;
    bool GetAttributeValue(wxString& value, const wxString& attrName) const;
    wxString GetAttributeValue(const wxString& attrName) const;
    bool HasAttribute(const wxString& name) const;
    bool HasAttribute(const wxString& name, const wxString& value) const;

    // Looks among the siblings after this node only (never this node).
    wxSimpleHtmlTag* FindTag(const wxString& tagName, const wxString& attrName) const;
    // From this node on, gathers text until a close node named tagName.
    bool FindTextUntilTagClose(wxString& text, const wxString& tagName) const;

    wxString GetTagText() const;
    int GetAttributeCount() const;
    int GetChildCount() const;
    wxSimpleHtmlAttribute* GetAttribute(int i) const;
    wxSimpleHtmlTag* GetChild(int i) const;
    wxSimpleHtmlTag* GetPrevious(wxSimpleHtmlTag* parent) const;

private:
    void AppendAttributes(wxString& markup) const;

    wxString m_name;
    int m_type;
    int m_level;
    wxString m_text;
    wxSimpleHtmlAttribute* m_attributes;
    wxSimpleHtmlTag* m_children;
    wxSimpleHtmlTag* m_lastChild;
    wxSimpleHtmlTag* m_next;
    wxSimpleHtmlTag* m_parent;
};

class wxSimpleHtmlParser : public wxObject
{
public:
    wxSimpleHtmlParser();
    ~wxSimpleHtmlParser() override;

    wxSimpleHtmlParser(const wxSimpleHtmlParser&) = delete;
    wxSimpleHtmlParser& operator=(const wxSimpleHtmlParser&) = delete;

    void Clear();

    // An empty encoding means UTF-8. False only when the file cannot be
    // read or converted; the previous nodes are kept then.
    bool ParseFile(const wxString& filename, const wxString& encoding);
    bool ParseString(const wxString& str);
    bool ParseStream(wxInputStream& stream, const wxString& encoding);

    // ParseFile in steps, for a reader that handles each node as it comes
    // and keeps no list of the whole file: BeginBytes decodes a file's bytes
    // as ParseFile decodes them (false, the previous state kept, when they
    // cannot be decoded); each ParseNext then appends the nodes of the next
    // piece of the text to parent, and is false once the text is used up.
    bool BeginBytes(const char* bytes, size_t length, const wxString& encoding);
    // The same for a text already decoded, as ParseString takes it.
    void BeginText(const wxString& text);
    bool ParseNext(wxSimpleHtmlTag* parent);

    wxSimpleHtmlTag* GetTopLevelTag() const { return m_topLevel; }

    void Write(wxOutputStream& stream);
    bool WriteFile(wxString& filename);

    // Node-list helpers that need no parser object.
    static void EatText(wxSimpleHtmlTag** tag);
    static void EatWhitespaceTagsAfter(wxSimpleHtmlTag* tag);
    static void EatNewLineAfter(wxSimpleHtmlTag* tag);

    // The tokenizer; public so that its pieces can be checked one by one.
    bool ParseHtml(wxSimpleHtmlTag* parent);

    bool Eof() const { return m_pos >= m_length; }
    bool Eof(int pos) const { return pos >= m_length; }
    int GetChar() const { return GetChar(static_cast<unsigned>(m_pos < 0 ? 0 : m_pos)); }
    int GetChar(unsigned i) const;
    bool IsPreformatted() const { return m_preDepth > 0; }

    bool Matches(const wxString& tok, bool consume);
    bool IsComment() { return MatchesText(L"<!--", 4, false); }
    bool IsDirective() { return MatchesText(L"<!", 2, false); }
    bool IsTagClose() { return MatchesText(L"</", 2, false); }
    bool IsString() const;
    bool IsWord() const;

    bool EatWhitespace(bool consume = true);
    bool EatWhitespace(int& pos);
    bool ReadWord(wxString& str, bool consume = true);
    bool ReadString(wxString& str, bool consume = true);
    bool ReadNumber(wxString& str, bool consume = true);
    bool ReadLiteral(wxString& str, bool consume = true);

    wxSimpleHtmlTag* ParseComment();
    wxSimpleHtmlTag* ParseDirective();
    wxSimpleHtmlTag* ParseTagClose();
    wxSimpleHtmlTag* ParseTagHeader(bool& emptyElement);
    bool ParseText(wxString& text);
    bool ParseAttributes(wxSimpleHtmlTag* tag);

    static bool IsWhitespace(int ch);
    static bool IsAlpha(int ch);
    static bool IsNumeric(int ch);
    static bool IsWordChar(int ch);
    static bool IsTagStartBracket(int ch) { return ch == wxT('<'); }
    static bool IsTagEndBracket(int ch) { return ch == wxT('>'); }

private:
    bool Decode(const char* bytes, size_t length, const wxMBConv& conv);
    // Takes the text and starts a parse of it at its beginning.
    void Begin(std::wstring& text);
    void ParseStep(wxSimpleHtmlTag* parent);

    // Matches without making a string of the token.
    bool MatchesText(const wchar_t* tok, size_t len, bool consume);

    wxSimpleHtmlTag* m_topLevel;
    int m_pos;
    int m_length;
    // Plain wide characters: a large file's text is decoded straight into it.
    std::wstring m_text;
    wxSimpleHtmlTag* m_currentStyle;
    int m_preDepth;
};

// Gives open and close nodes their nesting level, counted per tag name.
class wxSimpleHtmlRecursionHelper
{
public:
    int StartTag(const wxString& tagName);
    int EndTag(const wxString& tagName);
    int GetTagCount(const wxString& tagName) const;

    void AssignLevels(wxSimpleHtmlParser& parser);
    // Moves past an open node named tagName deeper than level and its
    // matching close node.
    bool SkipDeeperElement(wxSimpleHtmlTag** tag, const wxString& tagName, int level);

private:
    wxArrayString m_names;
    wxArrayInt m_counts;
};

#endif
