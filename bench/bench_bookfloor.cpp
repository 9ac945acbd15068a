// The part of a batch rebuild with the book that no rebuild of one page after
// another can skip, for bench/helpbook_bench.sh: the page outputs a rebuild
// made, written again through the safe output writer (a temporary beside each
// target, renamed over it), and compressed into a zip at the default level,
// as the book is. The preprocessor's own share is measured by the
// script on the same bytes as one file.
//   bench_bookfloor <project folder after a rebuild> <scratch folder>
// Prints "write <seconds> zip <seconds>", each the best of five runs.

#include "framework/pmsafesave.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Output
{
    wxString name;
    std::string bytes;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool ReadOutputs(const wxString& folder, std::vector<Output>& outputs)
{
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, wxT("*.htm"), wxDIR_FILES);
    names.Sort();
    for (const wxString& path : names)
    {
        wxFFile file(path, wxT("rb"));
        Output output;
        output.name = wxFileName(path).GetFullName();
        output.bytes.resize(size_t(file.Length()));
        if (!file.IsOpened() || file.Read(&output.bytes[0], output.bytes.size()) != output.bytes.size())
            return false;
        outputs.push_back(std::move(output));
    }
    return !outputs.empty();
}

double WriteAll(const std::vector<Output>& outputs, const wxString& scratch)
{
    const auto start = std::chrono::steady_clock::now();
    for (const Output& output : outputs)
        if (pmWriteGeneratedFile(scratch + wxT("/") + output.name, output.bytes.data(), output.bytes.size()) !=
            pmWRITE_DONE)
            return -1;
    return Seconds(start);
}

// The archive is made in memory: only the compression and the zip format are
// timed, not the writing of the archive.
double ZipAll(const std::vector<Output>& outputs)
{
    const auto start = std::chrono::steady_clock::now();
    wxMemoryOutputStream memory;
    wxZipOutputStream zip(memory, -1, wxConvUTF8);
    for (const Output& output : outputs)
        if (!zip.PutNextEntry(output.name) || !zip.WriteAll(output.bytes.data(), output.bytes.size()))
            return -1;
    return zip.Close() ? Seconds(start) : -1;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    if (!init.IsOk() || argc != 3)
    {
        std::fprintf(stderr, "usage: bench_bookfloor <project folder after a rebuild> <scratch folder>\n");
        return 2;
    }
    std::vector<Output> outputs;
    if (!ReadOutputs(wxString::FromUTF8(argv[1]), outputs))
    {
        std::fprintf(stderr, "no page outputs in %s (rebuild the project first)\n", argv[1]);
        return 1;
    }
    const wxString scratch = wxString::FromUTF8(argv[2]);
    double write = 1e9, zip = 1e9;
    for (int run = 0; run < 5; ++run)
    {
        const double w = WriteAll(outputs, scratch);
        const double z = ZipAll(outputs);
        if (w < 0 || z < 0)
        {
            std::fprintf(stderr, "could not write into %s\n", argv[2]);
            return 1;
        }
        write = std::min(write, w);
        zip = std::min(zip, z);
    }
    std::printf("write %.3f zip %.3f\n", write, zip);
    return 0;
}
