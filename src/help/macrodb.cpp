/*
 * Loads and saves a list of macro definitions and renders it as preprocessor text. LoadFile checks
 * the file head, then DoLoadFile turns each attribute list into a heap-allocated heMacroDef that
 * the database owns until Clear. SaveFile goes the other way through DoSaveFile, then has
 * GetMacroHeaderText build the companion header, where the helpers at the top turn characters into
 * entities and quote "#" and line ends. The two directions share m_loadFailed: a partial load sets
 * it, and it blocks saves the user did not ask for until a write succeeds or a new load starts.
 */
#include "help/macrodb.h"

#include "framework/pmattributes.h"
#include "help/heutils.h"
#include "utils/busy.h"
#include "utils/prompt.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listimpl.cpp>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>
#include <wx/txtstrm.h>

// Generates the node code for the list, which needs wx/listimpl.cpp included above it.
WX_DEFINE_LIST(heMacroDefList);

// Run-time type information only: heMacroDef has no default constructor, so it could not be
// created by class name.
wxIMPLEMENT_CLASS(heMacroDef, wxObject);
wxIMPLEMENT_CLASS(heMacroDb, wxObject);

namespace
{
// Saves write only this head; a load passes both this one and the older one to pmReadListFileHead.
const wxChar* const kMagic = wxT("macrofile-utf8");
const wxChar* const kOldMagic = wxT("macrofile");
const wxChar* const kAppName = wxT("Quillstack");

// The keywords that make a line starting with "#" a preprocessor directive.
const wxChar* const kDirectives[] = {
    wxT("define"), wxT("undef"), wxT("ifdef"), wxT("ifndef"), wxT("else"),
    wxT("endif"), wxT("include"), wxT("exec"), wxT("defeval"), wxT("ifeq"),
    wxT("ifneq"), wxT("eval"), wxT("if"), wxT("mode")};

// Characters from code 128 up count as part of a word, so a keyword directly followed by an
// accented letter is not taken for a directive.
bool IsIdentChar(wxChar ch)
{
    return (ch >= wxT('a') && ch <= wxT('z')) || (ch >= wxT('A') && ch <= wxT('Z')) ||
           (ch >= wxT('0') && ch <= wxT('9')) || ch == wxT('_') || ch >= 128;
}

// A "#" at the start of a line followed by optional blanks and one of the
// meta-macro keywords, as the page syntax recognises it.
bool IsDirectiveLine(const wxString& line)
{
    // The "#" must be the very first character; an indented one is ordinary text.
    if (line.empty() || line[0] != wxT('#'))
        return false;
    size_t pos = 1;
    while (pos < line.length() && (line[pos] == wxT(' ') || line[pos] == wxT('\t')))
        pos++;
    // The whole word is taken before comparing, so "#  if x" yields "if" and matches, while
    // "#defined" yields "defined" and does not. The comparison is case-sensitive.
    size_t end = pos;
    while (end < line.length() && IsIdentChar(line[end]))
        end++;
    const wxString word = line.Mid(pos, end - pos);
    for (const wxChar* keyword : kDirectives)
    {
        if (word == keyword)
            return true;
    }
    return false;
}

// Code 233 becomes "&#233;", or "&\#233;" with protect set and a backslash as quote, so that the
// preprocessor does not read "#2" as an argument reference.
void AppendEntity(wxString& out, wxUint32 code, bool protect, wxChar quote)
{
    out << wxT('&');
    if (protect)
        out << quote;
    out << wxT('#') << wxString::Format(wxT("%u"), unsigned(code)) << wxT(';');
}

// One line of a macro body as the header writes it: characters above 128 as
// entities and every "#" that could start an argument reference quoted,
// keeping whatever the writer of the body quoted already. The "#" that opens
// a directive line is left alone.
wxString ProtectBodyLine(const wxString& line, wxChar quote)
{
    // Decided on the whole line before the loop, because the "#" at index 0 is written before the
    // keyword behind it has been seen.
    const bool directive = IsDirectiveLine(line);
    wxString out;
    out.reserve(line.length() + 8);
    for (size_t i = 0; i < line.length(); i++)
    {
        const wxUniChar ch = line[i];
        const wxUint32 code = ch.GetValue();
        // With a backslash as quote, "x#1" becomes "x\#1" while "\#1" passes unchanged. A quote
        // that ends the line has no partner and falls through to be written as it is;
        // GetMacroHeaderText then uses it as the line continuation.
        if (ch == quote && i + 1 < line.length())
        {
            // Already quoted: the next character is written literally by the
            // preprocessor, so it needs no protection of ours.
            out << ch;
            // Advancing i here consumes the pair, so in a doubled quote the second one does not
            // start a pair of its own.
            const wxUniChar next = line[++i];
            if (next.GetValue() > 128)
                AppendEntity(out, next.GetValue(), true, quote);
            else
                out << next;
        }
        else if (code > 128)
            AppendEntity(out, code, true, quote);
        else if (ch == wxT('#') && !(i == 0 && directive))
            out << quote << ch;
        else
            out << ch;
    }
    return out;
}

void ShowMacroFileError(const wxString& message)
{
    qsAsk(message, kAppName, wxOK | wxICON_EXCLAMATION, nullptr);
}

// The quote before each double quote and line end keeps the definitions
// intact whatever quote character the project's preprocessor uses.
wxString BuiltInMacrosText(wxChar quote)
{
    const wxString q(quote);
    wxString text;
    // _HREF has two forms: with _FORMAT_SINGLE_FILE defined it links to an anchor inside
    // _HELP_FILE, otherwise to the topic's own .htm file. The names topicfile and linkedtext are
    // the macro's arguments and must match its parameter list.
    text << wxT("#ifdef _FORMAT_SINGLE_FILE\n")
         << wxT("#define _HREF(topicfile,linkedtext) ") << q << wxT("\n")
         << wxT("  <a href=") << q << wxT("\"_HELP_FILE#topicfile") << q
         << wxT("\">linkedtext</a>\n")
         << wxT("#else\n")
         << wxT("#define _HREF(topicfile,linkedtext) ") << q << wxT("\n")
         << wxT("  <a href=") << q << wxT("\"topicfile.htm") << q << wxT("\">linkedtext</a>\n")
         << wxT("#endif\n")
         << wxT("\n");
    return text;
}

// Reads one macro's list of values as pmReadAttributeList does, keeping the
// four strings of a macro (other types leave theirs empty), each read
// straight into its place: a body may be long, and a variant of it would be
// copied twice more.
bool ReadMacroList(pmDataInputStream& stream, bool utf8, wxString& name, wxString& body,
                   wxString& parameters, wxString& description)
{
    // Each round reads a key, a type number and a value whose form depends on that type. Running
    // out of data before the end marker gives false, and the caller then drops the partly read
    // macro.
    for (;;)
    {
        wxString key, text;
        wxInt32 type = 0;
        if (!stream.ReadStringEx(key, true) || !stream.ReadInt32(type))
            return false;
        wxInt32 number = 0;
        double real = 0;
        // The value is read even for keys that are not kept, because the stream has to stand at
        // the next key. An unknown type ends the reading: the size of its value cannot be told, so
        // nothing after it could be found.
        switch (type)
        {
        case 1:
        case 4:
            if (!stream.ReadInt32(number))
                return false;
            break;
        case 2:
            if (!stream.ReadExtendedDouble(real))
                return false;
            break;
        case 3:
            if (!stream.ReadStringEx(text, utf8))
                return false;
            break;
        default:
            return false;
        }
        // Tested only after the value has been read, since the end marker carries one too and the
        // next macro starts behind it.
        if (key == wxT("END"))
            return true;
        // Unknown keys are skipped. If a key occurs twice, the later value replaces the earlier
        // one.
        wxString* field = key == wxT("macro-name")          ? &name
                          : key == wxT("macro-body")        ? &body
                          : key == wxT("macro-parameters")  ? &parameters
                          : key == wxT("macro-description") ? &description
                                                            : nullptr;
        if (field)
            field->swap(text);
    }
}
} // namespace

