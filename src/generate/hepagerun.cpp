// Making one page's output from its job: what a worker does, touching no
// document, window, log or setting.

#include "generate/hepagerun.h"

#include "framework/pmproject.h"
#include "framework/pmsafesave.h"
#include "generate/hebytes.h"
#include "generate/hehash.h"
#include "generate/hezipbook.h"
#include "gpp/gpp.h"
#include "help/heids.h"
#include "help/heimport_page.h"
#include "help/heoutputsink.h"
#include "help/heproject.h"
#include "help/macrodb.h"
#include "help/texteditor.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{
int CountLineFeeds(const wxString& text)
{
    return int(std::count(text.begin(), text.end(), wxUniChar('\n')));
}

// Line number line (from 1) of text, without its line feed.
wxString LineOf(const wxString& text, int line)
{
    size_t start = 0;
    for (int i = 1; i < line && start != wxString::npos; ++i)
    {
        start = text.find(wxT('\n'), start);
        if (start != wxString::npos)
            ++start;
    }
    if (start == wxString::npos)
        return wxString();
    const size_t end = text.find(wxT('\n'), start);
    return text.substr(start, end == wxString::npos ? wxString::npos : end - start);
}

// The engine's words for a missing include, with the name the line gives.
wxString MissingIncludeText(const wxString& line, const wxString& engineText)
{
    const int at = line.Find(wxT("#include"));
    if (at == wxNOT_FOUND)
        return engineText;
    wxString name = line.Mid(size_t(at) + 8);
    name.Trim(true).Trim(false);
    if (name.empty())
        return engineText;
    return wxString::Format(_("#include %s: the file was not found"), name);
}

wxString SystemReason(int error)
{
    return wxSysErrorMsgStr(error ? error : EIO);
}

// The line after the frame's include of the macro header. What the header
// writes (the blank lines between its definitions) comes before it in the
// output and is not part of the page: a page begins with what its source
// begins with. Control characters, which no page holds and no macro is
// named by, and no line feed of its own, which the engine writes on.
const char kAfterMacroHeader[] = "\x01\x1F\x02\x1E\x03\x1D\n";

// What the engine said of the header, as the ledger keeps it. What the
// header wrote is dropped with everything up to the line after it, unless
// that line could begin in it: only then does it count.
bool TakeHeader(const gppHeaderUse& header, hePageMacros& macros)
{
    macros = hePageMacros();
    if (!header.known)
        return false;
    macros.known = true;
    macros.path = header.path;
    // Every page of a run has the same header: what was made of it for the
    // previous page on this thread is taken again while it is the same.
    struct Made
    {
        bool ready = false;
        std::string bytes, out;
        uint64_t rest = 0;
        std::vector<std::pair<std::string, uint64_t>> defined;
        uint64_t bytesKey = 0;
        heMacroTable table;
    };
    thread_local Made made;
    if (!made.ready || made.rest != header.rest || made.bytes != header.bytes || made.out != header.out ||
        made.defined != header.defined)
    {
        made = Made();
        made.bytesKey = heHashBytes(header.bytes);
        const bool outCounts = header.out.find(kAfterMacroHeader[0]) != std::string::npos;
        made.table.rest =
            heHashMore(heHashNumber(heHashStart, header.rest), outCounts ? header.out : std::string());
        made.table.defined.reserve(header.defined.size());
        for (const auto& one : header.defined)
            made.table.defined.emplace_back(heLedger::NameKey(one.first), one.second);
        std::sort(made.table.defined.begin(), made.table.defined.end());
        made.bytes = header.bytes;
        made.out = header.out;
        made.rest = header.rest;
        made.defined = header.defined;
        made.ready = true;
    }
    macros.bytes = made.bytesKey;
    macros.table = made.table;
    macros.asked.reserve(header.asked.size());
    for (const std::string& name : header.asked)
        macros.asked.push_back(heLedger::NameKey(name));
    std::sort(macros.asked.begin(), macros.asked.end());
    macros.asked.erase(std::unique(macros.asked.begin(), macros.asked.end()), macros.asked.end());
    return true;
}

