#ifndef QS_GENERATE_HEOUTPUTKEEPER_H
#define QS_GENERATE_HEOUTPUTKEEPER_H

// A generation the writer may cancel keeps what it replaces until it ends:
// while a keeper lives, the writers of generated files write through it, or
// note each file before they replace or make it, and Restore puts every one
// back as it was (the previous content, or no file). Otherwise the new files
// stand and the kept ones go when the keeper does (many of them in the
// background, so that the window is not held up).

#include "framework/pmsafesave.h"

#include <wx/string.h>

#include <deque>
#include <string_view>
#include <unordered_set>

class heOutputKeeper
{
public:
    // hideIn: the folder (the project's) in which kept copies no longer
    // needed are hidden until they are deleted; without one, or where they
    // cannot go there, they are deleted before the keeper is gone.
    explicit heOutputKeeper(const wxString& hideIn = wxString());
    ~heOutputKeeper();
    heOutputKeeper(const heOutputKeeper&) = delete;
    heOutputKeeper& operator=(const heOutputKeeper&) = delete;

    // Puts back every noted file, last noted first; true when all of them
    // are as they were. Nothing is noted afterwards.
    bool Restore();

    // Called through heKeepPreviousOutput.
    void Note(const wxString& path);
    // Called through heWriteKeptOutput.
    pmWriteResult Write(const wxString& path, const char* data, size_t length);

    // For writes made elsewhere (on a worker thread, by pmWriteGeneratedFile
    // with keptAs): whether path still needs its previous content kept, and,
    // once it was written, where that content went (empty: there was none).
    // The keeper takes kept's text, which leaves kept empty.
    bool Wants(const wxString& path) const { return m_active && !m_all.seen.count(View(path)); }
    void NoteWritten(const wxString& path, wxString&& kept);

    // A noted path and where its previous content is kept (empty: there
    // was no file), both held in the keeper's names.
    struct Noted
    {
        std::wstring_view path;
        std::wstring_view kept;
    };
    // What a keeper noted, handed on to be deleted when it ends.
    struct NotedAll
    {
        // Deques: grown in small pieces, which the window's thread mostly
        // has from what it let go of, where one growing array would need
        // fresh memory. Their elements never move, nor do the texts the
        // views show.
        std::deque<Noted> noted;
        std::unordered_set<std::wstring_view> seen;
        std::deque<wxString> names;
    };

private:
    static std::wstring_view View(const wxString& text) { return std::wstring_view(text.wc_str(), text.length()); }
    // Takes text over (leaving it empty) and holds it.
    std::wstring_view Take(wxString& text);
    // Holds a copy of path and notes it as seen.
    std::wstring_view See(const wxString& path);
    // Notes path with where its previous content is kept, taking kept over.
    void Add(const wxString& path, wxString& kept);
    // Takes the kept copies out of the writer's folders and has them deleted.
    void Discard();

    // A rebuild notes thousands of outputs on the window's thread, which
    // hands the pages to the workers and takes their results in turn: the
    // name of a kept copy, made by whoever wrote the output, is taken over
    // rather than copied, and holds the output's name at its start.
    NotedAll m_all;
    wxString m_hideIn;
    heOutputKeeper* m_previous;
    bool m_active = true;
};

// The innermost keeper alive; null when none lives.
heOutputKeeper* heCurrentOutputKeeper();

// Called by a writer of generated files just before it replaces or makes
// path; does nothing while no keeper lives.
void heKeepPreviousOutput(const wxString& path);

// Returns once the kept files of every keeper that ended are gone, and the
// hidden folders that held them.
void heWaitForDiscardedOutputs();

// Writes a generated file (pmWriteGeneratedFile), its previous content kept
// while a keeper lives: the way for the many page outputs, since keeping
// costs nothing there.
pmWriteResult heWriteKeptOutput(const wxString& path, const char* data, size_t length);

#endif