wxChar heGetQuoteChar(const wxString& quoteSymbol)
{
    return quoteSymbol.empty() ? wxChar(wxT('\\')) : wxChar(quoteSymbol[0]);
}

wxString heConvertEntities(const wxString& text, bool protect, const wxString& quoteSymbol)
{
    const wxChar quote = heGetQuoteChar(quoteSymbol);
    // A first pass looks for anything to change, so plain text is returned without building a
    // second string.
    bool plain = true;
    for (wxString::const_iterator it = text.begin(); it != text.end() && plain; ++it)
    {
        const wxUniChar ch = *it;
        if (ch.GetValue() > 128 || (protect && (ch == wxT('#') || ch == quote)))
            plain = false;
    }
    if (plain)
        return text;

    wxString out;
    out.reserve(text.length() + 16);
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar ch = *it;
        // Tested before the quote and "#", so that AppendEntity does its own quoting. Unlike
        // ProtectBodyLine, this function takes a quote in the text as a literal character: with a
        // backslash as quote, "a\#" becomes "a\\\#".
        if (ch.GetValue() > 128)
            AppendEntity(out, ch.GetValue(), protect, quote);
        else if (protect && (ch == wxT('#') || ch == quote))
            out << quote << ch;
        else
            out << ch;
    }
    return out;
}

