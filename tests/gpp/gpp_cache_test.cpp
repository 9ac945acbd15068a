// The include cache: pages that include the same macro header get, run after
// run, exactly what reading the header again would give them.

#include "gpp/gpp.h"
#include "gpp/gpp_internal.h"
#include "gpp/gpprun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// Runs the preprocessor over a series of pages that share a macro header, with and without an
// include cache, and demands the same output, messages and result code both ways. A Case gives the
// header, other files and the pages; ExpectSameWithCache puts them in one folder and runs the
// pages in order against one cache, so a later page meets what earlier ones left there. The
// cache's own count of reuses is checked last, because a cache that gave nothing back would pass
// the comparisons too. The smart pointer frees the cache even where a failed ASSERT leaves the
// helper early.
struct CacheDeleter
{
    void operator()(gppIncludeCache* c) const { gppDeleteIncludeCache(c); }
};
using CachePtr = std::unique_ptr<gppIncludeCache, CacheDeleter>;

// The tables below fill a Page by position, so the order of the fields matters; an entry that
// stops after rewrite leaves sameTime false.
struct Page
{
    std::string text;                  // the page input; most begin by including the header
    std::vector<std::string> options;  // after the page syntax
    std::vector<std::pair<std::string, std::string>> rewrite;   // files written again before this page
    bool sameTime = false;   // the header's time put back after its rewrite
};

// The count in reused covers the whole series with the cache, not one page. It depends on the
// order of the pages, so adding or moving one may call for a new count.
struct Case
{
    const char* what;
    std::string header;
    std::vector<Page> pages;
    std::vector<std::pair<std::string, std::string>> files;
    long reused;   // how many includes the cache gave
};

// Runs the pages one after another with one cache and each also without it,
// in the same folder; everything must be the same.
void ExpectSameWithCache(const Case& c)
{
    qsTempDir dir;
    const std::string folder(dir.Path().utf8_str());
    for (const auto& f : c.files)
        qsWriteBytes(dir.File(wxString::FromUTF8(f.first)), f.second);
    qsWriteBytes(dir.File("macros.h"), c.header);
    CachePtr cache(gppNewIncludeCache());
    for (size_t k = 0; k < c.pages.size(); ++k)
    {
        const Page& page = c.pages[k];
        // Taken before the rewrite, so these are the times of the header as the previous page met
        // it.
        struct stat before;
        ASSERT_EQ(stat(dir.File("macros.h").fn_str(), &before), 0);
        for (const auto& f : page.rewrite)
            qsWriteBytes(dir.File(wxString::FromUTF8(f.first)), f.second);
        // Only the times are put back, the new bytes stay. With "#define X one" turned into
        // "#define X two" the length is equal as well, so a cache that compared just size and
        // modification time would go on giving "one".
        if (page.sameTime)
        {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(utimensat(AT_FDCWD, dir.File("macros.h").fn_str(), times, 0), 0);
        }
        qsWriteBytes(dir.File("page.txt"), page.text);
        std::vector<std::string> args = gppPageSyntax();
        args.insert(args.end(), page.options.begin(), page.options.end());
        args.insert(args.end(), {"-I" + folder, "-o", folder + "/out.txt", folder + "/page.txt"});
        // Both runs write the same out.txt and gppRunArgs does not fill in out, so the plain
        // output has to be read before the cached run replaces it.
        GppResult plain = gppRunArgs(args);
        plain.out = qsReadBytes(dir.File("out.txt"));
        GppResult cached = gppRunArgs(args, cache.get());
        cached.out = qsReadBytes(dir.File("out.txt"));
        EXPECT_EQ(cached.out, plain.out) << c.what << ", page " << k;
        EXPECT_EQ(cached.located, plain.located) << c.what << ", page " << k;
        EXPECT_EQ(cached.code, plain.code) << c.what << ", page " << k;
    }
    // Tells a cache that works from one that reads the header again each time, and also catches a
    // reuse where the header had to be read anew.
    EXPECT_EQ(cache->reused, c.reused) << c.what;
}

// NAME uses _HELP_TITLE, which the header leaves to the page: with -D_HELP_TITLE=One it gives
// <b>One</b>, with Two the next page must get <b>Two</b> from the same kept macro. No page here
// defines _FORMAT_SINGLE_FILE, so _HREF(p,q) takes the second form and points to p.htm.
const std::string kHeader =
    "#ifdef _FORMAT_SINGLE_FILE\n#define _HREF(topicfile,linkedtext) \\\n  <a href=\\\"_HELP_FILE#topicfile\\\">linkedtext</a>\n"
    "#else\n#define _HREF(topicfile,linkedtext) \\\n  <a href=\\\"topicfile.htm\\\">linkedtext</a>\n#endif\n\n"
    "#define NAME <b>_HELP_TITLE</b> \n\n\n#define TERM(a,b) <i>a</i> and b \n\n\n";