// The output without what the frame's include of the macro header wrote.
void DropMacroHeaderOutput(std::string& output)
{
    const size_t mark = output.find(kAfterMacroHeader);
    if (mark != std::string::npos)
        output.erase(0, mark + sizeof kAfterMacroHeader - 1);
}

// The lines before the project's page header in the engine's input.
const int kFrameLines = 2;

// What the preprocessor said while making the output from input, whose lines
// bodyFirst to bodyLast hold the page body and whose footer starts at line
// footerFirst, in the lines of the page source.
std::vector<heReportItem> ReportOf(const std::vector<hePreprocessMessage>& messages, const wxString& input,
                                   const wxString& inputName, const wxString& source, const wxString& folder,
                                   int bodyFirst, int bodyLast, int footerFirst)
{
    std::vector<heReportItem> items;
    items.reserve(messages.size());
    for (const hePreprocessMessage& m : messages)
    {
        heReportItem item;
        item.level = m.error ? heReportLevel::Error : heReportLevel::Warning;
        item.page = source;
        wxString text = m.text;
        if (m.file == inputName)
        {
            if (m.text == wxT("Requested include file not found"))
                text = MissingIncludeText(LineOf(input, m.line), m.text);
            if (m.line >= bodyFirst && m.line <= bodyLast)
                item.line = m.line - bodyFirst + 1;
            else if (m.line <= kFrameLines)
                text = wxString::Format(_("the line that includes macros.h: %s"), text);
            else if (m.line < bodyFirst)
                text = wxString::Format(_("page header, line %d: %s"), m.line - kFrameLines, text);
            else
                text = wxString::Format(_("page footer, line %d: %s"), m.line - footerFirst + 1, text);
        }
        else
        {
            // In a file the page includes (the macro header, most often).
            wxString file = m.file;
            if (!folder.empty() && file.StartsWith(folder))
                file = file.Mid(folder.length());
            text = wxString::Format(wxT("%s:%d: %s"), file, m.line, text);
        }
        item.text = text;
        items.push_back(item);
    }
    return items;
}

// The links of output bytes, read as the book would read the file, which
// passes over huge ones.
void NoteLinks(const std::string& bytes, hePageResult& result)
{
    if (bytes.size() <= heMaxScannedFileBytes)
        heFindPageLinks(heDecodeHtmlBytes(bytes, FileUtilities::FindHtmlEncodingInBytes(bytes), wxString()),
                        result.links, result.pageLinks);
    result.links.shrink_to_fit();
    result.pageLinks.shrink_to_fit();
}

hePageResult Failure(hePageResult& result, const wxString& reason)
{
    result.made = false;
    result.reason = reason;
    return std::move(result);
}

// Appends what fd reads until it has want bytes or meets the end; false on a read error.
bool ReadUpTo(int fd, std::string& bytes, size_t want)
{
    char piece[65536];
    while (bytes.size() < want)
    {
        const size_t room = std::min(sizeof piece, want - bytes.size());
        size_t got = 0;
        if (!heReadFull(fd, piece, room, got))
            return false;
        bytes.append(piece, got);
        if (got < room)
            break;
    }
    return true;
}

