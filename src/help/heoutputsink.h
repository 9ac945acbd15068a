#ifndef QS_HELP_HEOUTPUTSINK_H
#define QS_HELP_HEOUTPUTSINK_H

// What the writers of generated files in the help project (the MS HTML Help
// files, the headers, the single file, the keyword index made from titles)
// write through and tell to: the generation run that asked for them, which
// keeps what they replace for Cancel, checks where they write and says what
// they report in its place.

#include <wx/string.h>

#include <cstddef>
#include <functional>

class heOutputSink
{
public:
    virtual ~heOutputSink() = default;
    // Writes a generated file whole (see heProject's outputs); false, with
    // the reason told, when it could not.
    virtual bool WriteOutput(const wxString& path, const char* data, size_t length) = 0;
    // Notes path before a writer replaces or makes it by other means.
    virtual void KeepPrevious(const wxString& path) = 0;
    virtual void Warning(const wxString& page, int line, const wxString& text) = 0;
    virtual void Error(const wxString& page, int line, const wxString& text) = 0;
    // Step done of total (0: no count); false once the writer wants to stop.
    virtual bool Step(size_t done, size_t total, const std::function<wxString()>& what) = 0;
};

#endif