TEST(GppIncludeCache, PagesGetWhatReadingTheHeaderAgainGives)
{
    const std::string inc = "#include \"macros.h\"\n";
    // The last number of a case is the expected reuse count. Three pages that differ only in
    // definitions the header does not test give 2, as the first has to read it. Where the header
    // tests _PAGE_BREAK, the pages run unset, 1, 1, 2, unset and the count is 1: the third can
    // follow the second, while the last, though set up like the first, adds nothing.
    const Case cases[] = {
        {"pages with their own definitions",
         kHeader,
         {{inc + "NAME TERM(x,y) _HREF(p,q)\n", {"-D_HELP_TITLE=One", "-D_FORMAT_WXHTML=1"}, {}},
          {inc + "TERM(NAME,z)\n", {"-D_HELP_TITLE=Two", "-D_FORMAT_WXHTML=1", "-D_PAGE_BREAK=1"}, {}},
          {inc + "_HREF(a,b)\n", {"-D_HELP_TITLE=Three", "-D_FORMAT_WXHTML=1"}, {}}},
         {},
         2},
        {"a header that looks at a page's definition is read again where it differs",
         "#ifdef _PAGE_BREAK\n#define BREAK <hr>\n#else\n#define BREAK\n#endif\nhead\n",
         {{inc + "[BREAK]\n", {}, {}},
          {inc + "[BREAK]\n", {"-D_PAGE_BREAK=1"}, {}},
          {inc + "[BREAK]\n", {"-D_PAGE_BREAK=1"}, {}},
          {inc + "[BREAK]\n", {"-D_PAGE_BREAK=2"}, {}},
          {inc + "[BREAK]\n", {}, {}}},
         {},
         1},
        {"a name in the header's text that a later page defines",
         "text FOO and BAR(1)\n",
         {{inc, {}, {}}, {inc, {}, {}}, {inc, {"-DFOO=foo"}, {}}, {inc, {"-DBAR(a)=<a>"}, {}}, {inc, {}, {}}},
         {},
         1},
        {"a header with errors and warnings",
         "#define A 1\n#undef\n#undef A extra\n#else\nend\n",
         {{inc + "a\n", {}, {}}, {inc + "b\n", {}, {}}, {inc + "c\n", {"-warninglevel", "0"}, {}}},
         {},
         1},
        {"a header that leaves a conditional open",
         "#ifdef NOPE\nhidden\n",
         {{inc + "skipped\n#endif\nshown\n", {}, {}}, {inc + "again\n#endif\nshown\n", {}, {}}},
         {},
         1},
        {"a header changed between pages",
         "#define X one\n",
         {{inc + "X\n", {}, {}}, {inc + "X\n", {}, {{"macros.h", "#define X two\n"}}}, {inc + "X\n", {}, {}}},
         {},
         1},
        {"a header rewritten to the same length, its time put back",
         "#define X one\n",
         {{inc + "X\n", {}, {}}, {inc + "X\n", {}, {{"macros.h", "#define X two\n"}}, true}, {inc + "X\n", {}, {}}},
         {},
         1},
        {"a header that includes another file",
         "#include \"more.h\"\n#define X x\n",
         {{inc + "X M\n", {}, {}}, {inc + "X M\n", {}, {}}, {inc + "X M\n", {}, {{"more.h", "#define M n\n"}}}},
         {{"more.h", "#define M m\n"}},
         0},
        {"a missing header", "",
         {{"#include \"gone.h\"\nafter\n", {}, {}}, {"#include \"gone.h\"\nafter\n", {}, {}}},
         {},
         0},
        {"a page that defines and uses the header's names first",
         "#ifndef X\n#define X header\n#endif\n#define Y X\n#undef Z\n",
         {{"#define X page\n#define Z z\n" + inc + "X Y Z\n", {}, {}},
          {inc + "X Y Z\n", {"-DZ=zz"}, {}},
          {"#define X page\n" + inc + "X Y Z\n", {}, {}},
          {"#define X page\n#define Z z\n" + inc + "X Y Z\n", {}, {}}},
         {},
         1},
        {"syntax changes in the header end with it, its macros keep theirs",
         "#mode quote \"@\"\n#mode string \"[\" \"]\"\n#define Q [q] @\\\n#define R(a) a\n",
         {{inc + "Q [Q] R(1) \\\\\n", {}, {}}, {inc + "Q [Q] R(2)\n", {}, {}}},
         {},
         1},
        {"other options on a later page",
         kHeader,
         {{inc + "NAME\n", {"-D_HELP_TITLE=t"}, {}},
          {inc + "NAME\n", {"-D_HELP_TITLE=t", "+c", "/*", "*/"}, {}},
          {inc + "NAME\n", {"-D_HELP_TITLE=t", "-z"}, {}},
          {inc + "NAME\n", {"-D_HELP_TITLE=t", "-includemarker", "% %"}, {}},
          {inc + "NAME\n", {"-D_HELP_TITLE=t", "-includemarker", "% %"}, {}}},
         {},
         1},
        {"the header included twice, and not at the top",
         kHeader + "#define COUNT #eval 1+1\n",
         {{inc + inc + "NAME\n", {"-D_HELP_TITLE=t"}, {}},
          {"#define F(a) a\nF(\n#include \"macros.h\"\n) NAME\n", {"-D_HELP_TITLE=t"}, {}},
          {"#if 1\n" + inc + "#endif\nNAME\n", {"-D_HELP_TITLE=t"}, {}}},
         {},
         1},
    };
    // Each case gets its own folder and cache, so no count carries over into the next.
    for (const Case& c : cases)
        ExpectSameWithCache(c);
}

// Keeping a header that was read only in part would let the second page run on to its x, where a
// plain run stops before it. The expected count is therefore 0, although the two pages are
// identical.
TEST(GppIncludeCache, AHeaderThatReachesALimitIsNeverKept)
{
    // The run stops inside the header; the next page must stop there as well.
    const Case c = {"a recursive macro called in the header",
                    "#define R R\nR\n",
                    {{"#include \"macros.h\"\nx\n", {}, {}}, {"#include \"macros.h\"\nx\n", {}, {}}},
                    {},
                    0};
    ExpectSameWithCache(c);
}
}   // namespace