// Reads the whole source, with the stamp of what was read: a source changed
// while it was read has no state that was read, and is not noted.
bool ReadSource(const wxString& path, std::string& bytes, hePageResult& result)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat before;
    bool ok = fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    if (ok)
    {
        bytes.clear();
        bytes.reserve(size_t(before.st_size));
        // As many bytes as the file held when looked at, then no read for
        // the end: a file unchanged since holds no more.
        ok = ReadUpTo(fd, bytes, size_t(before.st_size));
    }
    struct stat after;
    bool still = ok && fstat(fd, &after) == 0 && heStampOf(after) == heStampOf(before);
    if (ok && (!still || bytes.size() != size_t(before.st_size) || before.st_size == 0))
    {
        // Changed meanwhile, or no size to go by (a file of the kernel's): read to its end.
        ok = ReadUpTo(fd, bytes, SIZE_MAX);
        still = still && ok && fstat(fd, &after) == 0 && heStampOf(after) == heStampOf(before);
    }
    close(fd);
    if (!ok)
        return false;
    if (still)
    {
        result.sourceRead = true;
        result.sourceStamp = heStampOf(before);
        result.sourceHash = heHashBytes(bytes);
        result.sourceTakenBy = heCoarseNow();
    }
    return true;
}

// What the engine looked at, with the stamp of each file found as it was
// opened: told by the engine on the worker's thread.
struct Looks
{
    std::vector<hePageLook> looks;
    static void Note(void* user, const char* path, bool found)
    {
        hePageLook look;
        look.path = path;
        look.found = found;
        static_cast<Looks*>(user)->looks.push_back(std::move(look));
    }
};

// Each file found is hashed, with its stamp before and after: a file that
// changed meanwhile may not be what the engine read, and is not known. A
// file this thread hashed before (every page reads the macro header) is
// taken from then while its stamp is the same and vouches for its bytes.
void HashLooks(std::vector<hePageLook>& looks)
{
    thread_local std::vector<hePageLook> hashed;
    for (hePageLook& look : looks)
    {
        if (!look.found)
            continue;
        const auto seen = std::find_if(hashed.begin(), hashed.end(),
                                       [&look](const hePageLook& one) { return one.path == look.path; });
        heFileStamp now;
        if (seen != hashed.end() && heFileStampAt(look.path.c_str(), true, now) && now == seen->stamp &&
            heStampVouches(now, seen->takenBy))
        {
            look.known = true;
            look.stamp = now;
            look.hash = seen->hash;
            look.takenBy = seen->takenBy;
            continue;
        }
        if (seen != hashed.end())
            hashed.erase(seen);
        const int fd = open(look.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat before, after;
        size_t hash = 0;
        look.known = fstat(fd, &before) == 0 && heHashOpenFile(fd, hash) && fstat(fd, &after) == 0 &&
                     heStampOf(before) == heStampOf(after);
        close(fd);
        if (!look.known)
            continue;
        look.stamp = heStampOf(before);
        look.hash = hash;
        look.takenBy = heCoarseNow();
        // A few files at most: the header and what it includes.
        if (hashed.size() >= 8)
            hashed.erase(hashed.begin());
        hashed.push_back(look);
    }
}

// The output as the book will hold it, compressed here on the worker so
// that the book need neither read it back nor compress it on one thread.
void CompressForBook(const hePageRunSettings& run, const std::string& bytes, hePageResult& result)
{
    if (!run.forBook)
        return;
    auto data = std::make_shared<heZipData>();
    if (heZipCompress(bytes.data(), bytes.size(), *data))
        result.bookData = std::move(data);
}

// The made text framed as a whole document (unless one file holds every
// page), written, and noted for the ledger and the book.
hePageResult Finish(const hePageRunSettings& run, const hePageJob& job, std::string& text, bool outputMissing,
                    hePageResult& result)
{
    if (!run.single)
        text = heWholeHtmlDocument(text, job.title, run.charset);
    const pmWriteResult written = pmWriteGeneratedFile(job.output, text.data(), text.size(),
                                                       job.keep ? &result.kept : nullptr, outputMissing);
    // A link met on the way below the project folder is never written through.
    if (written != pmWRITE_DONE)
        return Failure(result, errno == ELOOP ? wxString::Format(_("its output %s is reached through a link, and is "
                                                                   "not written through one"),
                                                                 job.output)
                                              : SystemReason(errno));
    result.written = true;
    result.outputHash = heHashBytes(text);
    result.outputKnown = heFileStampOf(job.output, false, result.outputStamp);
    result.outputTakenBy = heCoarseNow();
    NoteLinks(text, result);
    CompressForBook(run, text, result);
    result.made = true;
    return std::move(result);
}
} // namespace

