#ifndef QS_FRAMEWORK_PMIMAGEBLOCK_H
#define QS_FRAMEWORK_PMIMAGEBLOCK_H

// Image files held in memory as their encoded bytes, the image type and MIME
// type of a file, and the base64 text of image bytes for data: URIs.
// Image types are the toolkit's bitmap type codes; -1 means no image type.

#include <wx/object.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class wxDataInputStream;
class wxDataOutputStream;
class wxImage;
class wxInputStream;
class wxOutputStream;

class pmImageBlock : public wxObject
{
public:
    pmImageBlock();
    pmImageBlock(const pmImageBlock& other);
    pmImageBlock& operator=(const pmImageBlock& other);
    ~pmImageBlock() override;

    void Copy(const pmImageBlock& other);

    // Reads the file's bytes; with convertToJpeg and a non-JPEG type, the
    // caller's loaded image is stored as JPEG instead.
    virtual bool MakeImageBlock(const wxString& fileName, int type, wxImage& image,
                                bool convertToJpeg);
    // Encodes the image with the given type (quality is for JPEG).
    virtual bool MakeImageBlock(wxImage& image, int type, int quality);
    // Stream form: int32 type, u32 size, then the bytes. Read fails on a size
    // larger than the stream still holds and leaves the block empty.
    virtual bool Read(wxInputStream& stream, wxDataInputStream& dataStream);
    virtual bool Write(wxOutputStream& stream, wxDataOutputStream& dataStream);

    // Decodes the bytes into image with the block's type.
    bool LoadFile(wxImage& image);

    int GetImageType() const { return m_type; }
    unsigned char* GetData() const { return m_data; }
    std::uint64_t GetDataSize() const { return m_size; }

private:
    void Init();
    void FreeData();
    bool ReadFileIntoBlock(const wxString& fileName);

    unsigned char* m_data;
    std::uint64_t m_size;
    int m_type;
};

int pmDetermineImageType(const wxString& fileName);
// Without a dot; empty for types that have no default extension.
wxString pmDetermineImageExtension(int type);
wxString pmGetImageMimeType(int type);

// Base64 (standard alphabet, "=" padding, no line breaks) as a zero-ended
// string.
std::unique_ptr<wchar_t[]> pmEncodeImageBase64(unsigned char* data, size_t size);
// The same for an image file; null for an unknown extension or unreadable file.
std::unique_ptr<wchar_t[]> pmEncodeImageBase64(const wxString& fileName);

// Size bytes from the stream; null when the stream cannot deliver them all.
std::unique_ptr<unsigned char[]> pmReadBlock(wxInputStream& stream, size_t size);
std::unique_ptr<unsigned char[]> pmReadBlock(const wxString& fileName, size_t size);
bool pmWriteBlock(wxOutputStream& stream, unsigned char* data, size_t size);
bool pmWriteBlock(const wxString& fileName, unsigned char* data, size_t size);

bool pmBufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count);
bool pmCopyFileToStream(wxOutputStream& out, const wxString& fileName);
bool pmCopyStreamToFile(wxInputStream& in, const wxString& fileName, size_t count);

#endif