// ---------------------------------------------------------------------------
// heMacroDef

heMacroDef::heMacroDef(const wxString& name, const wxString& body, const wxString& parameters,
                       const wxString& description)
    : m_name(name), m_body(body), m_parameters(parameters), m_description(description)
{
}

heMacroDef::heMacroDef(const heMacroDef& def)
    : wxObject(), m_name(def.m_name), m_body(def.m_body), m_parameters(def.m_parameters),
      m_description(def.m_description)
{
}

heMacroDef& heMacroDef::operator=(const heMacroDef& def)
{
    m_name = def.m_name;
    m_body = def.m_body;
    m_parameters = def.m_parameters;
    m_description = def.m_description;
    return *this;
}

bool heMacroDef::operator==(const heMacroDef& def) const
{
    return m_name == def.m_name && m_body == def.m_body && m_parameters == def.m_parameters &&
           m_description == def.m_description;
}

bool heMacroDef::ParseParameters(wxArrayString& params) const
{
    params.Clear();
    if (m_parameters.empty())
        return true;
    // Since a comma is not a blank, the tokenizer's default mode returns empty fields: "a, ,b"
    // gives "a", "" and "b", while "a," gives only "a".
    wxStringTokenizer tokens(m_parameters, wxT(","));
    while (tokens.HasMoreTokens())
    {
        wxString param = tokens.GetNextToken();
        param.Trim(true).Trim(false);
        params.Add(param);
    }
    return true;
}

// ---------------------------------------------------------------------------
// heMacroDb

heMacroDb::heMacroDb() : m_modified(false), m_loadFailed(false) {}

// The flags describe a database's own file and edits, so the copy starts with both cleared.
heMacroDb::heMacroDb(const heMacroDb& db) : wxObject(), m_modified(false), m_loadFailed(false)
{
    Copy(db);
}

// The list holds plain pointers and does not delete what they point to, so Clear has to.
heMacroDb::~heMacroDb()
{
    Clear();
}

void heMacroDb::AddMacro(heMacroDef* def)
{
    if (def)
        m_macros.Append(def);
}

bool heMacroDb::RemoveMacro(heMacroDef* def)
{
    return m_macros.DeleteObject(def);
}

// Pointers obtained earlier from FindMacro or GetMacros are invalid after this. The flags are left
// alone.
void heMacroDb::Clear()
{
    for (heMacroDefList::iterator it = m_macros.begin(); it != m_macros.end(); ++it)
        delete *it;
    m_macros.Clear();
}

// A linear search that upper-cases each name on the way. The result still belongs to the database;
// null means no match.
heMacroDef* heMacroDb::FindMacro(const wxString& name) const
{
    const wxString wanted = name.Upper();
    for (heMacroDefList::const_iterator it = m_macros.begin(); it != m_macros.end(); ++it)
    {
        if ((*it)->GetName().Upper() == wanted)
            return *it;
    }
    return nullptr;
}

void heMacroDb::Copy(const heMacroDb& db)
{
    // Without this test, copying a database to itself would delete the definitions before they
    // could be read.
    if (&db == this)
        return;
    Clear();
    // Each definition is duplicated, as both databases delete their own.
    for (heMacroDefList::const_iterator it = db.m_macros.begin(); it != db.m_macros.end(); ++it)
        m_macros.Append(new heMacroDef(**it));
}

heMacroDb& heMacroDb::operator=(const heMacroDb& db)
{
    Copy(db);
    return *this;
}

bool heMacroDb::operator==(const heMacroDb& db) const
{
    if (GetMacroCount() != db.GetMacroCount())
        return false;
    // The order of the macros does not matter, as each one is looked up by name in the other
    // database.
    for (heMacroDefList::const_iterator it = m_macros.begin(); it != m_macros.end(); ++it)
    {
        const heMacroDef* other = db.FindMacro((*it)->GetName());
        if (!other || !(*other == **it))
            return false;
    }
    return true;
}

