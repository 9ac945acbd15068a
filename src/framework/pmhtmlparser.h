#ifndef QS_FRAMEWORK_PMHTMLPARSER_H
#define QS_FRAMEWORK_PMHTMLPARSER_H

// A small nesting HTML/XML parser. The content and closing tag of a nesting
// element are stored after the element, as later children of its parent; the
// writer and the XML configuration store depend on that shape.

#include <wx/object.h>
#include <wx/string.h>

class wxOutputStream;

// Text goes to streams as UTF-8 whatever the locale, so nothing is lost under
// a C locale.
wxOutputStream& operator<<(wxOutputStream& stream, const wxString& text);
wxOutputStream& operator<<(wxOutputStream& stream, long value);
wxOutputStream& operator<<(wxOutputStream& stream, char c);

class pmSimpleHtmlAttribute
{
public:
    pmSimpleHtmlAttribute(const wxString& name, const wxString& value)
        : m_name(name), m_value(value), m_next(nullptr) {}

    const wxString& GetName() const { return m_name; }
    const wxString& GetValue() const { return m_value; }
    void SetValue(const wxString& value) { m_value = value; }

    pmSimpleHtmlAttribute* GetNextAttribute() const { return m_next; }
    void SetNextAttribute(pmSimpleHtmlAttribute* next) { m_next = next; }

    void Write(wxOutputStream& stream) const;

private:
    wxString m_name;
    wxString m_value;
    pmSimpleHtmlAttribute* m_next;
};

class pmSimpleHtmlTag
{
public:
    enum
    {
        pmSIMPLEHTML_TEXT = 0,
        pmSIMPLEHTML_TOPLEVEL = 1,
        pmSIMPLEHTML_OPEN = 2,
        pmSIMPLEHTML_CLOSE = 3,
        pmSIMPLEHTML_DIRECTIVE = 4,
        pmSIMPLEHTML_XMLDECL = 5
    };

    pmSimpleHtmlTag(const wxString& name, int type);
    ~pmSimpleHtmlTag();
    pmSimpleHtmlTag(const pmSimpleHtmlTag&) = delete;
    pmSimpleHtmlTag& operator=(const pmSimpleHtmlTag&) = delete;

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    bool NameIs(const wxString& name) const { return m_name.CmpNoCase(name) == 0; }

    pmSimpleHtmlAttribute* GetFirstAttribute() const { return m_attributes; }
    pmSimpleHtmlTag* GetChildren() const { return m_children; }
    pmSimpleHtmlTag* GetNext() const { return m_next; }
    pmSimpleHtmlTag* GetParent() const { return m_parent; }

    // Takes ownership; a null tag is ignored.
    void AppendTag(pmSimpleHtmlTag* tag);
    void AppendTagAfterUs(pmSimpleHtmlTag* tag);
    // Unlinks and deletes a direct child; does nothing for any other tag.
    void RemoveChild(pmSimpleHtmlTag* child);

    void AppendAttribute(const wxString& name, const wxString& value);
    pmSimpleHtmlAttribute* FindAttribute(const wxString& name) const;
    bool HasAttribute(const wxString& name) const;
    bool HasAttribute(const wxString& name, const wxString& value) const;
    bool GetAttributeValue(wxString& value, const wxString& name) const;

    int GetAttributeCount() const;
    pmSimpleHtmlAttribute* GetAttribute(int n) const;
    int GetChildCount() const;
    pmSimpleHtmlTag* GetChild(int n) const;

    wxString GetTagText() const;
    pmSimpleHtmlTag* FindTag(const wxString& name, const wxString& attributeName,
                             bool recurse);
    bool FindTextUntilTagClose(wxString& text, const wxString& name);

    void ClearAttributes();
    void ClearChildren();

    // Writes this node and its subtree; every call starts at indentation 0.
    void Write(wxOutputStream& stream);

private:
    struct WriteState
    {
        int level = 0;
        bool sameLine = false;
    };
    void DoWrite(wxString& out, WriteState& state);
    void WriteAttributes(wxString& out) const;

    wxString m_name;
    int m_type;
    wxString m_text;
    pmSimpleHtmlAttribute* m_attributes;
    pmSimpleHtmlTag* m_children;
    pmSimpleHtmlTag* m_lastChild;   // keeps appending linear on long files
    pmSimpleHtmlTag* m_next;
    pmSimpleHtmlTag* m_parent;
};

class pmSimpleHtmlParser : public wxObject
{
public:
    // Deeper nesting makes the parse fail instead of exhausting the stack.
    static const int sm_maxDepth = 1000;

    pmSimpleHtmlParser();
    virtual ~pmSimpleHtmlParser();
    pmSimpleHtmlParser(const pmSimpleHtmlParser&) = delete;
    pmSimpleHtmlParser& operator=(const pmSimpleHtmlParser&) = delete;

    // Whether an element of this name owns the content up to its closing tag.
    virtual bool IsCloseTagNeeded(const wxString& name) const;

    bool ParseString(const wxString& text);
    bool ParseFile(const wxString& fileName);
    void Clear();

    pmSimpleHtmlTag* GetTopLevelTag() const { return m_topLevel; }

    // Whether the last parse stopped at sm_maxDepth: the tree holds only the
    // part before the element that went too deep.
    bool IsTooDeep() const { return m_tooDeep; }

    void Write(wxOutputStream& stream);
    bool WriteFile(const wxString& fileName);

    static wxString EncodeSpecialChars(const wxString& text);
    static void DecodeSpecialChars(wxString& text);

    // Scanning at the current position.
    bool Eof() const { return m_pos >= m_length; }
    int GetChar(int index) const;
    void EatWhitespace();
    bool Matches(const wxString& text, bool consume);
    bool IsComment() { return Matches(wxT("<!--"), false); }
    bool IsDirective() { return Matches(wxT("<!"), false); }
    bool IsXMLDeclaration() { return Matches(wxT("<?xml"), false); }
    bool IsTagClose() { return Matches(wxT("</"), false); }
    bool IsTagStartBracket() const { return GetChar(m_pos) == wxT('<'); }
    bool IsTagEndBracket() const { return GetChar(m_pos) == wxT('>'); }
    bool IsString() const { return GetChar(m_pos) == wxT('"'); }
    bool IsWord() const { return IsAlpha(GetChar(m_pos)); }
    bool ReadWord(wxString& word, bool eatIt = true);
    bool ReadString(wxString& str, bool eatIt = true);
    bool ReadNumber(wxString& str, bool eatIt = true);
    bool ReadLiteral(wxString& str, bool eatIt = true);

    static bool IsAlpha(int ch);
    static bool IsNumeric(int ch);
    static bool IsWordChar(int ch);

protected:
    bool ParseHtml(pmSimpleHtmlTag* current, int depth);
    void ParseAttributes(pmSimpleHtmlTag* tag);
    void EatComment();

private:
    pmSimpleHtmlTag* m_topLevel;
    int m_pos;
    int m_length;
    wxString m_text;
    bool m_tooDeep;
};

#endif
