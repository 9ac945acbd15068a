#include "help/hepreprocess.h"

#include "gpp/gpp.h"
#include "utils/fileutils.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One byte per character: ASCII as it is, other characters through the C
// library's single-byte conversion, "?" when it has none.
std::string ToSingleByte(const wxString& text)
{
    std::string r;
    r.reserve(text.length());
    for (wxUniChar c : text)
    {
        wxUint32 v = c.GetValue();
        if (v < 128)
            r += static_cast<char>(v);
        else
        {
            int b = std::wctob(static_cast<wint_t>(v));
            r += (b == EOF || b == 0) ? '?' : static_cast<char>(b);
        }
    }
    return r;
}

// File paths go to the engine in the file-name encoding, so folders with
// non-ASCII names can be opened.
std::string ToFileName(const wxString& path)
{
    wxCharBuffer buf = path.fn_str();
    if (!buf.data() || (buf.length() == 0 && !path.empty()))
        return ToSingleByte(path);
    return std::string(buf.data(), buf.length());
}

// How many following arguments an engine option takes.
int OptionArity(const wxString& a)
{
    if (a == "-includemarker" || a == "--includemarker" || a == "-warninglevel" || a == "--warninglevel" ||
        a == "-D" || a == "-I" || a == "-c" || a == "-s" || a == "-o" || a == "-O")
        return 1;
    if (a == "-M")
        return 7;
    if (a == "-U")
        return 9;
    if (a.StartsWith("+c"))
        return 2;
    if (a.StartsWith("+s"))
        return 3;
    return 0;
}

wxString FromEngineText(const char* text)
{
    return wxString(text ? text : "", wxConvISO8859_1);
}

// What one engine run found: its first error (with the system's error number
// at that moment) and, when the caller keeps them, its messages. Each run has
// its own, so runs on several threads do not meet.
struct EngineRun
{
    bool seen = false;
    std::string message;
    int error = 0;
    std::string file;
    int line = 0;
    std::vector<hePreprocessMessage>* messages = nullptr;
};

// Why a run failed, in words: for the output file the system's reason (a
// full disk says so), else the engine's own message.
wxString FailureReason(const EngineRun& run)
{
    if (!run.seen)
        return _("the preprocessor failed");
    const std::string& m = run.message;
    if ((m == "Cannot write output file" || m == "Cannot create output file") && run.error != 0)
        return wxSysErrorMsgStr(run.error);
    return FromEngineText(m.c_str());
}

void TellEngineMessage(EngineRun* run, bool error, const char* message, const char* fileName, int line)
{
    if (run && error && !run->seen)
    {
        run->seen = true;
        run->error = errno;
        run->message = message ? message : "";
        run->file = fileName ? fileName : "";
        run->line = line;
    }
    std::vector<hePreprocessMessage>* messages = run ? run->messages : nullptr;
    if (!messages && !wxLog::IsLevelEnabled(wxLOG_Error, wxLOG_COMPONENT))
        return;
    wxString file(fileName ? fileName : "", *wxConvFileName);
    if (file.empty() && fileName && *fileName)
        file = FromEngineText(fileName);
    if (messages)
    {
        hePreprocessMessage m;
        m.error = error;
        m.file = file;
        m.line = line;
        m.text = FromEngineText(message);
        messages->push_back(m);
        return;
    }
    wxLogError("%s", wxString::Format("%s:%d: %s: %s.", file, line, error ? "error" : "warning",
                                      FromEngineText(message)));
}

void OnEngineMessage(void* user, bool error, const char* message, const char* fileName, int line)
{
    TellEngineMessage(static_cast<EngineRun*>(user), error, message, fileName, line);
}
}   // namespace