bool heMacroDb::LoadFile(const wxString& path)
{
    // Cleared before anything can fail, so a failed load leaves an empty database and not the
    // macros of the previous file. The modified flag is not touched here.
    Clear();
    m_loadFailed = false;
    qsBusyCursor busy;

    if (!wxFileName::FileExists(path))
    {
        // A folder or other non-file under that name is not an empty database.
        m_loadFailed = wxFileName::Exists(path);
        ShowMacroFileError(_("Sorry, cannot open this macro file."));
        return false;
    }

    {
        // Silences the toolkit's own log messages while the file is tried, as the user gets a
        // message box instead. The block ends both the silence and the probe stream before the
        // real read.
        wxLogNull quiet;
        wxFileInputStream probe(path);
        if (!probe.IsOk())
        {
            m_loadFailed = true;
            ShowMacroFileError(_("Sorry, cannot open this macro file."));
            return false;
        }
        pmDataInputStream data(probe, wxConvUTF8);
        bool utf8 = false;
        bool known = false;
        // Checking the head first separates a file of another kind, which is refused, from a macro
        // file with damage further on, which is still loaded in part.
        if (!pmReadListFileHead(data, kMagic, kOldMagic, utf8, known) || !known)
        {
            m_loadFailed = true;
            ShowMacroFileError(_("Sorry, this is not a valid macro file."));
            return false;
        }
    }

    // Opened afresh because the probe has consumed the head, which DoLoadFile reads again.
    wxFileInputStream file(path);
    if (!file.IsOk())
    {
        m_loadFailed = true;
        ShowMacroFileError(_("Sorry, cannot open this macro file."));
        return false;
    }
    // Read through a buffer: the fields are a few bytes each, and each
    // unbuffered read is a call into the system.
    wxBufferedInputStream buffered(file, 64 * 1024);
    pmDataInputStream data(buffered, wxConvUTF8);
    // A value longer than any macro is refused before it is read.
    data.SetMaxStringBytes(pmMaxValueBytes);
    // Damage is logged but the result is still true: the macros read so far are usable, and
    // m_loadFailed is what tells callers and SaveFile that some are lacking.
    if (!DoLoadFile(data))
    {
        m_loadFailed = true;
        wxString message = wxString::Format(_("The macro file %s is damaged: only %d macros could be read."), path,
                                            int(GetMacroCount()));
        if (data.IsValueTooLong())
            message << wxT(" ") << pmValueTooLongMessage();
        // The message goes through "%s" because it contains a path, and a percent sign in that
        // would be taken as a format.
        wxLogError("%s", message);
    }
    return true;
}

bool heMacroDb::DoLoadFile(pmDataInputStream& stream)
{
    bool utf8 = false;
    bool known = false;
    // Moves the stream past the head and finds out whether the strings that follow are UTF-8.
    if (!pmReadListFileHead(stream, kMagic, kOldMagic, utf8, known))
        return false;

    pmVariantArray header;
    const bool headerComplete = pmReadAttributeList(header, stream, utf8);
    // Stays zero if the header has no count of type long, and then no macros are read. A negative
    // count likewise runs the loop zero times.
    long count = 0;
    for (size_t i = 0; i < header.GetCount(); i++)
    {
        if (header[i].GetName() == wxT("macro-count") && header[i].GetType() == wxT("long"))
            count = header[i].GetLong();
    }
    if (!headerComplete)
        return false;

    // The count comes from the file: the data ends the loop as surely as the
    // count does.
    for (long n = 0; n < count; n++)
    {
        wxString name, body, parameters, description;
        if (!ReadMacroList(stream, utf8, name, body, parameters, description))
            return false;
        // An entry without a name is dropped but still uses up one of the count.
        if (!name.empty())
            AddMacro(new heMacroDef(name, body, parameters, description));
    }
    return true;
}

bool heMacroDb::DoSaveFile(wxDataOutputStream& stream) const
{
    // The order is fixed by what DoLoadFile expects: the head, a list holding the count, then one
    // list per macro, each closed by an end marker.
    pmWriteListFileHead(stream, kMagic);
    bool ok = pmWriteAttributeValue(wxVariant(long(GetMacroCount()), wxT("macro-count")), stream);
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, the short circuit would skip it.
    ok = pmWriteAttributeEnd(stream) && ok;
    for (heMacroDefList::const_iterator it = m_macros.begin(); it != m_macros.end(); ++it)
    {
        const heMacroDef* def = *it;
        ok = pmWriteAttributeValue(wxVariant(def->GetName(), wxT("macro-name")), stream) && ok;
        ok = pmWriteAttributeValue(wxVariant(def->GetBody(), wxT("macro-body")), stream) && ok;
        ok = pmWriteAttributeValue(wxVariant(def->GetParameters(), wxT("macro-parameters")),
                                   stream) && ok;
        ok = pmWriteAttributeValue(wxVariant(def->GetDescription(), wxT("macro-description")),
                                   stream) && ok;
        ok = pmWriteAttributeEnd(stream) && ok;
    }
    return ok && stream.IsOk();
}

