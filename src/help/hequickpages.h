#ifndef QS_HELP_HEQUICKPAGES_H
#define QS_HELP_HEQUICKPAGES_H

// What a run of the book keeps so that a later run in which only page
// sources changed can remake those pages without loading the project: what
// the pages share and how each one is made, each page readable alone
// through an index (one page of a large project costs one page, not a
// decode of all). And what such a run leaves the generation state, which it
// does not rewrite: the pages it made, taken in when the state is next read.

#include "help/hepagerun.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class heProject;

// Writes a file of the program's cache in one step, its folder made when
// missing. Not forced to the disk: what reads it checks every byte.
bool heWriteCacheFile(const wxString& path, const std::string& bytes);

// The pages of project in the order a generation makes them.
std::vector<heTextEditorDocument*> heQuickPagesOf(heProject& project);

// One page as a forced run makes it.
struct heQuickPage
{
    hePageJob job;
    wxString filename;        // its source and output as the state names them
    wxString outputName;
    std::string bookName;     // its entry in the book
    std::string packedLinks;  // its output's links (heEncodeOutputLinks)
    bool inputsKnown = false; // the key of what its output was made from besides its source
    size_t inputsKey = 0;
    bool told = false;        // named by what the contents, the book or the reference check said
};

// What the pages of a run are made from, written as the run makes them: a
// page's part goes out when its output is applied, from the job the walk
// prepared anyway, and the file is finished by heWriteQuickPages with what
// only the run's end knows. Until then it has no name: a run that fails,
// is cancelled or killed leaves nothing behind.
class heQuickPagesWriter
{
public:
    // The file is to be path.
    explicit heQuickPagesWriter(const wxString& path);
    ~heQuickPagesWriter();
    heQuickPagesWriter(const heQuickPagesWriter&) = delete;
    heQuickPagesWriter& operator=(const heQuickPagesWriter&) = delete;

    const wxString& GetPath() const { return m_path; }
    // Notes page as job (prepared to make it) has it, with what the page
    // knows of its output now; a page noted before is noted anew.
    void Note(heTextEditorDocument& page, const hePageJob& job);
    // Ends the file with the pages of project in the order a generation
    // makes them, and puts it in place. A page not noted, or whose output
    // changed since, is prepared here.
    bool Finish(heProject& project, const std::set<wxString>& told, size_t& id);

private:
    struct Part
    {
        uint64_t at = 0, size = 0, hash = 0;
        size_t memory = 0;   // what the page knew of its output when noted
    };
    bool Flush();
    int m_fd = -1;
    std::string m_tempName;   // when the folder cannot hold a file without a name
    wxString m_path;
    std::string m_buffer;
    uint64_t m_written = 0;
    bool m_ok = true;
    std::unordered_map<const heTextEditorDocument*, Part> m_parts;
};

// Hands the page the walk just applied to the record the run makes, if any.
void heNoteQuickPage(heProject& project, heTextEditorDocument& page, const hePageJob& job);

// Writes what the pages of project are made from to path, taking over what
// the run handed to its record as it went (heProject::GetQuickPagesRecord).
// told: the page sources that messages of the project-wide steps name. id
// receives what the file is known by (a key of all it holds). False when it
// cannot.
bool heWriteQuickPages(heProject& project, const wxString& path, const std::set<wxString>& told, size_t& id);

// Such a file, read a page at a time.
class heQuickPages
{
public:
    heQuickPages() = default;
    ~heQuickPages();
    heQuickPages(const heQuickPages&) = delete;
    heQuickPages& operator=(const heQuickPages&) = delete;

    // False when path holds no such file, or another than the one known by id.
    bool Open(const wxString& path, size_t id);
    size_t Count() const { return m_index.size(); }
    const hePageRunSettings& Settings() const { return *m_settings; }
    // The book the pages go into.
    const wxString& GetBookPath() const { return m_book; }
    // False when the page's part is not whole.
    bool Read(size_t index, heQuickPage& page) const;

private:
    struct Place
    {
        uint64_t at = 0, size = 0, hash = 0;
        bool told = false;
    };
    int m_fd = -1;
    std::unique_ptr<hePageRunSettings> m_settings;
    wxString m_book;
    std::vector<Place> m_index;
};

// A page made by a run that left the generation state as it was: what the
// state should know of it (see heTextEditorDocument::GetOutputMemory).
struct heStateAmendment
{
    wxString filename;   // the page's source, in the project folder
    wxString output;     // its output, the same
    heOutputMemory memory;
};

// Where the amendments of the state at statePath are kept.
wxString heStateAmendmentPath(const wxString& statePath);
// Adds pages to the amendments of the state at statePath as it stands (a
// page amended before is replaced). False (and no amendment kept, so the
// state is not trusted) when it cannot.
bool heAmendGenerationState(const wxString& statePath, std::vector<heStateAmendment>&& pages);
// The amendments of the state whose stamp is state. True with none when
// there are none or they were made to another state (one written since);
// false when they are there but cannot be trusted.
bool heReadStateAmendments(const wxString& statePath, const heFileStamp& state, std::vector<heStateAmendment>& pages);
// Gives project's pages what the amendments say of them.
void heApplyStateAmendments(heProject& project, std::vector<heStateAmendment>&& pages);

#endif