wxArrayString heConvertStringToArgs(const wxChar* text, bool keepLeadingBackslash)
{
    wxArrayString args;
    if (!text)
        return args;
    const wxChar* p = text;
    for (;;)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        wxString arg;
        bool inQuotes = false;
        bool atStart = true;
        while (*p && (inQuotes || (*p != ' ' && *p != '\t')))
        {
            wxChar c = *p;
            if (c == '\\' && !(keepLeadingBackslash && atStart))
            {
                wxChar n = p[1];
                if (n == '"' || n == '\\')
                {
                    arg += n;
                    p += 2;
                }
                else if (n == ' ' || n == '\t' || n == 0)
                    ++p;
                else
                {
                    arg += c;
                    arg += n;
                    p += 2;
                }
            }
            else if (c == '"')
            {
                inQuotes = !inQuotes;
                ++p;
            }
            else
            {
                arg += c;
                ++p;
            }
            atStart = false;
        }
        args.Add(arg);
    }
    return args;
}

namespace
{
// An include folder of the options as a path from the project folder: a
// relative one means the same wherever the program was started.
wxFileName IncludeFolderIn(const wxString& dir, const wxFileName& project)
{
    wxFileName folder = wxFileName::DirName(dir);
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, project.GetPath());
    return folder;
}

wxFileName ProjectFolderName(const wxString& projectFolder)
{
    wxFileName project = wxFileName::DirName(projectFolder);
    project.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return project;
}
} // namespace

std::vector<heRefusedOption> heCheckPreprocessorOptions(const wxString& options, const wxString& projectFolder,
                                                        wxArrayString* usable)
{
    const wxFileName project = ProjectFolderName(projectFolder);
    const wxString inside = project.GetPathWithSep();
    std::unique_ptr<qsFolderBounds> bounds;

    std::vector<heRefusedOption> refused;
    auto refuse = [&](const wxString& option, const wxString& why, bool word) {
        heRefusedOption r;
        r.option = option;
        r.why = why;
        r.word = word;
        refused.push_back(r);
    };
    const wxArrayString parts = heConvertStringToArgs(options.wc_str(), false);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const wxString& a = parts[i];
        const size_t arity = size_t(OptionArity(a));
        const size_t last = std::min(i + arity, parts.size() - 1);
        wxString written = a;
        for (size_t k = i + 1; k <= last; ++k)
            written << wxT(" ") << parts[k];
        if (a == "-o" || a == "-O")
        {
            refuse(written, _("the output file cannot be changed"), false);
            i = last;
            continue;
        }
        if (!a.StartsWith("-") && !a.StartsWith("+"))
        {
            refuse(a, _("the input file cannot be changed"), true);
            continue;
        }
        if (a.StartsWith("-I"))
        {
            const wxString dir = a.length() > 2 ? a.Mid(2) : (i + 1 < parts.size() ? parts[i + 1] : wxString());
            const wxFileName folder = IncludeFolderIn(dir, project);
            bool outside = !dir.empty() && !folder.GetPathWithSep().StartsWith(inside);
            if (!dir.empty() && !outside)
            {
                // A folder of the project that is a link to another one, or
                // lies in one: its nearest folder that exists decides.
                wxFileName there = folder;
                while (!there.DirExists() && there.GetDirCount() > 0)
                    there.RemoveLastDir();
                if (!bounds)
                    bounds.reset(new qsFolderBounds(projectFolder));
                const std::string root = qsFolderBounds(there.GetPath()).GetResolved();
                outside = bounds->GetResolved().empty() ||
                          root.compare(0, bounds->GetResolved().size(), bounds->GetResolved()) != 0;
            }
            if (outside)
            {
                refuse(written, wxString::Format(_("the include folder %s lies outside the project folder"), dir),
                       false);
                i = last;
                continue;
            }
        }
        if (usable)
            for (size_t k = i; k <= last; ++k)
                usable->Add(parts[k]);
        i = last;
    }
    return refused;
}

wxString heDescribeRefusedOption(const heRefusedOption& refused)
{
    return wxString::Format(refused.word ? _("The preprocessor argument %s cannot be used: %s.")
                                         : _("The preprocessor option %s cannot be used: %s."),
                            refused.option, refused.why);
}

wxString heCheckCustomPreprocessorOptions(const wxString& options, const wxString& projectFolder)
{
    const std::vector<heRefusedOption> refused = heCheckPreprocessorOptions(options, projectFolder);
    return refused.empty() ? wxString() : heDescribeRefusedOption(refused.front());
}

