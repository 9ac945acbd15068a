// Single values of 4, 8 and (just under) 16 MB in a macro database (a macro body) and in
// a project index (an XML element's name attribute, an XML value, a binary
// value) are read, and values of 100 MB (200 MB for the attribute) are
// refused. Every read and every refusal must take under a second, and the
// reads must grow linearly (16 MB within 3x of 8 MB). A 16 MB value is a
// 64 MB wide string in memory, made a few times over: where the system makes
// fresh memory slowly (the time to touch 64 MB of it is printed first), that
// alone may pass the second; GLIBC_TUNABLES=glibc.malloc.hugetlb=1 then shows
// the reader's own time.
// Run: build/bench/bench_largevalues [word of a kind's name]
#include "framework/indexbytes.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "help/macrodb.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
const double kSecondsLimit = 1.0;
const double kGrowthLimit = 3.0;

using namespace indexbytes;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string XmlWithAttribute(size_t bytes)
{
    std::string text = XmlHead();
    text.insert(text.find("</header>"), "<string name=\"" + std::string(bytes, 'A') + "\">\"x\"</string>");
    return text + XmlTail();
}

std::string XmlWithValue(size_t bytes)
{
    std::string text = XmlHead();
    text.insert(text.find("</header>"), "<string name=\"description\">\"" + std::string(bytes, 'v') + "\"</string>");
    return text + XmlTail();
}

std::string BinaryWithValue(size_t bytes)
{
    return Str("guide-utf8") + LongRec("doc_count", 2) + StrRec("description", std::string(bytes, 'v')) + End() +
           Roots();
}

// Best of three: whether the file was read, and how long it took.
double Time(const std::function<bool()>& read, bool& accepted)
{
    double best = -1;
    for (int round = 0; round < 3; round++)
    {
        const double start = Now();
        accepted = read();
        const double t = Now() - start;
        best = best < 0 ? t : std::min(best, t);
    }
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    // A word of a kind's name runs that kind alone.
    const std::string only = argc > 1 ? argv[1] : "";
    wxInitializer init;
    wxLogNull quiet;
    pmProjectManager manager;
    manager.SetAppTitle(wxT("Quillstack"));
    wxString folder = wxFileName::CreateTempFileName(wxT("qslarge"));
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder);
    const wxString path = folder + wxT("/file");

    struct Kind
    {
        const char* name;
        std::function<std::string(size_t)> make;
        std::function<bool()> read;
        size_t refused;
    };
    auto openIndex = [&]() {
        pmProject* project = manager.Open(path, false);
        if (!project)
            return false;
        project->SetModified(false);
        project->Close();
        return true;
    };
    const Kind kinds[] = {
        {"macro body", [](size_t n) { return MacroDatabase(std::string(n, 'm')); },
         [&]() {
             heMacroDb db;
             db.LoadFile(path);
             return db.GetMacroCount() == 1;
         },
         size_t(100) << 20},
        {"XML name attribute", XmlWithAttribute, openIndex, size_t(200) << 20},
        {"XML value", XmlWithValue, openIndex, size_t(100) << 20},
        {"binary value", BinaryWithValue, openIndex, size_t(100) << 20},
    };
    {
        const double start = Now();
        std::wstring fresh(size_t(16) << 20, L'x');
        std::printf("touching 64 MB of fresh memory: %.3f s%s\n", Now() - start, fresh.empty() ? "" : "");
    }
    int status = 0;
    for (const Kind& kind : kinds)
    {
        if (std::string(kind.name).find(only) == std::string::npos)
            continue;
        double times[3];
        const size_t sizes[3] = {size_t(4) << 20, size_t(8) << 20, (size_t(16) << 20) - 64};
        for (int i = 0; i < 3; i++)
        {
            const std::string bytes = kind.make(sizes[i]);
            wxFFile(path, wxT("wb")).Write(bytes.data(), bytes.size());
            bool accepted = false;
            times[i] = Time(kind.read, accepted);
            std::printf("%-18s %3zu MB: %s in %.3f s\n", kind.name, sizes[i] >> 20, accepted ? "read" : "NOT READ",
                        times[i]);
            if (!accepted || times[i] > kSecondsLimit)
                status = 1;
        }
        const double growth = times[2] / std::max(times[1], 1e-3);
        std::printf("%-18s 8 -> 16 MB: %.2fx %s\n", kind.name, growth, growth <= kGrowthLimit ? "(linear)" : "(TOO SLOW)");
        if (growth > kGrowthLimit)
            status = 1;
        const std::string bytes = kind.make(kind.refused);
        wxFFile(path, wxT("wb")).Write(bytes.data(), bytes.size());
        bool accepted = true;
        const double t = Time(kind.read, accepted);
        std::printf("%-18s %3zu MB: %s in %.3f s\n", kind.name, kind.refused >> 20, accepted ? "NOT REFUSED" : "refused",
                    t);
        if (accepted || t > kSecondsLimit)
            status = 1;
    }
    std::printf("verdict: %s\n", status == 0 ? "PASS" : "FAIL");
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return status;
}
