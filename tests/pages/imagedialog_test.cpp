/*
 * Checks the two path helpers of the image dialog on plain strings: one decides whether a path
 * lies inside a folder, the other whether two paths are the same file, both with regard to case.
 */
#include "pages/imagedialog.h"

#include <gtest/gtest.h>

TEST(ImagePaths, InsideAFolderIsAPathComparisonWithASeparatorAndCase)
{
    // Dot segments are resolved before comparing, so "/p/proj/../other/x.png" counts as
    // "/p/other/x.png" and is outside. An empty path or folder gives false.
    const struct
    {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        {"/p/proj/x.png", "/p/proj", true},
        {"/p/proj/x.png", "/p/proj/", true},
        {"/p/proj/images/sub/x.png", "/p/proj", true},
        {"/p/proj2/x.png", "/p/proj", false},       // a name that only begins alike
        {"/p/projx.png", "/p/proj", false},
        {"/p/PROJ/x.png", "/p/proj", false},        // another folder on this file system
        {"/p/proj/../other/x.png", "/p/proj", false},
        {"/p/proj/./images/x.png", "/p/proj", true},
        {"/p/proj", "/p/proj", false},              // the folder itself is not inside it
        {"/p/proj/", "/p/proj", false},
        {"", "/p/proj", false},
        {"/p/proj/x.png", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heIsPathInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;

    EXPECT_TRUE(heIsSamePath("/p/a.png", "/p/a.png"));
    EXPECT_FALSE(heIsSamePath("/p/a.png", "/p/A.png")) << "names differing in case are two files";
}
