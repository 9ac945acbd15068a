// Single long values in a macro database (a macro body) and in a project
// index (the name attribute of an XML value element, another attribute of an
// XML element, an XML value, a binary value), for bench/largevalues_bench.sh:
//   bench_largevalues make <kind> <bytes> <file>   writes a file holding one
//                                                  value of that many bytes
//   bench_largevalues read <kind> <file>           reads it as the program does
//                                                  and prints
//                                                  "read <seconds> <read|refused>"
//   bench_largevalues memory                       prints the time to touch
//                                                  64 MB of fresh memory
// The kinds: macro-body, xml-name, xml-attribute, xml-value, binary-value.
// A 16 MB value is a 64 MB wide string in memory, made a few times over:
// where the system makes fresh memory slowly (the "memory" figure), that
// alone may take much of the second; GLIBC_TUNABLES=glibc.malloc.hugetlb=1
// then shows the reader's own time.
#include "framework/indexbytes.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "help/macrodb.h"

#include <wx/ffile.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using namespace indexbytes;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The index with one more element in its header.
std::string XmlWithHeaderElement(const std::string& element)
{
    std::string text = XmlHead();
    text.insert(text.find("</header>"), element);
    return text + XmlTail();
}

std::string Make(const std::string& kind, size_t bytes)
{
    if (kind == "macro-body")
        return MacroDatabase(std::string(bytes, 'm'));
    if (kind == "xml-name")
        return XmlWithHeaderElement("<string name=\"" + std::string(bytes, 'A') + "\">\"x\"</string>");
    if (kind == "xml-attribute")
        return XmlWithHeaderElement("<string name=\"description\" note=\"" + std::string(bytes, 'n') +
                                    "\">\"x\"</string>");
    if (kind == "xml-value")
        return XmlWithHeaderElement("<string name=\"description\">\"" + std::string(bytes, 'v') + "\"</string>");
    if (kind == "binary-value")
        return Str("guide-utf8") + LongRec("doc_count", 2) + StrRec("description", std::string(bytes, 'v')) +
               End() + Roots();
    return std::string();
}

// Whether the file was read whole.
bool Read(const std::string& kind, const wxString& path)
{
    if (kind == "macro-body")
    {
        heMacroDb db;
        db.LoadFile(path);
        return !db.GetLoadFailed() && db.GetMacroCount() == 1;
    }
    pmProjectManager manager;
    manager.SetAppTitle(wxT("Quillstack"));
    pmProject* project = manager.Open(path, false);
    if (!project)
        return false;
    project->SetModified(false);
    project->Close();
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_largevalues make <kind> <bytes> <file> | read <kind> <file> | memory\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    wxLogNull quiet;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "memory")
    {
        const double start = Now();
        std::wstring fresh(size_t(16) << 20, L'x');
        std::printf("memory %.3f%s\n", Now() - start, fresh.empty() ? "?" : "");
        return 0;
    }
    if (mode == "make" && argc == 5)
    {
        const std::string bytes = Make(argv[2], std::strtoull(argv[3], nullptr, 10));
        if (bytes.empty())
            return Usage();
        wxFFile file(wxString::FromUTF8(argv[4]), wxT("wb"));
        return file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close() ? 0 : 1;
    }
    if (mode == "read" && argc == 4)
    {
        const double start = Now();
        const bool whole = Read(argv[2], wxString::FromUTF8(argv[3]));
        std::printf("read %.3f %s\n", Now() - start, whole ? "read" : "refused");
        return 0;
    }
    return Usage();
}
