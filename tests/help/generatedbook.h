#ifndef QS_TESTS_HELP_GENERATEDBOOK_H
#define QS_TESTS_HELP_GENERATEDBOOK_H

// An MS HTML Help project as documentation generators write them: pages in
// sub-folders, contents entries that are anchors inside pages, a keyword
// index with "Keyword" entries, sub-keywords, several targets and "See
// Also", stylesheets and pictures in sub-folders (some reached only through
// links), windows-1252 text, code samples with backslashes, lines starting
// with "#" and words that look like macro calls, a web address entry and an
// entry whose file is missing. Also the checks the import tests share: the
// visible text of a page and the links of a folder that lead nowhere.

#include "importfixture.h"

#include "help/heindexfile.h"
#include "help/helinks.h"

#include <wx/dir.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace generatedbook
{
// The page head every generated page has; cp1252 is declared.
inline std::string Head(const std::string& title, const std::string& up)
{
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
           "<html>\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=cp1252\">\r\n"
           "<title>" + title + "</title>\r\n"
           "<link rel=\"stylesheet\" href=\"" + up + "_static/basic.css\" type=\"text/css\">\r\n"
           "<link rel=\"stylesheet\" href=\"" + up + "_static/pygments.css\" type=\"text/css\">\r\n"
           "<script type=\"text/javascript\" src=\"" + up + "_static/doctools.js\"></script>\r\n"
           "</head>\r\n<body>\r\n";
}

const char* const kFoot = "</body>\r\n</html>\r\n";

// Relative name -> bytes of every file of the book.
inline std::map<std::string, std::string> Files()
{
    std::map<std::string, std::string> files;
    files["manual.hhp"] =
        "[OPTIONS]\r\nBinary TOC=No\r\nBinary Index=No\r\nCompiled file=manual.chm\r\n"
        "Contents file=manual.hhc\r\nDefault Window=manual\r\nDefault topic=index.html\r\n"
        "Display compile progress=No\r\nFull-text search=Yes\r\nIndex file=manual.hhk\r\n"
        "Language=0x407\r\nTitle=Widget Manual\r\n\r\n"
        "[WINDOWS]\r\nmanual=\"Widget Manual\",\"manual.hhc\",\"manual.hhk\",\"index.html\",\"index.html\","
        ",,,,0x63520,220,0x10384e,[0,0,1024,768],,,,,,,0\r\n\r\n"
        "[FILES]\r\nindex.html\r\nintro.html\r\nguide/files.html\r\nguide/code.html\r\n"
        "reference/api.html\r\ngenindex.html\r\n_static/basic.css\r\n_static/pygments.css\r\n"
        "_images/diagram.png\r\n";

    files["manual.hhc"] =
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=cp1252\">\r\n"
        "<!-- Sitemap 1.0 -->\r\n</HEAD><BODY>\r\n"
        "<OBJECT type=\"text/site properties\">\r\n\t<param name=\"Window Styles\" value=\"0x801227\">\r\n"
        "\t<param name=\"ImageType\" value=\"Folder\">\r\n</OBJECT>\r\n"
        "<UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Widget Manual\">\r\n"
        "<param name=\"Local\" value=\"index.html\">\r\n</OBJECT>\r\n"
        "<UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Introduction\">\r\n"
        "<param name=\"Local\" value=\"intro.html\">\r\n</OBJECT>\r\n"
        "<UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Getting started\">\r\n"
        "<param name=\"Local\" value=\"intro.html#getting-started\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Files &amp; Binary Data\">\r\n"
        "<param name=\"Local\" value=\"intro.html#files-binary-data\">\r\n</OBJECT>\r\n"
        "</UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Guide\">\r\n</OBJECT>\r\n"
        "<UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Working with files\">\r\n"
        "<param name=\"Local\" value=\"guide/files.html\">\r\n</OBJECT>\r\n"
        "<UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Reading\">\r\n"
        "<param name=\"Local\" value=\"guide/files.html#reading\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Writing\">\r\n"
        "<param name=\"Local\" value=\"guide/files.html#writing\">\r\n</OBJECT>\r\n"
        "</UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Code samples\">\r\n"
        "<param name=\"Local\" value=\"guide/code.html\">\r\n</OBJECT>\r\n"
        "</UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"API reference\">\r\n"
        "<param name=\"Local\" value=\"reference/api.html\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Project site\">\r\n"
        "<param name=\"Local\" value=\"http://example.org/widgets/\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Changes\">\r\n"
        "<param name=\"Local\" value=\"changes.html\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Index\">\r\n"
        "<param name=\"Local\" value=\"genindex.html\">\r\n</OBJECT>\r\n"
        "</UL>\r\n</UL>\r\n</BODY></HTML>\r\n";

    files["manual.hhk"] =
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n"
        "<UL>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n    <param name=\"Keyword\" value=\"binary data\">\r\n"
        "    <param name=\"Local\" value=\"intro.html#files-binary-data\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n    <param name=\"Keyword\" value=\"files\">\r\n"
        "    <param name=\"Name\" value=\"[0] guide/files.html#reading\">\r\n"
        "    <param name=\"Local\" value=\"guide/files.html#reading\">\r\n"
        "    <param name=\"Name\" value=\"[1] guide/files.html#writing\">\r\n"
        "    <param name=\"Local\" value=\"guide/files.html#writing\">\r\n</OBJECT>\r\n"
        "<UL> <LI> <OBJECT type=\"text/sitemap\">\r\n    <param name=\"Keyword\" value=\"reading\">\r\n"
        "    <param name=\"Local\" value=\"guide/files.html#reading\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n    <param name=\"Keyword\" value=\"writing &amp; closing\">\r\n"
        "    <param name=\"Local\" value=\"guide/files.html#writing\">\r\n</OBJECT>\r\n</UL>"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n    <param name=\"Keyword\" value=\"Widget()\">\r\n"
        "    <param name=\"Local\" value=\"reference/api.html#Widget\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n    <param name=\"Keyword\" value=\"appendix\">\r\n"
        "    <param name=\"Local\" value=\"guide/appendix.html\">\r\n</OBJECT>\r\n"
        "<LI> <OBJECT type=\"text/sitemap\">\r\n    <param name=\"Keyword\" value=\"streams\">\r\n"
        "    <param name=\"See Also\" value=\"files\">\r\n</OBJECT>\r\n"
        "</UL>\r\n</BODY></HTML>\r\n";

    files["index.html"] = Head("Widget Manual", "") +
                          "<h1>Widget Manual</h1>\r\n"
                          "<p>Start with the <a href=\"intro.html\">introduction</a>, then read "
                          "<a href=\"guide/files.html#reading\">reading files</a> and the "
                          "<a href=\"reference/api.html?view=full#Widget\">API</a>.</p>\r\n"
                          "<p><img src=\"_images/diagram.png\" alt=\"diagram\"></p>\r\n"
                          "<p>See also <a href=\"http://example.org/widgets/\">the site</a> and "
                          "<a href=\"mailto:help@example.org\">mail us</a>.</p>\r\n" +
                          kFoot;
    files["intro.html"] = Head("Introduction", "") +
                          "<h1>Introduction</h1>\r\n"
                          "<p>It\x92s a \x93widget\x94 \x96 worth \x80 5.</p>\r\n"
                          "<h2 id=\"getting-started\">Getting started</h2>\r\n"
                          "<p>Go on to <a href=\"guide/code.html\">the code samples</a>.</p>\r\n"
                          "<h2 id=\"files-binary-data\">Files &amp; Binary Data</h2>\r\n"
                          "<p>Na\xefve caf\xe9 text.</p>\r\n" +
                          kFoot;
    files["guide/files.html"] = Head("Working with files", "../") +
                                "<h1>Working with files</h1>\r\n"
                                "<h2 id=\"reading\">Reading</h2>\r\n"
                                "<p>Back to <a href=\"../intro.html#files-binary-data\">binary data</a>; "
                                "see <a href=\"code.html\">code</a> and the "
                                "<a href=\"appendix.html\">appendix</a>.</p>\r\n"
                                "<h2 id=\"writing\">Writing</h2>\r\n"
                                "<p><img src=\"../_images/figure.gif\" alt=\"figure\"> "
                                "<a href=\"missing-page.html\">an old page</a></p>\r\n" +
                                kFoot;
    files["guide/code.html"] = Head("Code samples", "../") +
                               "<h1>Code samples</h1>\r\n"
                               "<div class=\"highlight\"><pre>\r\n"
                               "#include &lt;stdio.h&gt;\r\n"
                               "#define PATH \"C:\\\\widgets\\\\data\"\r\n"
                               "  #ifdef DEBUG\r\n"
                               "printf(\"%s\\n\", PATH); /* a comment */\r\n"
                               "_HELP_TITLE(x) and _HREF(a,b) stay; so does \\_HELP_FILE\r\n"
                               "#\r\n"
                               "</pre></div>\r\n"
                               "<p>A trailing backslash \\\r\n"
                               "and <a href=\"files.html#writing\">writing</a>.</p>\r\n" +
                               kFoot;
    files["guide/appendix.html"] = Head("Appendix", "../") +
                                   "<h1>Appendix</h1>\r\n<p>Only linked, never listed.</p>\r\n" + kFoot;
    files["reference/api.html"] = Head("API reference", "../") +
                                  "<h1>API reference</h1>\r\n"
                                  "<dl><dt id=\"Widget\">Widget()</dt><dd>Makes a widget.</dd></dl>\r\n"
                                  "<p><a href=\"../index.html\">Home</a> "
                                  "<a href=\"../Intro.HTML\">intro in capitals</a></p>\r\n" +
                                  kFoot;
    files["genindex.html"] = Head("Index", "") +
                             "<h1>Index</h1>\r\n<ul><li><a href=\"intro.html#files-binary-data\">binary data</a></li>"
                             "<li><a href=\"reference/api.html#Widget\">Widget()</a></li></ul>\r\n" +
                             kFoot;
    files["_static/basic.css"] = "@import url(\"extra.css\");\r\n"
                                 "body { background: url(../_images/bg.png) repeat-x; }\r\n"
                                 "/* url(never.png) */\r\n";
    files["_static/extra.css"] = "h1 { color: #336; }\r\n";
    files["_static/pygments.css"] = ".highlight { background: #eee; }\r\n";
    files["_static/doctools.js"] = "var DOCUMENTATION_OPTIONS = {};\r\n";
    files["_images/diagram.png"] = "PNG-diagram";
    files["_images/bg.png"] = "PNG-bg";
    files["_images/figure.gif"] = "GIF89a-figure";
    files["_images/unused.png"] = "PNG-unused";
    return files;
}

inline bool Write(const wxString& folder)
{
    for (const auto& file : Files())
    {
        if (!WriteFileAt(folder + wxT("/") + wxString::FromUTF8(file.first), file.second))
            return false;
    }
    return true;
}
} // namespace generatedbook