hePageRunSettings::hePageRunSettings(heProject& project, int format, heOutputSink* sink)
    : folder(project.GetProjectFolder()),
      folderPrefix(project.GetProjectFolder() + wxT("/")),
      usePreprocessor(project.GetUsePreprocessor())
{
    single = format == heFORMAT_SINGLE_HTML || format == heFORMAT_PEGHELP;
    encoding = project.GetEffectiveHTMLEncoding();
    charset = wxCSConv(encoding).IsOk() ? encoding : wxString(wxT("utf-8"));
    if (project.GetUsePageHeaderFooter())
    {
        header = heConvertEntities(single ? project.GetPageHeaderSinglePage() : project.GetPageHeader(), false);
        footer = heConvertEntities(single ? project.GetPageFooterSinglePage() : project.GetPageFooter(), false);
    }
    if (usePreprocessor)
    {
        options = project.GetUsablePreprocessorOptions(sink);
        quote = project.GetQuoteSymbol();
        cStyle = project.GetUseCStyleComments();
        preprocess = std::make_shared<const hePreprocessSetup>(project.GetProjectFolder(), options, quote, cStyle);
    }
    MakeKey();
}

hePageRunSettings::hePageRunSettings(const wxString& projectFolder)
    : folder(projectFolder), folderPrefix(projectFolder + wxT("/"))
{
}

void hePageRunSettings::MakeKey()
{
    size_t h = heHashNumber(heHashStart, (usePreprocessor ? 1 : 0) | (single ? 2 : 0) | (cStyle ? 4 : 0));
    for (const wxString* text : {&folderPrefix, &encoding, &charset, &header, &footer, &options, &quote})
        h = heHashMore(h, *text);
    key = h;
}

uint64_t hePageParams(const hePageRunSettings& run, const hePageJob& job)
{
    size_t h = heHashNumber(run.key, job.frame ? 1 : 0);
    h = heHashMore(h, job.source);
    h = heHashMore(h, job.output);
    h = heHashMore(h, job.title);
    h = heHashMore(h, job.sourceEncoding);
    h = heHashNumber(h, job.defines.size());
    for (const std::string& define : job.defines)
        h = heHashMore(h, define);
    return h;
}

bool heMacrosNow(const hePageRunSettings& run, const std::string& headerPath,
                 const std::vector<std::string>& defines, hePageMacros& now)
{
    now = hePageMacros();
    const size_t slash = headerPath.rfind('/');
    if (!run.usePreprocessor || !run.preprocess || slash == std::string::npos)
        return false;
    // Included by its name from beside a page in its folder, as a page's
    // search finds it: the path it opens is then the one given.
    const std::string name = headerPath.substr(slash + 1);
    if (name.find_first_of("\"\n") != std::string::npos)
        return false;
    const std::string input = "#include \"" + name + "\"\n";
    std::string output;
    gppHeaderUse header;
    run.preprocess->Run(input, headerPath.substr(0, slash + 1) + "\x01.htm", output, defines, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, &header);
    return TakeHeader(header, now) && now.path == headerPath;
}

