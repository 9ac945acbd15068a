// Reads the catalog file from arbitrary bytes. Whatever loads must be a
// consistent catalog: it saves, and the saved bytes load back to the same
// catalog. Seeds: build/Resources/tags.db and the files the tests write.
#include "pages/tagdb.h"

#include "framework/pmattributes.h"
#include "utils/bytestream.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    wxLogNull quiet;

    heTagDb db;
    {
        wxMemoryInputStream in(data, size);
        pmDataInputStream stream(in, wxConvUTF8);
        db.DoLoadFile(stream);
    }
    if (db.GetGroups().GetCount() != db.GetGroupDescriptions().GetCount())
        std::abort();

    // Exercise what the windows do with a loaded catalog.
    for (const heTagDef* def : db.GetTags())
    {
        def->GetTagStart();
        def->GetTagEnd();
        def->GetIconName();
        def->GetToolTipHelp(60);
        db.FindTag(def->GetName());
    }

    qsByteOutputStream out;
    {
        wxDataOutputStream writer(out, wxConvUTF8);
        if (!db.DoSaveFile(writer))
            std::abort();
    }
    heTagDb again;
    {
        wxMemoryInputStream in(out.GetBytes().data(), out.GetBytes().size());
        pmDataInputStream stream(in, wxConvUTF8);
        if (!again.DoLoadFile(stream))
            std::abort();
    }
    // Loading already dropped what saving could not give back (nameless
    // elements, repeated groups and attributes).
    if (!(again == db))
        std::abort();
    return 0;
}