// The text a reader sees: tags, comments, scripts and styles removed,
// character references decoded, every run of blanks one blank.
inline wxString VisibleText(const wxString& html)
{
    wxString text;
    const wxString lower = html.Lower();
    size_t i = 0;
    while (i < html.length())
    {
        if (html[i] == wxT('<'))
        {
            for (const wxChar* block : {wxT("script"), wxT("style")})
            {
                if (lower.compare(i + 1, wxStrlen(block), block) == 0)
                {
                    const size_t end = lower.find(wxString(wxT("</")) + block, i);
                    i = end == wxString::npos ? html.length() : end;
                    break;
                }
            }
            const size_t end = lower.compare(i, 4, wxT("<!--")) == 0 ? html.find(wxT("-->"), i) : html.find(wxT('>'), i);
            i = end == wxString::npos ? html.length() : end + 1;
            text << wxT(' ');
            continue;
        }
        text << html[i];
        i++;
    }
    text = heUnescapeSitemapValue(text);
    wxString collapsed;
    bool blank = false;
    for (wxUniChar c : text)
    {
        if (c == wxT(' ') || c == wxT('\t') || c == wxT('\r') || c == wxT('\n'))
            blank = true;
        else
        {
            if (blank && !collapsed.empty())
                collapsed << wxT(' ');
            blank = false;
            collapsed << c;
        }
    }
    return collapsed;
}

