#ifndef QS_UI_COLOURTABLE_H
#define QS_UI_COLOURTABLE_H

// The named colours offered in colour pickers: the toolkit's 70 database
// colours in its order, with a truer light magenta and pink.

#include <wx/string.h>

struct ColourTableEntry
{
    const wxChar* name;
    int red;
    int green;
    int blue;
    int unused;
};

class ColourTable
{
public:
    static int GetCount();
    // The entry at 0 to GetCount() - 1; null outside.
    static const ColourTableEntry* GetColour(int index);

private:
    ColourTable() = delete;
};

#endif
