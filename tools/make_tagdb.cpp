// Compiles the readable element catalog (resources/catalog/tags.txt) into the
// catalog file "tags.db" that the application reads. Run by the build:
//   make_tagdb <source> <output> [<folder with the toolbar pictures>]
//
// The source is UTF-8 text. A line that starts at the left margin opens a
// block: "group NAME" or "element NAME". Lines indented by two blanks fill
// the block's fields ("key: value"), and "attribute NAME" at that depth opens
// an attribute of the element, whose fields follow indented by four blanks.
// An element belongs to the group above it. "#" starts a comment line; in
// values "\n" stands for a line feed and "\\" for a backslash.
//
// Names are checked the way the catalog tree checks them: groups and elements
// unique without regard to case, attributes unique in their element. With a
// picture folder, every element shown on the toolbar must have its picture.

#include "pages/tagdb.h"
#include "projectmaker.h"
#include "utils/bytestream.h"

#include <wx/datstrm.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>

#include <cstdio>
#include <string>

namespace
{
// Turns the text catalog into a heTagDb in memory and writes it out only when no error was
// counted. main reads the whole source, Compiler::Parse walks it line by line and fills the
// catalog, and CheckPictures then looks at the elements found. A problem does not stop the walk:
// it adds to one shared error count, so a single run can report many before main gives up. Parse
// must come before CheckPictures, which sees just what Parse has added. The type names listed here
// are compared exactly, case included.
const char* const kTypes[] = {"String", "YesNo", "Integer", "Float", "Choice",
                              "ChoiceReadOnly", "Image", "Colour", "File", "URL"};

// Holds the source path for messages and the error count; the catalog belongs to the caller and is
// passed in. The count is never reset, so one object serves one source.
class Compiler
{
public:
    Compiler(const wxString& source) : m_source(source) {}

    bool Parse(const wxString& text, heTagDb& db);
    bool CheckPictures(const heTagDb& db, const wxString& folder);
    int ErrorCount() const { return m_errors; }

private:
    // The casts are needed because fprintf takes variable arguments and would not turn a string
    // buffer into a pointer by itself. The buffers live until the statement ends, which is long
    // enough.
    void Error(int line, const wxString& message)
    {
        std::fprintf(stderr, "%s:%d: error: %s\n", (const char*)m_source.utf8_str(), line,
                     (const char*)message.utf8_str());
        m_errors++;
    }
    bool Flag(int line, const wxString& value, bool& flag);
    void ElementField(int line, heTagDef& def, const wxString& key, const wxString& value);
    void AttributeField(int line, heTagAttribute& attr, const wxString& key, const wxString& value);

