// Reads arbitrary bytes as a macro database (macros.db) from a stream and
// from a file, then saves what was read with its macro header.
#include "fuzzhelp.h"

#include "framework/pmattributes.h"
#include "help/macrodb.h"

#include <wx/mstream.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzhelp::Manager();
    static const wxString folder = fuzzhelp::FreshFolder("macrodb");
    {
        heMacroDb db;
        wxMemoryInputStream mem(data, size);
        pmDataInputStream in(mem, wxConvUTF8);
        db.DoLoadFile(in);
        db.FindMacro(wxT("_HREF"));
    }
    const wxString path = folder + wxT("/macros.db");
    fuzzhelp::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
    heMacroDb db;
    if (db.LoadFile(path) && db.GetMacroCount() > 0)
    {
        const wxString again = folder + wxT("/again/macros.db");
        wxFileName::Mkdir(folder + wxT("/again"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        db.SaveFile(again, wxT("\\"));
        heMacroDb back;
        back.LoadFile(again);
    }
    return 0;
}
