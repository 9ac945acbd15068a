// Compressed book entries set aside in a file of no name while the pages
// are made: read back whole in any order, nothing left in the folder, and
// held in memory as before where no such file can be made.

#include "generate/hebook.h"
#include "generate/hezipbook.h"
#include "generate/hezipspill.h"
#include "utils/heldfolder.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Compressed bytes of text repeated to about size bytes.
heZipData Compressed(const std::string& text, size_t size)
{
    std::string bytes;
    while (bytes.size() < size)
        bytes += text;
    bytes.resize(size);
    heZipData data;
    EXPECT_TRUE(heZipCompress(bytes.data(), bytes.size(), data));
    return data;
}
} // namespace

// Entries of every size, across the stretches the file is written and read
// in, come back byte for byte in the order set aside and backwards; nothing
// shows in the folder meanwhile.
TEST(ZipSpill, EveryEntryComesBackWholeInAnyOrder)
{
    qsTempDir dir;
    const wxString folder = dir.File(wxT("Ausgabe „Bücher“ 页"));
    ASSERT_EQ(mkdir(folder.fn_str(), 0700), 0);
    struct Case
    {
        const char* text;
        size_t size;
    };
    // Sizes around the stretch of a mebibyte, a stored one, an empty one.
    const Case cases[] = {
        {"<p>Größe „eins“</p>\n", 2000},  {"x", 0},   {"页面 ", 300000},     {"\x01\xfe\x7f", 900000},
        {"<a href=\"s.htm\">Seite</a>", 1 << 20}, {"z", 3},   {"Ende — “zwei”\n", 2500000}, {"k", 70000},
    };
    std::vector<heZipData> data;
    for (const Case& c : cases)
        data.push_back(Compressed(c.text, c.size));
    heZipSpill spill;
    ASSERT_TRUE(spill.Open(std::string(folder.utf8_str())));
    std::vector<heSpilledZip> spilled(data.size());
    for (size_t i = 0; i < data.size(); ++i)
        ASSERT_TRUE(spill.Put(data[i], spilled[i])) << i;
    EXPECT_TRUE(qsFilesUnder(folder).empty());
    const auto expectBack = [&](size_t i) {
        ASSERT_EQ(spilled[i].length, data[i].data.size()) << i;
        EXPECT_EQ(spilled[i].crc, data[i].crc) << i;
        EXPECT_EQ(spilled[i].size, data[i].size) << i;
        EXPECT_EQ(spilled[i].stored, data[i].stored) << i;
        const char* back = spill.Get(spilled[i]);
        ASSERT_NE(back, nullptr) << i;
        EXPECT_EQ(std::string(back, spilled[i].length), data[i].data) << "entry " << i;
    };
    for (size_t i = 0; i < data.size(); ++i)
        expectBack(i);
    for (size_t i = data.size(); i-- > 0;)
        expectBack(i);
    // What lies beyond what was set aside is not read back.
    heSpilledZip beyond = spilled.back();
    beyond.at += 1;
    EXPECT_EQ(spill.Get(beyond), nullptr);
    EXPECT_TRUE(qsFilesUnder(folder).empty());

    // No folder to hold the file: nothing is taken.
    heZipSpill nowhere;
    EXPECT_FALSE(nowhere.Open(std::string(dir.File(wxT("fehlt/Ordner")).utf8_str())));
    heSpilledZip one;
    EXPECT_FALSE(nowhere.Put(data.front(), one));

    // Below the project folder a link on the way leads nowhere either, even
    // to a folder that could hold the file.
    {
        const wxString project = dir.File(wxT("Projekt „Ü“"));
        ASSERT_EQ(mkdir(project.fn_str(), 0700), 0);
        ASSERT_EQ(symlink(folder.fn_str(), (project + wxT("/html")).fn_str()), 0);
        qsWriteRoot root(project);
        heZipSpill throughLink;
        EXPECT_FALSE(throughLink.Open(std::string((project + wxT("/html")).utf8_str())));
        heZipSpill inside;
        EXPECT_TRUE(inside.Open(std::string(project.utf8_str())));
    }
}

// A made output's compressed bytes are set aside beside it and let go from
// memory, and come back for the book; beside a folder that is not there
// they are held as before. The next generation knows neither.
TEST(NotedOutputs, MadeOutputsAreSetAsideBesideThemWhereTheyCanBe)
{
    qsTempDir dir;
    const std::string inside = std::string(dir.File(wxT("Seite „1“ 页.htm")).utf8_str());
    const std::string missing = std::string(dir.File(wxT("fehlt/Seite 2.htm")).utf8_str());
    const std::shared_ptr<const heZipData> data = std::make_shared<heZipData>(Compressed("Größe ", 5000));
    for (const bool folderThere : {true, false})
    {
        const std::string& path = folderThere ? inside : missing;
        heNotedOutputs noted;
        noted.Made(path, data);
        const heNotedOutputs::Noted* found = noted.Find(path);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->spilled, folderThere) << path;
        EXPECT_EQ(found->data != nullptr, !folderThere) << path;
        EXPECT_EQ(data.use_count(), folderThere ? 1 : 2) << path;
        if (folderThere)
        {
            const char* back = noted.Spilled(found->spill);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(std::string(back, found->spill.length), data->data);
        }
        EXPECT_TRUE(noted.AnyMade());
        noted.Restart(true);
        EXPECT_EQ(noted.Find(path), nullptr);
        EXPECT_EQ(data.use_count(), 1);
    }
    EXPECT_EQ(qsFilesUnder(dir.Path()).size(), 0u);
}