namespace
{
// Why a page must not be made where its source and output stand, or nothing; notes what it found there.
wxString RefusedPlaces(const hePageRunSettings& run, const hePageJob& job, bool& sourceThere, bool& outputMissing)
{
    struct stat sourceLink {}, outputLink {};
    const wxCharBuffer sourceName = job.source.fn_str();
    // One look tells a source that is no link; only a link is followed.
    const bool sourceLooked = lstat(sourceName, &sourceLink) == 0;
    struct stat sourceStat = sourceLink;
    sourceThere = sourceLooked && (!S_ISLNK(sourceLink.st_mode) || stat(sourceName, &sourceStat) == 0) &&
                  S_ISREG(sourceStat.st_mode);
    if (!sourceThere && !job.FromMemory())
        return wxString::Format(_("its source %s is missing"), job.source);
    // A page source that is a link to a file elsewhere is not read: the
    // project may come from someone else, the file beside it from the writer.
    if (sourceThere && !run.folder.Holds(job.source, sourceLink))
        return wxString::Format(_("its source %s lies outside the project folder"), job.source);
    const wxCharBuffer outputName = job.output.fn_str();
    const bool looked = lstat(outputName, &outputLink) == 0;
    outputMissing = !looked;
    // Nor is an output written through a link to a folder elsewhere.
    if (!pmProject::AllowsWritePath(job.output, run.folder, looked ? &outputLink : nullptr))
        return wxString::Format(_("its output %s lies outside the project folder once links "
                                  "are followed"),
                                job.output);
    struct stat outputStat = outputLink;
    const bool outputThere = looked && (!S_ISLNK(outputLink.st_mode) || stat(outputName, &outputStat) == 0);
    // The same file under two names (a link, "./" in the name) is the same file.
    if (job.source == job.output || (outputThere && sourceThere && outputStat.st_dev == sourceStat.st_dev &&
                                     outputStat.st_ino == sourceStat.st_ino))
        return _("the output would replace the page's own source");
    return wxString();
}

// The page's body for the preprocessor; false, with what went wrong in result's errors, when it cannot be read.
bool ReadBody(const hePageJob& job, bool sourceThere, hePageResult& result, wxString& body)
{
    // A loaded page not changed since is its file as it is now (another
    // program may have written it), unless the file no longer reads in the
    // page's encoding (one changed and not saved yet): then its text.
    if (job.hasText && job.textIsFile && sourceThere)
    {
        std::string bytes;
        hePageResult read;
        if (ReadSource(job.source, bytes, read) && heDecodePageSource(bytes, job.sourceEncoding, body))
        {
            result.sourceRead = read.sourceRead;
            result.sourceStamp = read.sourceStamp;
            result.sourceHash = read.sourceHash;
            result.sourceTakenBy = read.sourceTakenBy;
        }
        else
            body = job.text;
        return true;
    }
    if (job.hasText)
    {
        body = job.text;
        return true;
    }
    // Read as the page would load it; without the body the old output is
    // better than an empty one, but the page was not made.
    std::string bytes;
    bool read = true;
    if (job.hasBytes)
        bytes = job.bytes;
    else if (sourceThere)
        read = ReadSource(job.source, bytes, result);
    if (!read)
        result.errors.push_back(wxString::Format(_("Could not read %s."), job.source));
    else if (!heDecodePageSource(bytes, job.sourceEncoding, body))
        result.errors.push_back(wxString::Format(_("%s could not be loaded using the specified encoding, %s."),
                                                 job.source, job.sourceEncoding));
    return result.errors.empty();
}

// The engine's input for a page: its body in the frame (the macro header's
// include, the project's header and footer), with where the body lies among
// its lines, so that what the engine says is told in the lines of the page
// source.
struct FramedPage
{
    wxString text;
    int linesBefore = 0;   // the frame's lines before the body
    int bodyFirst = 0;
    int bodyLast = 0;
    int footerFirst = 0;
    int pageLines = 0;     // the body's lines
};

// The body framed for the engine; the body is let go once framed.
FramedPage Frame(const hePageRunSettings& run, const hePageJob& job, wxString& body)
{
    FramedPage page;
    page.text = wxT("#include \"macros.h\"\n") + wxString::FromAscii(kAfterMacroHeader);
    if (job.frame)
        page.text += run.header;
    page.linesBefore = CountLineFeeds(page.text);
    page.bodyFirst = 1 + page.linesBefore;
    const int bodyFeeds = CountLineFeeds(body);
    const bool bodyEndsLine = !body.empty() && body.Last() == wxT('\n');
    page.bodyLast = page.bodyFirst + bodyFeeds - (bodyEndsLine ? 1 : 0);
    page.footerFirst = bodyEndsLine ? page.bodyLast + 1 : page.bodyLast;
    page.text += heConvertEntities(body, false);
    page.pageLines = bodyFeeds + 1;
    if (job.frame)
        page.text += run.footer;
    wxString().swap(body);
    return page;
}

// The framed page run through the engine in memory and its output put in place, with what the ledger keeps.
hePageResult Preprocess(const hePageRunSettings& run, const hePageJob& job, gppIncludeCache* cache,
                        const FramedPage& page, bool outputMissing, hePageResult& result)
{
    // What the encoding cannot hold (the entities leave little) becomes a
    // character reference; an encoding the toolkit does not know, UTF-8.
    const std::string bytes = heEncodeWithReferences(page.text, run.encoding);
    // The text goes to the engine in memory, read as if it were the output
    // file (so includes are looked for beside it), and the result is put in
    // place whole: the previous output stays until the new one is complete.
    wxString reason;
    std::string output;
    std::vector<hePreprocessMessage> messages;
    int line = 0;
    Looks looks;
    gppHeaderUse header;
    const bool made = run.preprocess->Run(bytes, job.engineName, output, job.defines, &messages, &reason, cache,
                                          &line, &Looks::Note, &looks, &header);
    result.looks = std::move(looks.looks);
    TakeHeader(header, result.macros);
    HashLooks(result.looks);
    result.report = ReportOf(messages, page.text, job.output, job.source, run.folderPrefix, page.bodyFirst,
                             page.bodyLast, page.footerFirst);
    if (!made)
    {
        // A fault on a line of the page itself is told with that line.
        const int pageLine = line - page.linesBefore;
        if (pageLine > 0 && pageLine <= page.pageLines)
            reason = wxString::Format(_("line %d: %s"), pageLine, reason);
        return Failure(result, reason);
    }
    DropMacroHeaderOutput(output);
    return Finish(run, job, output, outputMissing, result);
}
} // namespace

