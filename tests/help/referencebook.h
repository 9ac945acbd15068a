#ifndef QS_TESTS_HELP_REFERENCEBOOK_H
#define QS_TESTS_HELP_REFERENCEBOOK_H

// An MS HTML Help project shaped like a generator's reference book, of any
// size: pages of about pageBytes (UTF-8, a stylesheet, scripts, pictures only
// scripts use, diagrams beside the project file), each listed in the contents
// with the anchors of its members nested below it, more entries that name a
// page again, a keyword index of anchors with sub-keywords, every page listed
// in [FILES]. Used by the import benchmark and the tests of big imports.

#include <wx/filename.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace referencebook
{
struct Shape
{
    int pages = 120;
    int anchoredEntries = 1250;
    int plainEntries = 30; // entries that name a page again
    int keywords = 2400;
    size_t pageBytes = 40 * 1024;
    // Keywords lead to the anchors the contents entries lead to, as in a
    // generator's index of members, rather than to anchors of their own.
    bool keywordsShareAnchors = false;
    // Every subKeywordsEvery-th keyword lists subKeywords entries below it
    // (a member of several classes); 0: none.
    int subKeywordsEvery = 0;
    int subKeywords = 3;
    // Pictures beside the project file (class diagrams), each shown by a page.
    int pictures = 0;

    int ContentsEntries() const { return pages + anchoredEntries + 1 + plainEntries; }
    int IndexEntries() const
    {
        return keywords + (subKeywordsEvery > 0 ? (keywords + subKeywordsEvery - 1) / subKeywordsEvery * subKeywords : 0);
    }
};

inline std::string PageName(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "struct_%04d.html", n);
    return name;
}

// Anchor k; anchored entries are spread over the pages.
inline std::string Anchor(int k)
{
    return "a" + std::to_string(1000000 + k * 7919 % 9000000);
}

inline int PageOfAnchor(const Shape& shape, int k) { return k % shape.pages; }

// The anchor keyword k leads to.
inline int MemberOfKeyword(const Shape& shape, int k)
{
    return shape.keywordsShareAnchors && shape.anchoredEntries > 0 ? k % shape.anchoredEntries
                                                                   : shape.anchoredEntries + k;
}

inline std::string PictureName(int n)
{
    char name[48];
    std::snprintf(name, sizeof name, "struct_%04d__inherit__graph.png", n);
    return name;
}

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
    wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

inline std::string Page(const Shape& shape, int n)
{
    std::string text =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/xhtml;charset=UTF-8\"/>\n"
        "<title>libwidget: struct " + std::to_string(n) + " Reference</title>\n"
        "<link href=\"tabs.css\" rel=\"stylesheet\" type=\"text/css\"/>\n"
        "<script type=\"text/javascript\" src=\"jquery.js\"></script>\n"
        "<script type=\"text/javascript\" src=\"dynsections.js\"></script>\n"
        "<link href=\"doxygen.css\" rel=\"stylesheet\" type=\"text/css\"/>\n"
        "</head>\n<body>\n<div id=\"top\"><img alt=\"Logo\" src=\"logo.png\"/></div>\n"
        "<div class=\"header\"><div class=\"headertitle\"><div class=\"title\">struct " + std::to_string(n) +
        " Reference</div></div></div>\n<div class=\"contents\">\n";
    if (n < shape.pictures)
        text += "<div class=\"dyncontent\"><img src=\"" + PictureName(n) + "\" alt=\"Inheritance graph\"/></div>\n";
    // The anchors the contents and the index lead to, then more members.
    int member = n;
    const int members = shape.anchoredEntries + (shape.keywordsShareAnchors ? 0 : shape.keywords);
    for (int k = 0; text.size() < shape.pageBytes || member < members; k++)
    {
        std::string id;
        if (member < members)
        {
            id = Anchor(member);
            member += shape.pages;
        }
        else
            id = "m" + std::to_string(k);
        const int other = (n * 31 + k * 17) % shape.pages;
        text += "<a id=\"" + id + "\" name=\"" + id + "\"></a>\n"
                "<h2 class=\"memtitle\"><span class=\"permalink\"><a href=\"#" + id + "\">&#9670;&nbsp;</a></span>"
                "widget_call_" + std::to_string(k) + "()</h2>\n"
                "<div class=\"memitem\"><div class=\"memproto\"><table class=\"memname\"><tr>"
                "<td class=\"memname\">int widget_call_" + std::to_string(k) + "</td><td>(</td>"
                "<td class=\"paramtype\"><a class=\"el\" href=\"" + PageName(other) + "\">struct_t</a> *&#160;</td>"
                "<td class=\"paramname\"><em>self</em></td><td>)</td></tr></table></div>\n"
                "<div class=\"memdoc\"><p>Calls the widget with the settings of <a class=\"el\" href=\"" +
                PageName(other) + "#" + Anchor(other) + "\">the other structure</a> and returns "
                "zero on success; on failure the error code tells what went wrong, see "
                "<a class=\"el\" href=\"" + PageName((other + 1) % shape.pages) + "\">errors</a>.</p>\n"
                "<dl class=\"section return\"><dt>Returns</dt><dd>0 or an error code &#8211; never &lt; 0.</dd></dl>\n"
                "</div></div>\n";
    }
    text += "</div>\n<hr class=\"footer\"/><address class=\"footer\"><small>Generated</small></address>\n"
            "</body>\n</html>\n";
    return text;
}

