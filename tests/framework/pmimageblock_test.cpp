/*
 * Checks how picture bytes are held in a pmImageBlock and moved between memory, streams and files,
 * along with the free functions for Base64, type lookup and block copying. Most tests write small
 * files into a folder of their own, hand them to the code and compare type, size and bytes with
 * exact values. The tests that read blocks back use both a memory stream of known length and
 * UnsizedInputStream, so reading cannot lean on the length. Tests that encode or decode pictures
 * call EnsureImageHandlers first and hold a TempFolderGuard, whose file count must be zero at the
 * end.
 */
#include "framework/pmimageblock.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/datstrm.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string Bytes(wxMemoryOutputStream& out)
{
    std::string bytes(out.GetLength(), '\0');
    if (!bytes.empty())
        out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// A null result becomes "<null>", which has characters outside the Base64 alphabet and so cannot
// equal an expected encoding. For empty input this tells a missing result from an empty string.
std::wstring Base64(const std::string& bytes)
{
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    std::unique_ptr<wchar_t[]> text = pmEncodeImageBase64(data.data(), data.size());
    return text ? std::wstring(text.get()) : std::wstring(L"<null>");
}

std::string BlockBytes(const pmImageBlock& block)
{
    return std::string(reinterpret_cast<const char*>(block.GetData()),
                       static_cast<size_t>(block.GetDataSize()));
}

// An input stream over bytes that knows neither its length nor its position,
// as a socket or a decompressing stream would; it records each read asked of it.
class UnsizedInputStream : public wxInputStream
{
public:
    explicit UnsizedInputStream(const std::string& bytes) : m_bytes(bytes) {}
    std::vector<size_t> reads;

protected:
    // Hands out the smaller of the request and what is left, and reports the end only when nothing
    // could be given. With "abc" and a read of 4, the first call gives 3 bytes, wxInputStream asks
    // again for 1, and that call returns 0 with wxSTREAM_EOF; both requests land in reads.
    size_t OnSysRead(void* buffer, size_t size) override
    {
        reads.push_back(size);
        const size_t n = std::min(size, m_bytes.size() - m_pos);
        if (n == 0)
        {
            m_lasterror = wxSTREAM_EOF;
            return 0;
        }
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    wxFileOffset OnSysTell() const override { return wxInvalidOffset; }

private:
    std::string m_bytes;
    size_t m_pos = 0;
};

// Low byte first, so 15 becomes 0f 00 00 00. Built with shifts, it gives the same bytes on any
// host, in the order wxDataOutputStream uses by default.
std::string Le32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// The handler list belongs to wxImage and outlives a single test, so each handler is looked up
// first and added once. wxImage owns the objects given to AddHandler.
void EnsureImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

// Points the toolkit's temporary folder at a folder of the test's own, so a
// test can see whether temporary files are left behind.
class TempFolderGuard
{
public:
    // Remembers whether TMPDIR was set at all, since an unset variable and an empty one are
    // restored differently. m_dir already exists here because members are built before the
    // constructor body runs; the destructor body in turn restores the variable before m_dir is
    // destroyed.
    TempFolderGuard()
    {
        m_hadOld = wxGetEnv(wxT("TMPDIR"), &m_old);
        wxSetEnv(wxT("TMPDIR"), m_dir.Path());
    }
    ~TempFolderGuard()
    {
        if (m_hadOld)
            wxSetEnv(wxT("TMPDIR"), m_old);
        else
            wxUnsetEnv(wxT("TMPDIR"));
    }
    const wxString& Path() const { return m_dir.Path(); }
    // With its default flags GetAllFiles enters subfolders and counts hidden files, so a leftover
    // is seen however deep it lies.
    size_t FileCount() const
    {
        wxArrayString files;
        return wxDir::GetAllFiles(m_dir.Path(), &files);
    }

private:
    qsTempDir m_dir;
    wxString m_old;
    bool m_hadOld = false;
};

// Width and height differ and the two coloured pixels sit in opposite corners, so swapped sizes or
// flipped rows would show after a round trip. The other pixels start out black.
wxImage SmallImage()
{
    wxImage image(4, 3);
    image.SetRGB(0, 0, 200, 10, 20);
    image.SetRGB(3, 2, 10, 200, 30);
    return image;
}
} // namespace

// "f" is 0x66, bits 011001 10: the first six give 25, which is Z, the last two filled up with
// zeros give 32, which is g, and two = signs complete the group. The bytes fb ff reach both + and
// /. The input of four zeros needs its explicit length, since a C string would end at the first
// one.
TEST(ImageBase64, KnownVectorsEncodeAsInTheStandard)
{
    const struct
    {
        std::string in;
        std::wstring out;
    } cases[] = {
        {"", L""},
        {"f", L"Zg=="},
        {"fo", L"Zm8="},
        {"foo", L"Zm9v"},
        {"foob", L"Zm9vYg=="},
        {"fooba", L"Zm9vYmE="},
        {"foobar", L"Zm9vYmFy"},
        {std::string("\xfb\xff", 2), L"+/8="},
        {std::string("\x00\x00\x00\x00", 4), L"AAAAAA=="},
        {std::string("\x89PNG\r\n\x1a\n", 8), L"iVBORw0KGgo="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64(c.in), c.out) << c.in;
}

TEST(ImageBase64, LengthIsFourCharactersPerStartedGroupOfThree)
{
    const std::string bytes(1000, '\x5a');
    // The formula rounds up to whole groups: 998 and 999 bytes both make 333 groups and 1332
    // characters, 1000 bytes make 334 and 1336. For 0 the result must be an empty string, as
    // "<null>" would count six characters.
    for (size_t n : {0, 1, 2, 3, 4, 5, 998, 999, 1000})
        EXPECT_EQ(Base64(bytes.substr(0, n)).size(), (n + 2) / 3 * 4) << n;
}

TEST(ImageBase64, FileIsEncodedOnlyWhenItIsAReadableImageName)
{
    qsTempDir dir;
    // The same bytes go under two names, so only the extension can decide between them. The
    // upper-case GIF shows that letter case does not matter.
    const std::string gif("GIF89a\x01\x00", 8);
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("pic.GIF")), gif));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("pic.svg")), gif));
    ASSERT_TRUE(wxMkdir(dir.File(wxT("folder.png"))));

    std::unique_ptr<wchar_t[]> text = pmEncodeImageBase64(dir.File(wxT("pic.GIF")));
    ASSERT_TRUE(text);
    EXPECT_EQ(std::wstring(text.get()), L"R0lGODlhAQA=");

    // folder.png has an accepted extension but is a directory, so the name alone is not enough. A
    // refusal is a null pointer, not an empty string.
    for (const wxString name : {wxT("pic.svg"), wxT("missing.png"), wxT("folder.png")})
    {
        std::unique_ptr<wchar_t[]> none = pmEncodeImageBase64(dir.File(name));
        EXPECT_FALSE(none) << name;
    }
}