hePageResult heMakePageOutput(const hePageRunSettings& run, const hePageJob& job, gppIncludeCache* cache)
{
    hePageResult result;
    if (!job.failure.empty())
        return Failure(result, job.failure);
    bool sourceThere = false;
    bool outputMissing = true;
    const wxString refused = RefusedPlaces(run, job, sourceThere, outputMissing);
    if (!refused.empty())
        return Failure(result, refused);
    if (!run.usePreprocessor)
    {
        // The source as the project has it, put in place in one step.
        std::string copy;
        if (job.hasBytes)
            copy = job.bytes;
        else if (!ReadSource(job.source, copy, result))
            return Failure(result, wxString::Format(_("its source %s cannot be read"), job.source));
        return Finish(run, job, copy, outputMissing, result);
    }
    wxString body;
    if (!ReadBody(job, sourceThere, result, body))
        return Failure(result, wxString::Format(_("its source %s cannot be read"), job.source));
    return Preprocess(run, job, cache, Frame(run, job, body), outputMissing, result);
}

std::string heEncodeOutputLinks(const std::vector<heUsedLink>& links, const std::vector<wxString>& pageLinks)
{
    std::string out;
    hePutU64(out, links.size());
    for (const heUsedLink& link : links)
    {
        hePutText(out, link.value);
        hePutU64(out, link.inStyle);
    }
    hePutU64(out, pageLinks.size());
    for (const wxString& link : pageLinks)
        hePutText(out, link);
    return out;
}

