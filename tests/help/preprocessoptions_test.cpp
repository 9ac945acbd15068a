// The check of a project's custom preprocessor options before they are
// taken: nothing that names an output or input file or an include folder
// outside the project.

#include "help/hepreprocess.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace
{
TEST(CustomPreprocessorOptions, ThoseThatNameFilesOutsideTheProjectAreRefused)
{
    const wxString project = wxT("/work/books/guide");
    const struct
    {
        const char* options;
        const char* refusedFor;   // a word the reason holds; null: accepted
    } cases[] = {
        {"", nullptr},
        {"-C", nullptr},
        {"-D NAME=value +c \"<!--\" \"-->\"", nullptr},
        {"-DNAME=1 -x -n", nullptr},
        {"-I inc", nullptr},
        {"-Iinc/sub", nullptr},
        {"-I /work/books/guide/inc", nullptr},
        {"-I .", nullptr},
        // A quoted argument of an option is not a file.
        {"-D \"A B\" -M a b c d e f g", nullptr},
        {"-o out.html", "-o"},
        {"-O /tmp/copy", "-O"},
        {"-C -o", "-o"},
        {"page.htm", "page.htm"},
        {"-n notes.txt", "notes.txt"},
        {"-I ..", ".."},
        {"-I../other", "../other"},
        {"-I /etc", "/etc"},
        {"-I inc/../../other", "inc/../../other"},
        {"-I /work/books/guide-old", "guide-old"},
    };
    for (const auto& c : cases)
    {
        const wxString why = heCheckCustomPreprocessorOptions(wxString::FromUTF8(c.options), project);
        if (!c.refusedFor)
            EXPECT_TRUE(why.empty()) << c.options << ": " << why;
        else
            EXPECT_TRUE(why.Contains(wxString::FromUTF8(c.refusedFor))) << c.options << ": " << why;
    }
}
} // namespace