TEST(ImageTypes, ExtensionsMapToTypesExtensionsAndMimeTypes)
{
    // The numbers are wxBitmapType values, and they also go into a block's stream form, so
    // changing one would change what stored blocks mean. Types 3 and 7 are recognised but have no
    // extension or MIME type of their own. Only the last extension of the last path part counts:
    // pictures.png/readme and archive.png.gz both give -1.
    const struct
    {
        const wchar_t* fileName;
        int type;
        const wchar_t* extension;
        const wchar_t* mime;
    } cases[] = {
        {L"photo.JPEG", 17, L"jpg", L"image/jpeg"},
        {L"photo.jpg", 17, L"jpg", L"image/jpeg"},
        {L"a.gif", 13, L"gif", L"image/gif"},
        {L"a.Bmp", 1, L"bmp", L"image/bmp"},
        {L"dir/a.png", 15, L"png", L"image/png"},
        {L"a.xpm", 9, L"xpm", L"image/xpm"},
        {L"a.pcx", 21, L"pcx", L"image/pcx"},
        {L"scan.Tif", 11, L"tif", L"image/tiff"},
        {L"scan.tiff", 11, L"tif", L"image/tiff"},
        {L"icon.ico", 3, L"", L"image/unknown"},
        {L"a.xbm", 7, L"", L"image/unknown"},
        {L"noextension", -1, L"", L"image/unknown"},
        {L"drawing.svg", -1, L"", L"image/unknown"},
        {L"pictures.png/readme", -1, L"", L"image/unknown"},
        {L"archive.png.gz", -1, L"", L"image/unknown"},
    };
    for (const auto& c : cases)
    {
        const int type = pmDetermineImageType(c.fileName);
        EXPECT_EQ(type, c.type) << c.fileName;
        EXPECT_EQ(pmDetermineImageExtension(type), c.extension) << c.fileName;
        EXPECT_EQ(pmGetImageMimeType(type), c.mime) << c.fileName;
    }
    // No name above yields 0, yet both lookups must answer it as they answer an unknown type.
    EXPECT_EQ(pmDetermineImageExtension(0), wxString());
    EXPECT_EQ(pmGetImageMimeType(0), wxT("image/unknown"));
}