bool heDecodeOutputLinks(const std::string& bytes, std::vector<heUsedLink>& links, std::vector<wxString>& pageLinks)
{
    heByteReader in(bytes, 0, bytes.size());
    std::vector<heUsedLink> used(in.Count(16));
    for (heUsedLink& link : used)
    {
        link.value = in.Text();
        link.inStyle = in.Flag();
    }
    std::vector<wxString> toPages(in.Count(8));
    for (wxString& link : toPages)
        link = in.Text();
    if (!in.Ok() || !in.AtEnd())
        return false;
    links = std::move(used);
    pageLinks = std::move(toPages);
    return true;
}

bool heDecodeUsedLinks(const std::string& bytes, std::vector<heUsedLink>& links)
{
    heByteReader in(bytes, 0, bytes.size());
    std::vector<heUsedLink> used(in.Count(16));
    for (heUsedLink& link : used)
    {
        link.value = in.Text();
        link.inStyle = in.Flag();
    }
    // The links to pages are only looked at, as Text would: made into
    // strings they cost most of the decoding.
    const size_t pages = in.Count(8);
    for (size_t i = 0; i < pages && in.Ok(); i++)
    {
        size_t size = 0;
        const char* at = in.Bytes(size);
        if (size && !std::all_of(at, at + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
            wxString::FromUTF8(at, size).empty())
            return false;
    }
    if (!in.Ok() || !in.AtEnd())
        return false;
    links = std::move(used);
    return true;
}

std::string heEncodePageJob(const hePageJob& job)
{
    std::string out;
    hePutText(out, job.source);
    hePutText(out, job.output);
    hePutBytes(out, job.engineName);
    hePutText(out, job.title);
    hePutText(out, job.sourceEncoding);
    hePutU64(out, job.frame);
    hePutU64(out, job.defines.size());
    for (const std::string& define : job.defines)
        hePutBytes(out, define);
    hePutU64(out, job.params);
    return out;
}

bool heDecodePageJob(const std::string& bytes, hePageJob& job)
{
    heByteReader in(bytes, 0, bytes.size());
    hePageJob read;
    read.source = in.Text();
    read.output = in.Text();
    read.engineName = in.Bytes();
    read.title = in.Text();
    read.sourceEncoding = in.Text();
    read.frame = in.Flag();
    read.defines.resize(in.Count(8));
    for (std::string& define : read.defines)
        define = in.Bytes();
    read.params = in.U64();
    if (!in.Ok() || !in.AtEnd() || read.source.empty() || read.output.empty())
        return false;
    job = std::move(read);
    return true;
}

std::string heEncodeRunSettings(const hePageRunSettings& run)
{
    std::string out;
    hePutText(out, run.folder.GetFolder());
    hePutU64(out, run.usePreprocessor);
    hePutU64(out, run.single);
    for (const wxString* text : {&run.encoding, &run.charset, &run.header, &run.footer, &run.options, &run.quote})
        hePutText(out, *text);
    hePutU64(out, run.cStyle);
    hePutU64(out, run.forBook);
    hePutU64(out, run.key);
    return out;
}

bool heDecodeRunSettings(const std::string& bytes, hePageRunSettings& run)
{
    heByteReader in(bytes, 0, bytes.size());
    const wxString folder = in.Text();
    hePageRunSettings read(folder);
    read.usePreprocessor = in.Flag();
    read.single = in.Flag();
    for (wxString* text : {&read.encoding, &read.charset, &read.header, &read.footer, &read.options, &read.quote})
        *text = in.Text();
    read.cStyle = in.Flag();
    read.forBook = in.Flag();
    const uint64_t key = in.U64();
    if (!in.Ok() || !in.AtEnd() || folder.empty())
        return false;
    read.MakeKey();
    // Settings of another program's making are another thing.
    if (read.key != key)
        return false;
    if (read.usePreprocessor)
    {
        // What it refused was said by the run that kept it.
        wxLogNull quiet;
        read.preprocess =
            std::make_shared<const hePreprocessSetup>(folder, read.options, read.quote, read.cStyle);
    }
    run = std::move(read);
    return true;
}
