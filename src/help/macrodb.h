#ifndef QS_HELP_MACRODB_H
#define QS_HELP_MACRODB_H

// A project's user macros: kept in "macros.db" and exported, with the
// built-in _HREF, as preprocessor definitions in "macros.h", which every page
// output includes.

#include <wx/arrstr.h>
#include <wx/list.h>
#include <wx/object.h>
#include <wx/string.h>

class pmDataInputStream;
class wxDataOutputStream;
class wxTextOutputStream;

class heMacroDef : public wxObject
{
    wxDECLARE_CLASS(heMacroDef);

public:
    heMacroDef(const wxString& name, const wxString& body = wxEmptyString,
               const wxString& parameters = wxEmptyString,
               const wxString& description = wxEmptyString);
    heMacroDef(const heMacroDef& def);
    heMacroDef& operator=(const heMacroDef& def);

    // All four strings, case-sensitive.
    bool operator==(const heMacroDef& def) const;
    bool operator!=(const heMacroDef& def) const { return !(*this == def); }

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetBody() const { return m_body; }
    void SetBody(const wxString& body) { m_body = body; }
    // As typed: names separated by ",".
    const wxString& GetParameters() const { return m_parameters; }
    void SetParameters(const wxString& parameters) { m_parameters = parameters; }
    const wxString& GetDescription() const { return m_description; }
    void SetDescription(const wxString& description) { m_description = description; }

    // The parameter names, trimmed; an empty field between two commas is
    // kept, one after a final comma is not.
    bool ParseParameters(wxArrayString& params) const;

private:
    wxString m_name;
    wxString m_body;
    wxString m_parameters;
    wxString m_description;
};

WX_DECLARE_LIST(heMacroDef, heMacroDefList);

class heMacroDb : public wxObject
{
    wxDECLARE_CLASS(heMacroDb);

public:
    heMacroDb();
    heMacroDb(const heMacroDb& db);
    ~heMacroDb() override;

    // Takes ownership.
    void AddMacro(heMacroDef* def);
    // Unlinks only; the caller deletes the definition.
    bool RemoveMacro(heMacroDef* def);
    void Clear();

    // Upper-cased comparison; with names that differ only in case the first
    // one is found.
    heMacroDef* FindMacro(const wxString& name) const;

    heMacroDefList& GetMacros() { return m_macros; }
    const heMacroDefList& GetMacros() const { return m_macros; }
    size_t GetMacroCount() const { return m_macros.GetCount(); }

    bool GetModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Set when the last LoadFile met a file that exists but could not be read
    // completely; while set, SaveFile refuses to replace that file with what
    // could be read, unless the user saves on purpose.
    bool GetLoadFailed() const { return m_loadFailed; }

    // Copies the definitions only; the modified and load-failed flags stay.
    void Copy(const heMacroDb& db);
    heMacroDb& operator=(const heMacroDb& db);

    // Same number of macros, and each of this database's macros is found in
    // the other (case-insensitive lookup) with equal strings.
    bool operator==(const heMacroDb& db) const;
    bool operator!=(const heMacroDb& db) const { return !(*this == db); }

    // Replaces the contents with the file's macros. A missing file or a file
    // that is not a macro database is reported to the user and gives false;
    // a damaged one is logged and keeps the macros read before the damage.
    bool LoadFile(const wxString& path);

    // Reads the database format from a stream. False when the data ended
    // early or was damaged; the macros read before stay.
    bool DoLoadFile(pmDataInputStream& stream);

    // Writes "macros.db" at path through a temporary file (the old file stays
    // until the new one is in place), then "macros.h" beside it. quoteSymbol
    // is the project's preprocessor quote symbol (empty: backslash). A failed
    // write keeps the modified flag. After a load that could not read the
    // whole file nothing is written (the unread macros would be lost) unless
    // byUser says the user asked for this save.
    bool SaveFile(const wxString& path, const wxString& quoteSymbol = wxEmptyString,
                  bool byUser = false);

    bool DoSaveFile(wxDataOutputStream& stream) const;

    // Writes the macro header (the built-in definitions, then one definition
    // per macro) for the given quote symbol.
    bool SaveMacroHeaderFile(const wxString& path,
                             const wxString& quoteSymbol = wxEmptyString) const;
    void SaveBuiltInMacros(wxTextOutputStream& stream,
                           const wxString& quoteSymbol = wxEmptyString) const;

    // The whole text of the macro header.
    wxString GetMacroHeaderText(const wxString& quoteSymbol = wxEmptyString) const;

private:
    heMacroDefList m_macros;
    bool m_modified;
    bool m_loadFailed;
};

// Every character above code 128 becomes "&#N;" (N decimal). With protect set
// the result is meant for a preprocessor definition value and comes out of
// the preprocessor exactly as the text was written: the "#" of each entity
// and every other "#" get the quote symbol before them (so none is read as an
// argument reference), and each quote symbol in the text is doubled. An empty
// quoteSymbol means the default backslash.
wxString heConvertEntities(const wxString& text, bool protect,
                           const wxString& quoteSymbol = wxEmptyString);

// The quote character the preprocessor uses for a project's quote symbol:
// its first character, a backslash for an empty symbol.
wxChar heGetQuoteChar(const wxString& quoteSymbol);

#endif