// Null data, size 0 and type -1 together form the empty state, which a failed Read must also
// return to.
TEST(ImageBlock, ANewBlockIsEmpty)
{
    pmImageBlock block;
    EXPECT_EQ(block.GetData(), nullptr);
    EXPECT_EQ(block.GetDataSize(), 0u);
    EXPECT_EQ(block.GetImageType(), -1);
    wxImage image;
    EXPECT_FALSE(block.LoadFile(image));
}

TEST(ImageBlock, StreamFormIsTypeSizeAndBytes)
{
    qsTempDir dir;
    const std::string bytes("\x89PNG\r", 5);
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("a.png")), bytes));
    pmImageBlock block;
    wxImage unused;
    // The final false turns off conversion to JPEG: the file's bytes are taken as they are and the
    // image argument plays no part.
    ASSERT_TRUE(block.MakeImageBlock(dir.File(wxT("a.png")), 15, unused, false));

    wxMemoryOutputStream out;
    wxDataOutputStream data(out);
    ASSERT_TRUE(block.Write(out, data));
    // Thirteen bytes in all: 0f 00 00 00 for the type, 05 00 00 00 for the size, then the five
    // data bytes without terminator or padding.
    EXPECT_EQ(Bytes(out), Le32(15) + Le32(5) + bytes);
}

TEST(ImageBlock, WrittenBlocksReadBackTheSame)
{
    // 70000 does not fit in 16 bits; a size cut to two bytes would come back as 4464. Steps of 7
    // modulo 256 pass through each byte value, zero included, before they repeat.
    std::string big(70000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    const struct
    {
        int type;
        std::string bytes;
    } cases[] = {{17, "\xff\xd8jpegdata"}, {-1, ""}, {13, big}};

    for (const auto& c : cases)
    {
        qsTempDir dir;
        pmImageBlock block;
        wxImage unused;
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("x.img")), c.bytes));
        // MakeImageBlock refuses type -1, so this case writes a newly built block. Its stored form
        // must read back successfully as an empty block, unlike a truncated stream.
        if (c.type != -1)
        {
            ASSERT_TRUE(block.MakeImageBlock(dir.File(wxT("x.img")), c.type, unused, false));
        }

        wxMemoryOutputStream out;
        wxDataOutputStream dataOut(out);
        ASSERT_TRUE(block.Write(out, dataOut));
        const std::string stored = Bytes(out);

        // Through a stream that knows its length and through one that does not.
        wxMemoryInputStream sized(stored.data(), stored.size());
        UnsizedInputStream unsized(stored);
        for (wxInputStream* in : {static_cast<wxInputStream*>(&sized),
                                  static_cast<wxInputStream*>(&unsized)})
        {
            wxDataInputStream dataIn(*in);
            pmImageBlock back;
            ASSERT_TRUE(back.Read(*in, dataIn)) << c.type;
            EXPECT_EQ(back.GetImageType(), c.type);
            EXPECT_EQ(back.GetDataSize(), c.bytes.size());
            EXPECT_EQ(BlockBytes(back), c.bytes);
        }
    }
}

