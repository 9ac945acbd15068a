#ifndef QS_UTILS_HTMLSTYLE_H
#define QS_UTILS_HTMLSTYLE_H

// A small CSS model on the lenient parser's nodes: a style sheet is a node
// whose children are rules; a rule's name is its selector and its attributes
// are its declarations. Beside it, a selector parser and a parser for
// property values with comma-separated alternatives.

#include "utils/htmlparser.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class wxRichTextAttr;
class wxSimpleHtmlStyle;

// Further CSS facts a rule can carry; only stored.
class wxSimpleHtmlExtraCSSInfo
{
public:
    wxSimpleHtmlExtraCSSInfo() { Init(); }
    wxSimpleHtmlExtraCSSInfo(const wxSimpleHtmlExtraCSSInfo& info) { Copy(info); }
    wxSimpleHtmlExtraCSSInfo& operator=(const wxSimpleHtmlExtraCSSInfo& info)
    {
        Copy(info);
        return *this;
    }

    void Init() { m_value = 0; }
    void Copy(const wxSimpleHtmlExtraCSSInfo& info) { m_value = info.m_value; }

    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }

private:
    int m_value;
};

class wxSimpleHtmlStyleSheet : public wxSimpleHtmlTag
{
public:
    explicit wxSimpleHtmlStyleSheet(const wxString& name = wxT("StyleSheet"));
    ~wxSimpleHtmlStyleSheet() override {}

    // Parses style-sheet text into rules; rules of the same simple selector
    // are merged.
    bool ParseStyleDefinitions(const wxString& text);
    // Replaces the rule's declarations with those of "name: value; ...".
    bool ParseInlineStyle(wxSimpleHtmlStyle* rule, const wxString& text);
    // Takes ownership of the rule; with merge, a simple selector already
    // present receives the rule's declarations and the rule is deleted.
    void AddStyle(wxSimpleHtmlStyle* rule, bool merge);
    // The first rule named name or "." + name.
    wxSimpleHtmlStyle* FindClass(const wxString& name) const;
    // Also finds "p.name", giving the classes before name in parentClasses.
    wxSimpleHtmlStyle* FindClass(const wxString& name, wxArrayString& parentClasses) const;
    // Appends copies of the source's declarations after the target's.
    static void Merge(wxSimpleHtmlStyle* target, const wxSimpleHtmlStyle* source);
    // A new rule (owned by the sheet) with the declarations of the
    // blank-separated classes.
    wxSimpleHtmlStyle* CreateCombinedClass(const wxString& classes, const wxString& name);
    // A new sheet with the standard rules; the caller owns it.
    static wxSimpleHtmlStyleSheet* CreateStandardSheet();

    // The scanner over the text being parsed.
    bool Eof() const { return m_pos < 0 || m_pos >= m_length; }
    int GetChar() const { return GetChar(m_pos); }
    int GetChar(int i) const;
    bool Matches(const wxString& token, bool consume);
    bool ReadString(wxString& out);
    bool ReadLiteral(wxString& out, const wxString& stopChars, bool whitespaceAllowed);
    // Skips white space and /* comments */.
    bool EatWhitespace(bool consume = true);
    bool EatWhitespace(int& pos);
    static bool IsWhitespace(int ch);

private:
    void Start(const wxString& text);
    int SkipBlanksAndComments(int pos) const;
    // Moves past ch when it is the current character.
    void Consume(wxUniChar ch);

    int m_pos;
    int m_length;
    wxString m_text;
};

class wxSimpleHtmlStyle : public wxSimpleHtmlTag
{
public:
    wxSimpleHtmlStyle();
    wxSimpleHtmlStyle(const wxString& selector, const wxString& declarations, bool flag = true);
    wxSimpleHtmlStyle(const wxSimpleHtmlStyle& style);
    ~wxSimpleHtmlStyle() override;

    wxSimpleHtmlStyle& operator=(const wxSimpleHtmlStyle&) = delete;

    // Leaves the flag as it is.
    void Copy(const wxSimpleHtmlStyle& style);

    void SetRichTextAttr(const wxRichTextAttr& attr);
    // A default one when none was set.
    wxRichTextAttr GetRichTextAttr() const;
    bool HasRichTextAttr() const { return m_richTextAttr != nullptr; }