    wxString m_source;
    int m_errors = 0;
};

// Works in one pass from left to right, so an escaped backslash cannot join the letter after it:
// two backslashes and an n give one backslash and an n, not a line feed. A backslash before
// another character, or at the very end, is kept as it stands.
wxString Unescape(const wxString& value)
{
    wxString text;
    for (size_t i = 0; i < value.length(); i++)
    {
        if (value[i] == wxT('\\') && i + 1 < value.length())
        {
            const wxUniChar next = value[i + 1];
            if (next == wxT('n'))
            {
                text += wxT('\n');
                i++;
                continue;
            }
            if (next == wxT('\\'))
            {
                text += wxT('\\');
                i++;
                continue;
            }
        }
        text += value[i];
    }
    return text;
}

// Counts blanks only. A line indented by a tab therefore has depth 0, and Parse takes it for the
// start of a block.
size_t Indent(const wxString& line)
{
    size_t n = 0;
    while (n < line.length() && line[n] == wxT(' '))
        n++;
    return n;
}

// Leaves flag as it was when the word is neither yes nor no; the error is counted here, so the
// callers can ignore the result.
bool Compiler::Flag(int line, const wxString& value, bool& flag)
{
    if (value == wxT("yes"))
        flag = true;
    else if (value == wxT("no"))
        flag = false;
    else
    {
        Error(line, wxString::Format("expected yes or no, not \"%s\"", value));
        return false;
    }
    return true;
}

void Compiler::ElementField(int line, heTagDef& def, const wxString& key, const wxString& value)
{
    if (key == wxT("insert"))
        def.SetRealName(value);
    else if (key == wxT("description"))
        def.SetDescription(value);
    else if (key == wxT("shortcut"))
        def.SetShortcut(value);
    else if (key == wxT("body"))
        def.SetBody(value);
    else if (key == wxT("parameters"))
        def.SetParameters(value);
    else if (key == wxT("toolbar"))
        Flag(line, value, def.m_showOnToolbar);
    else if (key == wxT("terminator"))
        Flag(line, value, def.m_needsTerminator);
    else if (key == wxT("msie"))
        Flag(line, value, def.m_supportedByIE);
    else if (key == wxT("wxhtml"))
        Flag(line, value, def.m_supportedByWxHTML);
    else
        Error(line, wxString::Format("unknown element field \"%s\"", key));
}

void Compiler::AttributeField(int line, heTagAttribute& attr, const wxString& key,
                              const wxString& value)
{
    if (key == wxT("value"))
        attr.SetValue(value);
    else if (key == wxT("description"))
        attr.SetDescription(value);
    else if (key == wxT("constraints"))
        attr.SetConstraints(value);
    else if (key == wxT("type"))
    {
        bool known = false;
        for (const char* type : kTypes)
            known = known || value == type;
        // An unknown type is still stored below, but the error counted here keeps main from
        // writing the catalog.
        if (!known)
            Error(line, wxString::Format("unknown attribute type \"%s\"", value));
        attr.SetType(value);
    }
    else if (key == wxT("use"))
        Flag(line, value, attr.m_use);
    else if (key == wxT("msie"))
        Flag(line, value, attr.m_supportedByIE);
    else if (key == wxT("wxhtml"))
        Flag(line, value, attr.m_supportedByWxHTML);
    else
        Error(line, wxString::Format("unknown attribute field \"%s\"", key));
}

// Keeps its place in four variables: group is the last group named and outlives the elements under
// it, inGroup tells whether field lines still describe that group, and element and attribute point
// at what later fields fill. After an error it goes on with the next line, so a block that could
// not be opened draws further errors for its indented lines.
bool Compiler::Parse(const wxString& text, heTagDb& db)
{
    wxString group;
    heTagDef* element = nullptr;
    heTagAttribute* attribute = nullptr;
    bool inGroup = false;

    // Empty lines must be returned as well, since the index in this list gives the line number for
    // messages.
    wxArrayString lines = wxStringTokenize(text, wxT("\n"), wxTOKEN_RET_EMPTY_ALL);
    for (size_t i = 0; i < lines.GetCount(); i++)
    {
        const int number = int(i) + 1;
        wxString line = lines[i];
        // Trimming the right end also drops the carriage return of a CRLF file. The left end is
        // trimmed only in the copy, because the indent decides what a line means.
        line.Trim(true);
        wxString bare = line;
        bare.Trim(false);
        if (bare.empty() || bare.StartsWith(wxT("#")))
            continue;
        const size_t depth = Indent(line);
        const wxString content = line.Mid(depth);

        if (depth == 0)
        {
            // Closes whatever was open before the new header is checked, so fields below a faulty
            // header cannot land in the previous element.
            element = nullptr;
            attribute = nullptr;
            inGroup = false;
            const wxString word = content.BeforeFirst(wxT(' '));
            const wxString name = content.AfterFirst(wxT(' ')).Strip(wxString::both);
            if (name.empty())
            {
                Error(number, wxT("a block needs a name"));
                continue;
            }
            if (word == wxT("group"))
            {
                if (db.GroupExists(name))
                    Error(number, wxString::Format("the group \"%s\" is there already", name));
                db.AddGroup(name, wxEmptyString);
                group = name;
                inGroup = true;
            }
            else if (word == wxT("element"))
            {
                // Neither this error nor the next stops the element from being made: without it,
                // each of its field lines would be reported too.
                if (group.empty())
                    Error(number, wxT("an element needs a group above it"));
                if (db.FindTag(name))
                    Error(number, wxString::Format("the element \"%s\" is there already", name));
                element = new heTagDef(name);
                element->SetGroup(group);
                // The default for the "insert" field: "element IMG" gives "img" unless an insert
                // line says otherwise.
                element->SetRealName(name.Lower());
                db.AddTag(element);
            }
            else
                Error(number, wxString::Format("expected \"group\" or \"element\", not \"%s\"", word));
            continue;
        }

        // The right end is trimmed, so something other than a blank must follow the word here. A
        // bare "attribute" fails this test and is reported below for its missing colon. The 10 is
        // the length of the word with its blank.
        if (depth == 2 && content.StartsWith(wxT("attribute ")))
        {
            const wxString name = content.Mid(10).Strip(wxString::both);
            attribute = nullptr;
            if (!element)
            {
                Error(number, wxT("an attribute belongs to an element"));
                continue;
            }
            if (element->GetAttributes().FindAttribute(name))
                Error(number, wxString::Format("the attribute \"%s\" is there already", name));
            attribute = new heTagAttribute(name, wxEmptyString, wxEmptyString, wxT("String"), true);
            element->GetAttributes().AddAttribute(attribute);
            continue;
        }

        // Only the first colon splits the line, so "constraints: a:b" gives the value "a:b". The
        // key is not trimmed: a blank before the colon makes it an unknown key.
        const int colon = content.Find(wxT(':'));
        if (colon == wxNOT_FOUND)
        {
            Error(number, wxT("expected \"key: value\""));
            continue;
        }
        const wxString key = content.Left(colon);
        // Stripped before the escapes are replaced, so a line feed written as "\n" at either end
        // of a value survives.
        const wxString value = Unescape(content.Mid(colon + 1).Strip(wxString::both));
        // Fields are accepted at depths 2 and 4 only; a line indented by 3, say, falls through to
        // the last branch.
        if (depth == 2 && inGroup)
        {
            if (key == wxT("description"))
                db.SetGroupDescription(group, value);
            else
                Error(number, wxString::Format("unknown group field \"%s\"", key));
        }
        else if (depth == 2 && element)
        {
            // A field of the element ends the attribute above it, so a line at depth 4 after this
            // one is an error until another attribute is opened.
            attribute = nullptr;
            ElementField(number, *element, key, value);
        }
        else if (depth == 4 && attribute)
            AttributeField(number, *attribute, key, value);
        else
            Error(number, wxT("this line belongs to no block"));
    }
    return m_errors == 0;
}

// The message names the element because no line number is at hand here. The result also reflects
// errors that Parse has counted before.
bool Compiler::CheckPictures(const heTagDb& db, const wxString& folder)
{
    for (const heTagDef* def : db.GetTags())
    {
        if (def->GetShowOnToolbar() && !wxFileExists(folder + wxT("/") + def->GetIconName()))
        {
            std::fprintf(stderr, "%s: error: the toolbar element \"%s\" has no picture %s\n",
                         (const char*)m_source.utf8_str(), (const char*)def->GetName().utf8_str(),
                         (const char*)def->GetIconName().utf8_str());
            m_errors++;
        }
    }
    return m_errors == 0;
}

int Fail(const char* what)
{
    return qsToolFail("make_tagdb", what);
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return Fail("could not initialise the toolkit");
    if (argc != 3 && argc != 4)
        return Fail("usage: make_tagdb <source> <output> [<picture folder>]");

    const wxString source = wxString::FromUTF8(argv[1]);
    const wxString output = wxString::FromUTF8(argv[2]);
    wxFFile in(source, wxT("rb"));
    wxString text;
    if (!in.IsOpened() || !in.ReadAll(&text, wxConvUTF8))
        return Fail("could not read the source (is it UTF-8?)");

    heTagDb db;
    Compiler compiler(source);
    compiler.Parse(text, db);
    if (argc == 4)
        compiler.CheckPictures(db, wxString::FromUTF8(argv[3]));
    if (compiler.ErrorCount() > 0)
        return 1;

    // Written in one go, so a failed build leaves no half file behind.
    qsByteOutputStream bytes;
    {
        wxDataOutputStream data(bytes, wxConvUTF8);
        if (!db.DoSaveFile(data))
            return Fail("could not write the catalog");
    }
    // The data goes to a second file beside the output and is then renamed over it, so an older
    // catalog stays whole until the new one is complete.
    const wxString temp = output + wxT(".tmp");
    {
        wxFFile out(temp, wxT("wb"));
        const std::string& data = bytes.GetBytes();
        // Close is part of the test because buffered data may reach the disk only then. The block
        // ends before the rename, so the file is no longer open at that point.
        if (!out.IsOpened() || out.Write(data.data(), data.size()) != data.size() || !out.Close())
        {
            wxRemoveFile(temp);
            return Fail("could not write the output");
        }
    }
    if (!wxRenameFile(temp, output, true))
        return Fail("could not put the output in place");
    return 0;
}