TEST(ImageBlock, DamagedOrTruncatedStreamsFailAndLeaveTheBlockEmpty)
{
    // The entries break off at different points: before or inside the type, before the size, or
    // inside the data. "size one byte short" announces ten bytes and holds nine. The huge sizes
    // announce far more than is there, and on the unsized stream no length gives this away; the
    // bytes simply run out.
    const struct
    {
        const char* what;
        std::string stored;
    } cases[] = {
        {"nothing", ""},
        {"half a type", std::string("\x0f\x00", 2)},
        {"type only", Le32(15)},
        {"size one byte short", Le32(15) + Le32(10) + std::string(9, 'x')},
        {"huge size", Le32(15) + Le32(0xFFFFFFFFu) + "abc"},
        {"huge size, no bytes", Le32(15) + Le32(0x7FFFFFFFu)},
    };
    for (const auto& c : cases)
    {
        wxMemoryInputStream sized(c.stored.data(), c.stored.size());
        UnsizedInputStream unsized(c.stored);
        for (wxInputStream* in : {static_cast<wxInputStream*>(&sized),
                                  static_cast<wxInputStream*>(&unsized)})
        {
            pmImageBlock block;
            // A block holding bytes before the failed read ends up empty.
            wxImage unused;
            // Block and file are made anew for each stream. A block kept from the first round
            // would already be empty, and the checks below would say nothing about clearing.
            qsTempDir dir;
            ASSERT_TRUE(qsWriteBytes(dir.File(wxT("old.gif")), "GIF8"));
            ASSERT_TRUE(block.MakeImageBlock(dir.File(wxT("old.gif")), 13, unused, false));

            wxDataInputStream dataIn(*in);
            EXPECT_FALSE(block.Read(*in, dataIn)) << c.what;
            EXPECT_EQ(block.GetData(), nullptr) << c.what;
            EXPECT_EQ(block.GetDataSize(), 0u) << c.what;
            EXPECT_EQ(block.GetImageType(), -1) << c.what;
        }
    }
}

TEST(ImageBlock, CopiesOwnTheirBytes)
{
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("a.bmp")), "BMdata"));
    // The original lives on the heap so that reset() can destroy it before the copies are
    // examined; bytes shared with it would be gone by then. The last check makes sure the two
    // copies do not share a buffer with each other either.
    auto original = std::make_unique<pmImageBlock>();
    wxImage unused;
    ASSERT_TRUE(original->MakeImageBlock(dir.File(wxT("a.bmp")), 1, unused, false));

    pmImageBlock copied(*original);
    pmImageBlock assigned;
    assigned = *original;
    original.reset();
    for (const pmImageBlock* b : {&copied, &assigned})
    {
        EXPECT_EQ(b->GetImageType(), 1);
        EXPECT_EQ(BlockBytes(*b), "BMdata");
    }
    EXPECT_NE(copied.GetData(), assigned.GetData());
}

TEST(ImageBlock, MakingFromAFileFailsForNoTypeOrAMissingFile)
{
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("a.png")), "png"));
    pmImageBlock block;
    wxImage unused;
    // Here the file exists and the type alone causes the refusal; in the next call the type is
    // good and the file is missing.
    EXPECT_FALSE(block.MakeImageBlock(dir.File(wxT("a.png")), -1, unused, false));
    EXPECT_FALSE(block.MakeImageBlock(dir.File(wxT("none.png")), 15, unused, false));
    EXPECT_EQ(block.GetDataSize(), 0u);
}