// The [FILES] entries of a project file's text.
inline std::vector<std::string> ListedFiles(const std::string& hhp)
{
    std::vector<std::string> listed;
    const size_t at = hhp.find("[FILES]\n");
    if (at == std::string::npos)
        return listed;
    std::istringstream lines(hhp.substr(at + 8));
    for (std::string line; std::getline(lines, line) && !line.empty();)
        listed.push_back(line);
    return listed;
}

// The "Compiled file" of a project file's text; help.chm when it names none.
inline std::string CompiledName(const std::string& hhp)
{
    const size_t at = hhp.find("\nCompiled file=");
    if (at == std::string::npos)
        return "help.chm";
    const size_t start = at + 15;
    return hhp.substr(start, hhp.find_first_of("\r\n", start) - start);
}

// Compiles the project file (help.hhp) of folder with chmcmd and unpacks the
// book it names into extracted with extract_chmLib; output gets what the
// programs said.
inline bool CompileAndExtract(const wxString& folder, const wxString& extracted, std::string& output,
                              const wxString& project = wxT("help.hhp"))
{
    std::string out, err;
    const bool compiled = qsRunProgram({"sh", "-c", "cd \"$1\" && exec chmcmd \"$2\"", "sh", folder.utf8_string(),
                                        project.utf8_string()},
                                       &out, &err) == 0;
    output = out + err;
    if (!compiled)
        return false;
    const std::string chm = CompiledName(qsReadBytes(folder + wxT("/") + project));
    const bool unpacked = qsRunProgram({"extract_chmLib", (folder + wxT("/")).utf8_string() + chm,
                                        extracted.utf8_string()},
                                       &out, &err) == 0;
    output += out + err;
    return unpacked;
}

// The local links of every HTML file below folder that lead to no file:
// "page -> link" lines.
inline std::set<wxString> BrokenLinks(const wxString& folder, const wxString& extensions = wxT("htm html"))
{
    std::set<wxString> broken;
    wxArrayString paths;
    wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    for (const wxString& path : paths)
    {
        wxString relative = path.Mid(folder.length() + 1);
        const wxString ext = wxFileName(relative).GetExt().Lower();
        if (ext.empty() || wxSplit(extensions, wxT(' ')).Index(ext) == wxNOT_FOUND)
            continue;
        const wxString text = wxString::From8BitData(qsReadBytes(path).c_str());
        std::vector<heLinkSpan> links;
        heFindHtmlLinks(text, links);
        for (const heLinkSpan& link : links)
        {
            wxString value = text.Mid(link.start, link.length);
            wxString target, rest, joined;
            if (!heSplitLocalLink(value, target, rest))
                continue;
            if (!heJoinRelativePath(heFolderOf(relative), target, joined) ||
                !wxFileName::FileExists(folder + wxT("/") + joined))
                broken.insert(relative + wxT(" -> ") + value);
        }
    }
    return broken;
}

#endif
