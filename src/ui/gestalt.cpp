/*
 * Answers two version selectors through wxGetOsVersion; a null response or another selector
 * returns gestaltUndefSelectorErr and writes nothing.
 */
#include "ui/gestalt.h"

#include <wx/utils.h>

OSErr Gestalt(OSType selector, SInt32* response)
{
    if (!response)
        return gestaltUndefSelectorErr;
    int major = 0, minor = 0;
    wxGetOsVersion(&major, &minor);
    switch (selector)
    {
        case gestaltSystemVersionMajor:
            *response = major;
            return noErr;
        case gestaltSystemVersionMinor:
            *response = minor;
            return noErr;
        default:
            return gestaltUndefSelectorErr;
    }
}
