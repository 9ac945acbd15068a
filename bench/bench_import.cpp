// Import of an MS HTML Help project shaped like a generator's reference book,
// for bench/import_bench.sh:
//   bench_import make <book folder>       writes the book
//   bench_import import <book.hhp> <project folder>
//                                         imports it into a new project and
//                                         prints "import <seconds>"
// The book: 120 pages of about 40 KB (UTF-8, a stylesheet, scripts, pictures
// only scripts use), 1,400 contents entries of which 1,250 lead to anchors,
// 2,400 keywords, every page listed in [FILES].

#include "framework/pmdoctemplate.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "workspace/pmurl.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
const int kPages = 120;
const int kAnchoredEntries = 1250;
const int kPlainEntries = 1400 - kAnchoredEntries - kPages; // entries that name a page again
const int kKeywords = 2400;
const size_t kPageBytes = 40 * 1024;

std::string PageName(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "struct_%03d.html", n);
    return name;
}

// Anchor k of page n; anchored entries are spread over the pages.
std::string Anchor(int k)
{
    return "a" + std::to_string(100000 + k * 7919 % 900000);
}

int PageOfAnchor(int k) { return k % kPages; }

bool WriteFile(const std::string& path, const std::string& bytes)
{
    wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string Page(int n)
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
    int member = 0;
    for (int k = 0; text.size() < kPageBytes; k++)
    {
        // The anchors the contents and the index lead to, then more members.
        std::string id;
        while (member < kAnchoredEntries + kKeywords && PageOfAnchor(member) != n)
            member++;
        if (member < kAnchoredEntries + kKeywords)
            id = Anchor(member++);
        else
            id = "m" + std::to_string(k);
        const int other = (n * 31 + k * 17) % kPages;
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
                "<a class=\"el\" href=\"" + PageName((other + 1) % kPages) + "\">errors</a>.</p>\n"
                "<dl class=\"section return\"><dt>Returns</dt><dd>0 or an error code &#8211; never &lt; 0.</dd></dl>\n"
                "</div></div>\n";
    }
    text += "</div>\n<hr class=\"footer\"/><address class=\"footer\"><small>Generated</small></address>\n"
            "</body>\n</html>\n";
    return text;
}

std::string Entry(const std::string& name, const std::string& local)
{
    return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + local + "\"><param name=\"ImageNumber\" value=\"11\"></OBJECT>\n";
}

int Make(const std::string& folder)
{
    std::string hhp = "[OPTIONS]\nCompatibility=1.1\nFull-text search=Yes\nContents file=index.hhc\n"
                      "Default Window=main\nDefault topic=struct_000.html\nIndex file=index.hhk\n"
                      "Language=0x409 English (United States)\nBinary TOC=YES\nCreate CHI file=YES\n"
                      "Title=libwidget\nCompiled file=libwidget.chm\n\n"
                      "[WINDOWS]\nmain=\"libwidget\",\"index.hhc\",\"index.hhk\",\"struct_000.html\","
                      "\"struct_000.html\",,,,,0x23520,,0x10387e,,,,,,,,0\n\n[FILES]\n";
    for (int n = 0; n < kPages; n++)
        hhp += PageName(n) + "\n";
    hhp += "tabs.css\ndoxygen.css\njquery.js\ndynsections.js\nlogo.png\nopen.png\nclosed.png\n";

    // Each page with its anchors nested below it; some pages named again
    // in a group of their own.
    std::string hhc = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD></HEAD><BODY>\n"
                      "<OBJECT type=\"text/site properties\"><param name=\"FrameName\" value=\"right\"></OBJECT>\n"
                      "<UL>\n";
    for (int n = 0; n < kPages; n++)
    {
        hhc += Entry("struct " + std::to_string(n), PageName(n)) + "<UL>\n";
        for (int k = n; k < kAnchoredEntries; k += kPages)
            hhc += Entry("widget_call " + std::to_string(k), PageName(PageOfAnchor(k)) + "#" + Anchor(k));
        hhc += "</UL>\n";
    }
    hhc += Entry("Files", PageName(0)) + "<UL>\n";
    for (int n = 1; n <= kPlainEntries; n++)
        hhc += Entry("file " + std::to_string(n), PageName(n * 3 % kPages));
    hhc += "</UL>\n</UL>\n</BODY></HTML>\n";

    std::string hhk = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD></HEAD><BODY>\n<UL>\n";
    for (int k = 0; k < kKeywords; k++)
    {
        const int member = kAnchoredEntries + k;
        hhk += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"widget_key_" + std::to_string(k) +
               "\"><param name=\"Local\" value=\"" + PageName(PageOfAnchor(member)) + "#" + Anchor(member) +
               "\"></OBJECT>\n";
    }
    hhk += "</UL>\n</BODY></HTML>\n";

    bool ok = WriteFile(folder + "/index.hhp", hhp) && WriteFile(folder + "/index.hhc", hhc) &&
              WriteFile(folder + "/index.hhk", hhk);
    for (int n = 0; n < kPages && ok; n++)
        ok = WriteFile(folder + "/" + PageName(n), Page(n));
    ok = ok && WriteFile(folder + "/tabs.css", ".tabs { background-image: url('tab_b.png'); }\n") &&
         WriteFile(folder + "/doxygen.css", "body { font: 400 14px/22px Roboto,sans-serif; }\n"
                                            ".memtitle { background-image: url('nav_f.png'); }\n") &&
         WriteFile(folder + "/jquery.js", std::string(80 * 1024, ';')) &&
         WriteFile(folder + "/dynsections.js", "function toggle() { $('img').attr('src','open.png'); }\n") &&
         WriteFile(folder + "/logo.png", "PNG-logo") && WriteFile(folder + "/open.png", "PNG-open") &&
         WriteFile(folder + "/closed.png", "PNG-closed") && WriteFile(folder + "/tab_b.png", "PNG-tab") &&
         WriteFile(folder + "/nav_f.png", "PNG-nav");
    return ok ? 0 : 1;
}

int Import(const wxString& hhp, const wxString& folder)
{
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return 1;
    heProjectManager manager;
    manager.SetAppTitle(wxT("Quillstack"));
    manager.SetProjectExtension(wxT("qsx"));
    manager.SetIOMethod(1);
    manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr, wxT("HTML document"),
                                               wxT("text-editor-document"), wxT("htd"), true));
    manager.AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmURLDocument), nullptr, wxT("URL document"),
                                               wxT("url-document"), wxT("qsu"), true));
    heProject* project = wxDynamicCast(manager.New(folder + wxT("/project.qsx"), false), heProject);
    if (!project)
        return 1;
    const auto start = std::chrono::steady_clock::now();
    const bool imported = project->ImportFromHHP(hhp);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("import %.3f\n", seconds);
    return imported ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (init.IsOk() && argc == 3 && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2]);
    if (init.IsOk() && argc == 4 && std::strcmp(argv[1], "import") == 0)
        return Import(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]));
    std::fprintf(stderr, "usage: bench_import make <book folder> | import <book.hhp> <project folder>\n");
    return 2;
}