    bool GetFlag() const { return m_flag; }
    const wxSimpleHtmlExtraCSSInfo& GetExtraCSSInfo() const { return m_extraInfo; }
    void SetExtraCSSInfo(const wxSimpleHtmlExtraCSSInfo& info) { m_extraInfo = info; }

private:
    void InitStyle();

    wxRichTextAttr* m_richTextAttr;
    bool m_flag;
    wxSimpleHtmlExtraCSSInfo m_extraInfo;
};

// One selector of a possibly comma-separated selector text, taken apart.
class wxSimpleHtmlSelector
{
public:
    explicit wxSimpleHtmlSelector(const wxString& selectors = wxEmptyString);

    void Init();
    void SetSelectors(const wxString& selectors) { m_fullText = selectors; }
    int GetSelectorCount() const;
    bool IsMultiple() const { return GetSelectorCount() > 1; }
    void SetCurrentSelectorIndex(int index);
    const wxString& GetCurrentSelector() const { return m_currentText; }
    void Reset();
    // False for a combined selector ("div p", "a > b", "a + b").
    bool Parse(int index);
    bool IsSimpleDefinition() const;

    const wxString& GetClassName() const { return m_className; }
    bool HasParentClasses() const { return m_currentText.Contains(wxT(".")); }
    wxArrayString GetAllClasses() const;
    wxString GetLeafClass() const;
    const wxString& GetNamespace() const { return m_namespace; }
    const wxString& GetAttributeName() const { return m_attributeName; }
    const wxString& GetAttributeValue() const { return m_attributeValue; }
    const wxString& GetPseudoClass() const { return m_pseudoClass; }
    bool IsClass() const { return m_isClass; }

private:
    wxString m_fullText;
    wxString m_currentText;
    int m_currentIndex;
    wxString m_className;
    wxString m_further;
    wxString m_namespace;
    wxString m_attributeName;
    wxString m_attributeValue;
    wxString m_pseudoClass;
    bool m_flag1;
    bool m_flag2;
    bool m_flag3;
    bool m_isClass;
};

// The values of one alternative of a property value.
class wxCSSProperty
{
public:
    enum
    {
        Plain = 0,
        Quoted = 1
    };

    wxCSSProperty() { Init(); }
    wxCSSProperty(const wxCSSProperty& property) { Copy(property); }
    wxCSSProperty& operator=(const wxCSSProperty& property)
    {
        Copy(property);
        return *this;
    }

    void Init() {}
    void Copy(const wxCSSProperty& property);
    void AddValue(const wxString& value, int kind);
    size_t GetCount() const { return m_values.size(); }
    wxString GetValue(size_t i) const { return m_values[i]; }
    int GetKind(size_t i) const { return m_kinds[i]; }
    bool operator==(const wxCSSProperty& property) const;

private:
    wxArrayString m_values;
    wxArrayInt m_kinds;
};

WX_DECLARE_OBJARRAY(wxCSSProperty, wxCSSPropertyArray);

// A property value parsed into its comma-separated alternatives.
class wxCSSPropertyParser
{
public:
    // With split, alternatives are cut at every "," and kept as they are;
    // otherwise they are trimmed.
    bool Parse(const wxString& text, bool split = false);
    void Clear() { m_alternatives.Clear(); }
    const wxCSSPropertyArray& GetAlternatives() const { return m_alternatives; }
    // Quoted values in double quotes, or single ones when asked.
    wxString Compose(bool singleQuotes = false) const;
    size_t GetFirstAlternativePropertyValues(const wxString& unused, wxArrayString& values) const;
    // Moves past blanks, tabs and line feeds; true when text remains.
    static bool EatWhitespace(const wxString& text, int& pos);
    // Reads up to the terminator outside quotes and moves past it; false
    // when the text ends first.
    static bool EatString(wxString& out, wxUniChar terminator, const wxString& text, int& pos);
    // The file name of a url(...) value.
    static wxString GetURL(const wxString& text);
    bool operator==(const wxCSSPropertyParser& parser) const;

private:
    wxCSSPropertyArray m_alternatives;
};

#endif
