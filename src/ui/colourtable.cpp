/*
 * Serves a constant table of named colours by position. GetCount gives the range and GetColour
 * hands out pointers into the table itself, so a picker can walk from 0 up to the count without
 * copying or freeing anything.
 */
#include "ui/colourtable.h"

namespace
{

// Each row is a name, its red, green and blue parts from 0 to 255, and a last field that is 0
// throughout. The rows are not in strict alphabetical order (LIME GREEN stands before LIGHT
// MAGENTA), so a search by name has to be linear. Nor does a colour lead back to one name: LIGHT
// MAGENTA and MAGENTA are both 255, 0, 255. Moving a row changes the index under which callers
// find it.
const ColourTableEntry kColours[] = {
    {wxT("AQUAMARINE"), 112, 219, 147, 0},
    {wxT("BLACK"), 0, 0, 0, 0},
    {wxT("BLUE"), 0, 0, 255, 0},
    {wxT("BLUE VIOLET"), 159, 95, 159, 0},
    {wxT("BROWN"), 165, 42, 42, 0},
    {wxT("CADET BLUE"), 95, 159, 159, 0},
    {wxT("CORAL"), 255, 127, 0, 0},
    {wxT("CORNFLOWER BLUE"), 66, 66, 111, 0},
    {wxT("CYAN"), 0, 255, 255, 0},
    {wxT("DARK GREY"), 47, 47, 47, 0},
    {wxT("DARK GREEN"), 47, 79, 47, 0},
    {wxT("DARK OLIVE GREEN"), 79, 79, 47, 0},
    {wxT("DARK ORCHID"), 153, 50, 204, 0},
    {wxT("DARK SLATE BLUE"), 107, 35, 142, 0},
    {wxT("DARK SLATE GREY"), 47, 79, 79, 0},
    {wxT("DARK TURQUOISE"), 112, 147, 219, 0},
    {wxT("DIM GREY"), 84, 84, 84, 0},
    {wxT("FIREBRICK"), 142, 35, 35, 0},
    {wxT("FOREST GREEN"), 35, 142, 35, 0},
    {wxT("GOLD"), 204, 127, 50, 0},
    {wxT("GOLDENROD"), 219, 219, 112, 0},
    {wxT("GREY"), 128, 128, 128, 0},
    {wxT("GREEN"), 0, 255, 0, 0},
    {wxT("GREEN YELLOW"), 147, 219, 112, 0},
    {wxT("INDIAN RED"), 79, 47, 47, 0},
    {wxT("KHAKI"), 159, 159, 95, 0},
    {wxT("LIGHT BLUE"), 191, 216, 216, 0},
    {wxT("LIGHT GREY"), 192, 192, 192, 0},
    {wxT("LIGHT STEEL BLUE"), 143, 143, 188, 0},
    {wxT("LIME GREEN"), 50, 204, 50, 0},
    {wxT("LIGHT MAGENTA"), 255, 0, 255, 0},
    {wxT("MAGENTA"), 255, 0, 255, 0},
    {wxT("MAROON"), 142, 35, 107, 0},
    {wxT("MEDIUM AQUAMARINE"), 50, 204, 153, 0},
    {wxT("MEDIUM GREY"), 100, 100, 100, 0},
    {wxT("MEDIUM BLUE"), 50, 50, 204, 0},
    {wxT("MEDIUM FOREST GREEN"), 107, 142, 35, 0},
    {wxT("MEDIUM GOLDENROD"), 234, 234, 173, 0},
    {wxT("MEDIUM ORCHID"), 147, 112, 219, 0},
    {wxT("MEDIUM SEA GREEN"), 66, 111, 66, 0},
    {wxT("MEDIUM SLATE BLUE"), 127, 0, 255, 0},
    {wxT("MEDIUM SPRING GREEN"), 127, 255, 0, 0},
    {wxT("MEDIUM TURQUOISE"), 112, 219, 219, 0},
    {wxT("MEDIUM VIOLET RED"), 219, 112, 147, 0},
    {wxT("MIDNIGHT BLUE"), 47, 47, 79, 0},
    {wxT("NAVY"), 35, 35, 142, 0},
    {wxT("ORANGE"), 204, 50, 50, 0},
    {wxT("ORANGE RED"), 255, 0, 127, 0},
    {wxT("ORCHID"), 219, 112, 219, 0},
    {wxT("PALE GREEN"), 143, 188, 143, 0},
    {wxT("PINK"), 188, 143, 234, 0},
    {wxT("PLUM"), 234, 173, 234, 0},
    {wxT("PURPLE"), 176, 0, 255, 0},
    {wxT("RED"), 255, 0, 0, 0},
    {wxT("SALMON"), 111, 66, 66, 0},
    {wxT("SEA GREEN"), 35, 142, 107, 0},
    {wxT("SIENNA"), 142, 107, 35, 0},
    {wxT("SKY BLUE"), 50, 153, 204, 0},
    {wxT("SLATE BLUE"), 0, 127, 255, 0},
    {wxT("SPRING GREEN"), 0, 255, 127, 0},
    {wxT("STEEL BLUE"), 35, 107, 142, 0},
    {wxT("TAN"), 219, 147, 112, 0},
    {wxT("THISTLE"), 216, 191, 216, 0},
    {wxT("TURQUOISE"), 173, 234, 234, 0},
    {wxT("VIOLET"), 79, 47, 79, 0},
    {wxT("VIOLET RED"), 204, 50, 153, 0},
    {wxT("WHEAT"), 216, 216, 191, 0},
    {wxT("WHITE"), 255, 255, 255, 0},
    {wxT("YELLOW"), 255, 255, 0, 0},
    {wxT("YELLOW GREEN"), 153, 204, 50, 0},
};

// Taken from the array, so an added or removed row changes the count and the range check in
// GetColour with it.
constexpr int kCount = sizeof(kColours) / sizeof(kColours[0]);

}  // namespace

int ColourTable::GetCount()
{
    return kCount;
}

const ColourTableEntry* ColourTable::GetColour(int index)
{
    // The lower bound matters because the index is signed: -1 gives null, as does kCount, while
    // kCount - 1 gives the last row. The entry has static storage and stays valid for the whole
    // run.
    return index >= 0 && index < kCount ? &kColours[index] : nullptr;
}
