#ifndef QS_GENERATE_HEHASH_H
#define QS_GENERATE_HEHASH_H

// The one hash of generation: keys of what an output was made from, and the
// hash of a file's bytes that tells whether it still holds what was read or
// written. Only ever compared with hashes this program made on this system:
// it is no file format of its own.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct heFileStamp;

const size_t heHashStart = size_t(14695981039346656037ull);

// The hash of size bytes of data, continued from h: the same bytes in the
// same pieces give the same value.
size_t heHashMore(size_t h, const void* data, size_t size);
// A text as UTF-8, ended by a separator so that "ab"+"c" differs from "a"+"bc".
size_t heHashMore(size_t h, const wxString& text);
size_t heHashMore(size_t h, const std::string& bytes);
// A number, as its value (not its bytes in memory).
size_t heHashNumber(size_t h, uint64_t value);
// A text as the characters held, without converting it: quicker where
// thousands of names are keyed in every generation.
size_t heHashHeld(size_t h, const wxString& text);
size_t heHashMore(size_t h, const heFileStamp& stamp);

// The hash of bytes whole.
inline size_t heHashBytes(const void* data, size_t size)
{
    return heHashMore(heHashStart, data, size);
}
inline size_t heHashBytes(const std::string& bytes)
{
    return heHashBytes(bytes.data(), bytes.size());
}

// The hash of bytes that come in pieces of any size, as heHashBytes gives it
// for them whole: a file written a piece at a time is hashed as it goes.
class heHasher
{
public:
    heHasher();
    void Add(const void* data, size_t size);
    size_t Value() const;

private:
    uint64_t m_seed;
    unsigned char m_part[16];   // the bytes of a block not yet whole
    size_t m_partSize = 0;
    uint64_t m_total = 0;
};

// The hash of a file's bytes as heHashBytes gives it, read a piece at a time
// (a large project file is not held whole). False when it is no regular
// file or cannot be read. fd: an open file, read from its start.
bool heHashFile(const wxString& path, size_t& hash);
bool heHashFileAt(const char* path, bool followLinks, size_t& hash);
bool heHashOpenFile(int fd, size_t& hash);
// The file at path hashed, and its stamp as it was read; false when it is no
// plain file, could not be read whole or changed while it was read.
bool heHashWithStamp(const char* path, bool followLinks, heFileStamp& stamp, uint64_t& hash);
// Reads size bytes at most into into, as many as fd has (got); false on a
// read error.
bool heReadFull(int fd, void* into, size_t size, size_t& got);

#endif
