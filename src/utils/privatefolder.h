#ifndef QS_UTILS_PRIVATEFOLDER_H
#define QS_UTILS_PRIVATEFOLDER_H

// Folders of the user's own that the program keeps things in between runs
// (recovery copies, what a generation learned), and the files written
// there: what another user could put in such a folder is never read.

#include <wx/string.h>

#include <cstddef>
#include <functional>

enum class qsPrivateFolderReaders
{
    Mend,     // others may read it: made 0700, then used
    Refuse    // others may read it: not used
};

enum class qsPrivateFolder
{
    Usable,
    Missing,   // not there, or it could not be made
    Refused    // there, but another user could change or read what it holds
};

// Whether folder may be used: a folder of this user's, not a link, that no
// one else can write to (nor read, as readers says). With create a missing
// one is made (0700, its missing parents too). problem says why it may not
// in a sentence of its own ("It is a link."); for a missing folder only
// when it was to be made.
qsPrivateFolder qsCheckPrivateFolder(const wxString& folder, bool create, qsPrivateFolderReaders readers,
                                     wxString& problem);

// Writes the bytes to path as a file only this user can read or write
// (0600, whatever was there before), put in its place in one step; with
// sync on the disk first. False, nothing changed, when it cannot.
bool qsWritePrivateFile(const wxString& path, const char* data, size_t length, bool sync);
// The same for bytes made as they are written: fill hands them to the put
// it is given, a piece at a time, and says whether all were made.
using qsPutBytes = std::function<bool(const char* data, size_t length)>;
bool qsWritePrivateFile(const wxString& path, const std::function<bool(const qsPutBytes& put)>& fill, bool sync);

#endif