TEST(ImageBlock, ImagesAreEncodedAndDecodedThroughTemporaryFiles)
{
    EnsureImageHandlers();
    TempFolderGuard temp;
    // If the toolkit looked elsewhere than TMPDIR, the count of zero at the end would prove
    // nothing.
    ASSERT_EQ(wxFileName::GetTempDir(), temp.Path());
    wxImage image = SmallImage();

    pmImageBlock block;
    ASSERT_TRUE(block.MakeImageBlock(image, wxBITMAP_TYPE_PNG, 90));
    EXPECT_EQ(block.GetImageType(), 15);
    EXPECT_EQ(BlockBytes(block).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    wxImage back;
    ASSERT_TRUE(block.LoadFile(back));
    EXPECT_EQ(back.GetWidth(), 4);
    EXPECT_EQ(back.GetHeight(), 3);
    // PNG is lossless, so the pixel values must match exactly.
    EXPECT_EQ(back.GetRed(0, 0), 200);
    EXPECT_EQ(back.GetGreen(3, 2), 200);
    EXPECT_EQ(temp.FileCount(), 0u);
}

TEST(ImageBlock, ConversionToJpegStoresTheCallersImage)
{
    EnsureImageHandlers();
    TempFolderGuard temp;
    qsTempDir dir;
    wxImage image = SmallImage();
    ASSERT_TRUE(image.SaveFile(dir.File(wxT("a.png")), wxBITMAP_TYPE_PNG));

    pmImageBlock block;
    // The type goes in as 15 and comes out as 17, because conversion replaces it along with the
    // bytes. ff d8 is the marker that opens a JPEG.
    ASSERT_TRUE(block.MakeImageBlock(dir.File(wxT("a.png")), 15, image, true));
    EXPECT_EQ(block.GetImageType(), 17);
    EXPECT_EQ(BlockBytes(block).substr(0, 2), "\xff\xd8");
    EXPECT_EQ(temp.FileCount(), 0u);

    // A JPEG is taken as it is.
    pmImageBlock jpeg;
    // These five bytes are no complete JPEG, so getting them back unchanged shows that type 17
    // skips encoding even with conversion turned on.
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("b.jpg")), "\xff\xd8raw"));
    ASSERT_TRUE(jpeg.MakeImageBlock(dir.File(wxT("b.jpg")), 17, image, true));
    EXPECT_EQ(BlockBytes(jpeg), "\xff\xd8raw");
}

TEST(ImageBlock, FailedEncodingIsAFailureAndLeavesNoTemporaryFile)
{
    EnsureImageHandlers();
    TempFolderGuard temp;
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("a.png")), "png"));
    wxImage invalid;

    pmImageBlock block;
    // Converting an image that was never loaded must not yield an empty JPEG.
    EXPECT_FALSE(block.MakeImageBlock(dir.File(wxT("a.png")), 15, invalid, true));
    EXPECT_FALSE(block.MakeImageBlock(invalid, wxBITMAP_TYPE_PNG, 75));
    wxImage image = SmallImage();
    EXPECT_FALSE(block.MakeImageBlock(image, -1, 75));
    // The quality is left set on the caller's own image although the call failed, so
    // MakeImageBlock is not free of effects on its argument.
    EXPECT_EQ(image.GetOption(wxIMAGE_OPTION_QUALITY), wxT("75"));
    // No handler writes this type.
    EXPECT_FALSE(block.MakeImageBlock(image, wxBITMAP_TYPE_ICO_RESOURCE, 75));
    // One count after four failed calls: a file left by any of them would still be here.
    EXPECT_EQ(temp.FileCount(), 0u);
}

TEST(ImageBlock, UndecodableBytesDoNotLoad)
{
    EnsureImageHandlers();
    TempFolderGuard temp;
    qsTempDir dir;
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("bad.png")), "not a png at all"));
    pmImageBlock block;
    wxImage unused;
    // Without conversion the bytes are not decoded, so this succeeds; the damage comes to light
    // only in LoadFile.
    ASSERT_TRUE(block.MakeImageBlock(dir.File(wxT("bad.png")), 15, unused, false));
    wxImage image;
    EXPECT_FALSE(block.LoadFile(image));
    EXPECT_EQ(temp.FileCount(), 0u);
}