inline std::string Entry(const std::string& name, const std::string& local)
{
    return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + local + "\"><param name=\"ImageNumber\" value=\"11\"></OBJECT>\n";
}

// Writes the book as folder/index.hhp and its files; false when a file
// could not be written.
inline bool Make(const std::string& folder, const Shape& shape)
{
    std::string hhp = "[OPTIONS]\nCompatibility=1.1\nFull-text search=Yes\nContents file=index.hhc\n"
                      "Default Window=main\nDefault topic=" + PageName(0) + "\nIndex file=index.hhk\n"
                      "Language=0x409 English (United States)\nBinary TOC=YES\nCreate CHI file=YES\n"
                      "Title=libwidget\nCompiled file=libwidget.chm\n\n"
                      "[WINDOWS]\nmain=\"libwidget\",\"index.hhc\",\"index.hhk\",\"" + PageName(0) + "\",\"" +
                      PageName(0) + "\",,,,,0x23520,,0x10387e,,,,,,,,0\n\n[FILES]\n";
    for (int n = 0; n < shape.pages; n++)
        hhp += PageName(n) + "\n";
    hhp += "tabs.css\ndoxygen.css\njquery.js\ndynsections.js\nlogo.png\nopen.png\nclosed.png\n";

    // Each page with its anchors nested below it; some pages named again
    // in a group of their own.
    std::string hhc = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD></HEAD><BODY>\n"
                      "<OBJECT type=\"text/site properties\"><param name=\"FrameName\" value=\"right\"></OBJECT>\n"
                      "<UL>\n";
    for (int n = 0; n < shape.pages; n++)
    {
        hhc += Entry("struct " + std::to_string(n), PageName(n)) + "<UL>\n";
        for (int k = n; k < shape.anchoredEntries; k += shape.pages)
            hhc += Entry("widget_call " + std::to_string(k), PageName(PageOfAnchor(shape, k)) + "#" + Anchor(k));
        hhc += "</UL>\n";
    }
    hhc += Entry("Files", PageName(0)) + "<UL>\n";
    for (int n = 1; n <= shape.plainEntries; n++)
        hhc += Entry("file " + std::to_string(n), PageName(n * 3 % shape.pages));
    hhc += "</UL>\n</UL>\n</BODY></HTML>\n";

    std::string hhk = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD></HEAD><BODY>\n<UL>\n";
    for (int k = 0; k < shape.keywords; k++)
    {
        const int member = MemberOfKeyword(shape, k);
        hhk += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"widget_key_" + std::to_string(k) +
               "\"><param name=\"Local\" value=\"" + PageName(PageOfAnchor(shape, member)) + "#" + Anchor(member) +
               "\"></OBJECT>\n";
        if (shape.subKeywordsEvery <= 0 || k % shape.subKeywordsEvery != 0)
            continue;
        hhk += "<UL>\n";
        for (int s = 1; s <= shape.subKeywords; s++)
        {
            const int other = MemberOfKeyword(shape, k + s * 7);
            hhk += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"struct " +
                   std::to_string(PageOfAnchor(shape, other)) + "\"><param name=\"Local\" value=\"" +
                   PageName(PageOfAnchor(shape, other)) + "#" + Anchor(other) + "\"></OBJECT>\n";
        }
        hhk += "</UL>\n";
    }
    hhk += "</UL>\n</BODY></HTML>\n";

    bool ok = WriteFile(folder + "/index.hhp", hhp) && WriteFile(folder + "/index.hhc", hhc) &&
              WriteFile(folder + "/index.hhk", hhk);
    for (int n = 0; n < shape.pages && ok; n++)
        ok = WriteFile(folder + "/" + PageName(n), Page(shape, n));
    for (int n = 0; n < shape.pictures && ok; n++)
        ok = WriteFile(folder + "/" + PictureName(n), "\x89PNG\r\n\x1a\n" + std::string(4096, char('a' + n % 26)));
    return ok && WriteFile(folder + "/tabs.css", ".tabs { background-image: url('tab_b.png'); }\n") &&
           WriteFile(folder + "/doxygen.css", "body { font: 400 14px/22px Roboto,sans-serif; }\n"
                                              ".memtitle { background-image: url('nav_f.png'); }\n") &&
           WriteFile(folder + "/jquery.js", std::string(80 * 1024, ';')) &&
           WriteFile(folder + "/dynsections.js", "function toggle() { $('img').attr('src','open.png'); }\n") &&
           WriteFile(folder + "/logo.png", "PNG-logo") && WriteFile(folder + "/open.png", "PNG-open") &&
           WriteFile(folder + "/closed.png", "PNG-closed") && WriteFile(folder + "/tab_b.png", "PNG-tab") &&
           WriteFile(folder + "/nav_f.png", "PNG-nav");
}
} // namespace referencebook

#endif
