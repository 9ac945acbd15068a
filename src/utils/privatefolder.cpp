/*
 * Judges whether a folder is fit for private files, and writes such files whole or not at all. The
 * check looks at the path itself with lstat, after making it when asked, and the first condition
 * that fails fills problem, whose emptiness then decides between Usable and Refused. Writing goes
 * to a temporary file beside the target, which takes the target's name only when every step before
 * has succeeded.
 */
#include "utils/privatefolder.h"

#include "utils/heldfolder.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

qsPrivateFolder qsCheckPrivateFolder(const wxString& folder, bool create, qsPrivateFolderReaders readers,
                                     wxString& problem)
{
    problem.clear();
    const wxCharBuffer name = folder.fn_str();
    struct stat st;
    if (create && lstat(name, &st) != 0 && errno == ENOENT)
    {
        wxLogNull quiet;
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    }
    if (lstat(name, &st) != 0)
    {
        if (create || errno != ENOENT)
            problem = wxString::Format(_("It cannot be made (%s)."), wxSysErrorMsgStr());
        return qsPrivateFolder::Missing;
    }
    // The order matters: chmod comes last, on a real folder of this user's. Mode 0750 becomes 0700
    // with Mend and is refused with Refuse.
    if (S_ISLNK(st.st_mode))
        problem = _("It is a link.");
    else if (!S_ISDIR(st.st_mode))
        problem = _("It is not a folder.");
    else if (st.st_uid != geteuid())
        problem = _("It belongs to another user.");
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        problem = _("Other users can write to it.");
    else if ((st.st_mode & 077) && (readers == qsPrivateFolderReaders::Refuse || chmod(name, 0700) != 0))
        problem = _("Other users can read it.");
    return problem.empty() ? qsPrivateFolder::Usable : qsPrivateFolder::Refused;
}

bool qsWritePrivateFile(const wxString& path, const char* data, size_t length, bool sync)
{
    return qsWritePrivateFile(path, [data, length](const qsPutBytes& put) { return put(data, length); }, sync);
}

bool qsWritePrivateFile(const wxString& path, const std::function<bool(const qsPutBytes& put)>& fill, bool sync)
{
    // In the target's own folder, since rename cannot cross file systems.
    std::string temp = std::string(path.fn_str()) + ".XXXXXX";
    // Made 0600 by mkostemp: the bytes are never readable by others, not
    // even for a moment.
    const int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, 0600) == 0;
    const qsPutBytes put = [fd, &ok](const char* data, size_t length) {
        ok = ok && qsWriteAll(fd, data, length);
        return ok;
    };
    // The second ok catches a failed put that fill did not report.
    ok = ok && fill(put) && ok;
    ok = ok && (!sync || fsync(fd) == 0);
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.fn_str()) == 0;
    if (!ok)
    {
        // unlink may overwrite errno; it is put back for the caller.
        const int error = errno;
        unlink(temp.c_str());
        errno = error;
    }
    return ok;
}