TEST(ByteBlocks, BlocksAreReadWholeOrNotAtAll)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("data.bin"));
    unsigned char bytes[] = {1, 2, 3, 0, 5};
    ASSERT_TRUE(pmWriteBlock(file, bytes, sizeof bytes));
    EXPECT_EQ(qsReadBytes(file), std::string("\x01\x02\x03\x00\x05", 5));

    std::unique_ptr<unsigned char[]> back = pmReadBlock(file, 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::memcmp(back.get(), bytes, 5), 0);

    // Five bytes are there and six are wanted. The result is null, not a shorter buffer, so
    // whoever gets a pointer can count on the full size.
    EXPECT_FALSE(pmReadBlock(file, 6));
    EXPECT_FALSE(pmReadBlock(dir.File(wxT("missing")), 1));
    // Missing folders are not created on the way.
    EXPECT_FALSE(pmWriteBlock(dir.File(wxT("no/such/folder/data.bin")), bytes, sizeof bytes));

    UnsizedInputStream unsized("abc");
    EXPECT_FALSE(pmReadBlock(unsized, 4));
}

TEST(ByteBlocks, BufferedCopyMovesTheCountInChunksOfAtMost1024)
{
    const std::string source(3000, 'q');
    // 2500 is 1024 + 1024 + 452: the last request is cut to what is still wanted, so nothing past
    // the count is taken from the input. A count of 0 must not read at all.
    const struct
    {
        size_t count;
        size_t copied;
        std::vector<size_t> reads;
    } cases[] = {
        {0, 0, {}},
        {2500, 2500, {1024, 1024, 452}},
        // More than the input holds: the copy ends with the input.
        {5000, 3000, {}},
    };
    for (const auto& c : cases)
    {
        UnsizedInputStream in(source);
        wxMemoryOutputStream out;
        // True even for 5000, where the input ends after 3000: the result does not tell a short
        // copy, only the output's length does.
        EXPECT_TRUE(pmBufferedCopy(in, out, c.count));
        EXPECT_EQ(out.GetLength(), static_cast<wxFileOffset>(c.copied)) << c.count;
        // Past the end of the input the request sizes are left open; the empty list in that row is
        // not compared.
        if (c.count <= source.size())
        {
            EXPECT_EQ(in.reads, c.reads) << c.count;
        }
    }
}

TEST(ByteBlocks, FilesAndStreamsAreCopiedBothWays)
{
    qsTempDir dir;
    std::string content(2100, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i);
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("in.bin")), content));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("empty.bin")), ""));

    wxMemoryOutputStream out;
    // Bytes already in the output must stay in front. The empty file counts as a success and the
    // missing one as a failure, and neither adds a byte.
    out.Write("head", 4);
    EXPECT_TRUE(pmCopyFileToStream(out, dir.File(wxT("in.bin"))));
    EXPECT_TRUE(pmCopyFileToStream(out, dir.File(wxT("empty.bin"))));
    EXPECT_FALSE(pmCopyFileToStream(out, dir.File(wxT("missing.bin"))));
    EXPECT_EQ(Bytes(out), "head" + content);

    wxMemoryInputStream in(content.data(), content.size());
    EXPECT_TRUE(pmCopyStreamToFile(in, dir.File(wxT("out.bin")), 2000));
    EXPECT_EQ(qsReadBytes(dir.File(wxT("out.bin"))), content.substr(0, 2000));
    // The first stream has moved on by 2000 bytes, so the failing copy gets one of its own.
    wxMemoryInputStream again(content.data(), content.size());
    EXPECT_FALSE(pmCopyStreamToFile(again, dir.File(wxT("no/folder/out.bin")), 10));
}
