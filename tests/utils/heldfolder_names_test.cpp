// A full path's name below a held folder is found by name alone: "." parts
// and doubled slashes go, ".." takes the part before it, and a path that
// ends up outside the folder (or is the folder itself) has none.

#include "support/testenv.h"
#include "utils/heldfolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <string>

TEST(HeldFolderNames, APathBelowTheFolderIsNamedByNameAlone)
{
    qsTempDir dir;
    const wxString project = dir.File(wxT("Projekt „Ü“"));
    ASSERT_TRUE(wxFileName::Mkdir(project, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    qsHeldFolder held;
    ASSERT_TRUE(held.Open(project));
    const struct
    {
        const char* path;   // below the project folder
        const char* name;   // null: not below it
    } cases[] = {
        {"/seite.htd", "seite.htd"},
        {"/Bilder/中文 bild.png", "Bilder/中文 bild.png"},
        {"/...", "..."},
        {"/..b/.c", "..b/.c"},
        {"/./seite.htd", "seite.htd"},
        {"//sub//seite.htd", "sub/seite.htd"},
        {"/sub/./seite.htd", "sub/seite.htd"},
        {"/sub/../seite.htd", "seite.htd"},
        {"/sub/", "sub"},
        {"/sub/.", "sub"},
        {"", nullptr},
        {"/", nullptr},
        {"/.", nullptr},
        {"/sub/..", nullptr},
        {"/../x", nullptr},
        {"/../Projekt „Ü“2/x", nullptr},
        {"2/x", nullptr},
    };
    for (const auto& c : cases)
    {
        std::string name;
        const bool below = held.RelativeName(project + wxString::FromUTF8(c.path), name);
        EXPECT_EQ(below, c.name != nullptr) << c.path;
        if (below && c.name)
        {
            EXPECT_EQ(name, c.name) << c.path;
        }
    }
}