bool heMacroDb::SaveFile(const wxString& path, const wxString& quoteSymbol, bool byUser)
{
    // Tested before anything is written, so macros.h stays as it was too. A save by the user that
    // succeeds clears the flag, and later automatic saves work again.
    if (m_loadFailed && !byUser)
    {
        wxLogError(_("Could not save %s (%s)."), path,
                   _("the file could not be read completely, and only the user replaces it"));
        return false;
    }

    // The database is built in memory first, so a failure while serialising never reaches the file
    // on disk.
    wxMemoryOutputStream bytes;
    {
        wxDataOutputStream data(bytes, wxConvUTF8);
        if (!DoSaveFile(data))
        {
            wxLogError(_("Could not save %s (%s)."), path, _("the file could not be written"));
            return false;
        }
    }
    const wxStreamBuffer* buffer = bytes.GetOutputStreamBuffer();
    if (heWriteFileThroughTemp(path, static_cast<const char*>(buffer->GetBufferStart()),
                               bytes.GetSize(), true) != heWRITE_DONE)
        return false;

    // Reached only once macros.db is in place; the early returns above leave both flags as they
    // were.
    m_modified = false;
    m_loadFailed = false;

    wxFileName header(path);
    // Replaces name and extension but keeps the folder: "proj/macros.db" gives "proj/macros.h".
    header.SetFullName(wxT("macros.h"));
    return SaveMacroHeaderFile(header.GetFullPath(), quoteSymbol);
}

void heMacroDb::SaveBuiltInMacros(wxTextOutputStream& stream, const wxString& quoteSymbol) const
{
    stream << BuiltInMacrosText(heGetQuoteChar(quoteSymbol));
}

wxString heMacroDb::GetMacroHeaderText(const wxString& quoteSymbol) const
{
    const wxChar quote = heGetQuoteChar(quoteSymbol);
    wxString text = BuiltInMacrosText(quote);

    for (heMacroDefList::const_iterator it = m_macros.begin(); it != m_macros.end(); ++it)
    {
        const heMacroDef* def = *it;
        text << wxT("#define ") << def->GetName();
        // The parentheses are left out for a macro without parameters. The names are converted
        // without protection, since they stand in the macro's head and not in its value.
        if (!def->GetParameters().empty())
            text << wxT("(") << heConvertEntities(def->GetParameters(), false) << wxT(")");
        text << wxT(" ");

        if (!def->GetBody().empty())
        {
            // The zero character turns off wxSplit's escape handling. With its default, a
            // backslash before a line feed would join two lines and vanish, though the body may
            // use it as a continuation.
            wxArrayString lines = wxSplit(def->GetBody(), wxT('\n'), wxT('\0'));
            // A line feed at the end of the body would otherwise add an empty last line to the
            // definition.
            if (!lines.IsEmpty() && lines.Last().empty())
                lines.RemoveAt(lines.GetCount() - 1);
            // The separator is written before each line, including the first, so the body starts
            // below the #define. With a backslash as quote, a macro X with body "a" and "b" on two
            // lines gives "#define X \", "a\" and "b". Were the second line "#if b", the "a" would
            // get no backslash.
            wxString previous;
            bool previousDirective = false;
            for (size_t i = 0; i < lines.GetCount(); i++)
            {
                const wxString& line = lines[i];
                const bool directive = IsDirectiveLine(line);
                // A continued line needs the quote before its line feed, unless
                // the body already ends the line with one, or a directive line
                // has to stand on its own line.
                if ((!previous.empty() && previous.Last() == quote) || previousDirective ||
                    directive)
                    text << wxT("\n");
                else
                    text << quote << wxT("\n");
                text << ProtectBodyLine(line, quote);
                // The line is kept as it stands in the body, so the next round sees whether the
                // body itself ended it with a quote.
                previous = line;
                previousDirective = directive;
            }
            text << wxT("\n");
        }
        // Blank lines end the definition even when the body is empty, so the next #define starts
        // on a line of its own.
        text << wxT("\n\n");
    }
    return text;
}

bool heMacroDb::SaveMacroHeaderFile(const wxString& path, const wxString& quoteSymbol) const
{
    const wxString text = GetMacroHeaderText(quoteSymbol);
    // Macro names are not turned into entities, so the text may still hold characters beyond
    // ASCII. The buffer may point into the string itself in some toolkit builds, so text has to
    // outlive it.
    const wxScopedCharBuffer bytes = text.utf8_str();
    return heWriteFileThroughTemp(path, bytes.data(), bytes.length(), true) == heWRITE_DONE;
}