wxString heJoinArgs(const wxArrayString& args)
{
    wxString text;
    for (const wxString& a : args)
    {
        if (!text.empty())
            text << wxT(' ');
        text << wxT('"');
        for (wxUniChar c : a)
        {
            if (c == wxT('"') || c == wxT('\\'))
                text << wxT('\\');
            text << c;
        }
        text << wxT('"');
    }
    return text;
}

namespace
{
// The help pages' syntax, as the engine's own arguments.
std::vector<std::string> SyntaxArgs(const wxString& quoteSymbol, bool useCStyleComments)
{
    std::vector<std::string> argv;
    argv.push_back("gpp");
    argv.push_back("+n");
    if (useCStyleComments)
        argv.insert(argv.end(), {"+c", "/*", "*/"});
    argv.insert(argv.end(), {"-M", "\\n#\\w", "\\n", " ", " ", "\\n", "", ""});
    wxString quote = quoteSymbol;
    if (quote.empty() || quote == "\\")
        quote = "\\";
    argv.insert(argv.end(), {"-U", "", "", "(", ",", ")", "(", ")", "#"});
    argv.push_back(ToSingleByte(quote));
    return argv;
}

// The caller's options and the include folder. The options are split on
// their own, so an unbalanced quote in them cannot swallow the include folder
// or the input file; they pass the same check as the settings dialog's.
std::vector<std::string> OptionArgs(const wxString& includeDir, const wxString& options)
{
    std::vector<std::string> argv;
    if (!options.empty())
    {
        wxArrayString usable;
        for (const heRefusedOption& r : heCheckPreprocessorOptions(options, includeDir, &usable))
            wxLogError(r.word ? _("Preprocessor argument %s ignored: %s.") : _("Preprocessor option %s ignored: %s."),
                       r.option, r.why);
        // The engine takes a relative include folder from the working
        // folder; the options mean the project folder.
        const wxFileName project = ProjectFolderName(includeDir);
        for (size_t i = 0; i < usable.size(); ++i)
        {
            const wxString& a = usable[i];
            const bool joined = a.length() > 2 && a.StartsWith(wxT("-I"));
            if (!includeDir.empty() && (joined || (a == wxT("-I") && i + 1 < usable.size())))
            {
                const wxString dir = joined ? a.Mid(2) : usable[++i];
                argv.push_back("-I" + ToFileName(IncludeFolderIn(dir, project).GetPath()));
                continue;
            }
            // An option's own arguments are taken as they stand ("-D -Ix").
            const size_t last = std::min(i + size_t(OptionArity(a)), usable.size() - 1);
            for (size_t k = i; k <= last; ++k)
                argv.push_back(ToSingleByte(usable[k]));
            i = last;
        }
    }
    if (!includeDir.empty())
        argv.push_back("-I" + ToFileName(includeDir));
    return argv;
}

// Whether a failure is one the writer mends on the line it is told at (a
// command, a refused include), so that the reason names the line; a missing
// include is told with its line in the page's report.
bool IsToldOnItsLine(const std::string& message)
{
    static const std::string kRefused = "Requested include file ";
    static const std::string kOutside = " lies outside the project folder";
    return message == "running commands from pages is not supported" ||
           (message.compare(0, kRefused.size(), kRefused) == 0 && message.size() > kOutside.size() &&
            message.compare(message.size() - kOutside.size(), kOutside.size(), kOutside) == 0);
}

// One engine run over argv, with its first error kept for the reason.
// Included files are read only from below readRoot, when it is given.
bool RunEngine(std::vector<std::string>& argv, const std::string* readRoot, gppIncludeCache* cache,
               const std::string* input, const std::string& inputName, std::string* output,
               std::vector<hePreprocessMessage>* messages, wxString* reason, int* reasonLine = nullptr,
               void (*looked)(void*, const char*, bool) = nullptr, void* lookedUser = nullptr,
               gppHeaderUse* header = nullptr)
{
    std::vector<char*> cargv;
    cargv.reserve(argv.size() + 1);
    for (std::string& a : argv)
        cargv.push_back(&a[0]);
    cargv.push_back(nullptr);
    EngineRun run;
    run.messages = messages;
    gppRunSettings settings;
    settings.message = OnEngineMessage;
    settings.user = &run;
    settings.looked = looked;
    settings.lookedUser = lookedUser;
    settings.header = header;
    const bool whole = gppMainMemory(cache, static_cast<int>(argv.size()), cargv.data(),
                                     input ? input->data() : nullptr, input ? input->size() : 0,
                                     inputName.c_str(), output, readRoot ? readRoot->c_str() : nullptr,
                                     &settings) == 0;
    if (!whole && reason)
        *reason = FailureReason(run);
    if (reasonLine)
        *reasonLine = !whole && run.file == inputName && IsToldOnItsLine(run.message) ? run.line : 0;
    return whole;
}
} // namespace

