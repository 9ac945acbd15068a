// Reads arbitrary bytes as a keyword index (.hhk) in two encodings, writes
// what it read and reads that back.
#include "fuzzhelp.h"

#include "help/heindexfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzhelp::Manager();
    static const wxString folder = fuzzhelp::FreshFolder("hhk");
    const wxString path = folder + wxT("/book.hhk");
    fuzzhelp::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
    for (const wxChar* encoding : {wxT("UTF-8"), wxT("windows-1252")})
    {
        heIndexFile index;
        index.LoadFile(path, encoding);
        for (size_t i = 0; i < index.GetKeywordCount(); i++)
            index.FindKeyword(index.GetKeyword(i)->GetKeyword());
        const wxString again = folder + wxT("/again.hhk");
        if (index.SaveFile(again, wxT("UTF-8"), 0))
        {
            heIndexFile back;
            back.LoadFile(again, wxT("UTF-8"));
        }
    }
    return 0;
}