hePreprocessSetup::hePreprocessSetup(const wxString& includeDir, const wxString& options,
                                     const wxString& quoteSymbol, bool useCStyleComments)
    : m_syntax(SyntaxArgs(quoteSymbol, useCStyleComments)),
      m_options(OptionArgs(includeDir, options)),
      m_bounded(!includeDir.empty())
{
    if (m_bounded)
        m_readRoot = qsFolderBounds(includeDir).GetResolved();
}

bool hePreprocessSetup::Run(const std::string& input, const std::string& inputName, std::string& output,
                            const std::vector<std::string>& defines, std::vector<hePreprocessMessage>* messages,
                            wxString* reason, gppIncludeCache* cache, int* reasonLine,
                            void (*looked)(void*, const char*, bool), void* lookedUser, gppHeaderUse* header) const
{
    std::vector<std::string> argv;
    argv.reserve(m_syntax.size() + 2 * defines.size() + m_options.size());
    argv = m_syntax;
    for (const std::string& d : defines)
    {
        argv.push_back("-D");
        argv.push_back(d);
    }
    argv.insert(argv.end(), m_options.begin(), m_options.end());
    output.clear();
    return RunEngine(argv, m_bounded ? &m_readRoot : nullptr, cache, &input, inputName, &output, messages, reason,
                     reasonLine, looked, lookedUser, header);
}

std::string hePreprocessSetup::DefineArg(const wxString& define)
{
    return ToSingleByte(define);
}

std::string hePreprocessSetup::EngineFileName(const wxString& path)
{
    return ToFileName(path);
}

bool hePreprocess(const wxString& includeDir, const wxString& inputFile, const wxString& outputFile,
                  const wxString& options, const wxString& quoteSymbol, bool useCStyleComments,
                  wxString* reason, gppIncludeCache* cache)
{
    std::vector<std::string> argv = SyntaxArgs(quoteSymbol, useCStyleComments);
    const std::vector<std::string> tail = OptionArgs(includeDir, options);
    argv.insert(argv.end(), tail.begin(), tail.end());
    // The file names are taken whole from their own pieces, so their
    // encoding is the file-name encoding.
    argv.insert(argv.begin() + 1, {"-o", ToFileName(outputFile)});
    argv.push_back(ToFileName(inputFile));
    const std::string root = includeDir.empty() ? std::string() : qsFolderBounds(includeDir).GetResolved();
    return RunEngine(argv, includeDir.empty() ? nullptr : &root, cache, nullptr, std::string(), nullptr, nullptr,
                     reason);
}

bool hePreprocessText(const wxString& includeDir, const std::string& input, const wxString& inputName,
                      std::string& output, const wxArrayString& defines, const wxString& options,
                      const wxString& quoteSymbol, bool useCStyleComments, wxString* reason,
                      gppIncludeCache* cache, int* reasonLine, std::vector<hePreprocessMessage>* messages)
{
    const hePreprocessSetup setup(includeDir, options, quoteSymbol, useCStyleComments);
    std::vector<std::string> args;
    for (const wxString& d : defines)
        args.push_back(hePreprocessSetup::DefineArg(d));
    return setup.Run(input, ToFileName(inputName), output, args, messages, reason, cache, reasonLine);
}

// Runs without settings of their own (none of ours) still tell the log.
extern "C" void gppBugMessage(const char* message, const char* fileName, int line)
{
    TellEngineMessage(nullptr, true, message, fileName, line);
}

extern "C" void gppWarningMessage(const char* message, const char* fileName, int line)
{
    TellEngineMessage(nullptr, false, message, fileName, line);
}
