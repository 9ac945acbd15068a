/*
 * Gets the system version through Gestalt and keeps it in static members, while the architecture
 * and font file queries give fixed answers.
 */
#include "ui/osutils.h"

#include "ui/gestalt.h"

int OSUtilities::sm_majorVersion = -1;
int OSUtilities::sm_minorVersion = 0;
int OSUtilities::sm_osId = 0;

int OSUtilities::GetOsVersion(int* major, int* minor)
{
    // Only -1 means not asked yet; a failed query stores 0 and is not repeated.
    if (sm_majorVersion == -1)
    {
        SInt32 value = 0;
        sm_majorVersion = Gestalt(gestaltSystemVersionMajor, &value) == noErr ? value : 0;
        sm_minorVersion = Gestalt(gestaltSystemVersionMinor, &value) == noErr ? value : 0;
        sm_osId = 2;
    }
    if (major)
        *major = sm_majorVersion;
    if (minor)
        *minor = sm_minorVersion;
    return sm_osId;
}

wxString OSUtilities::GetArchitecture()
{
    return wxT("Intel 64-bit");
}

bool wxFontFileEnumerator::IsEnabled()
{
    return false;
}

bool wxFontFileEnumerator::GetFontFiles(const wxString&, wxArrayString&, wxArrayInt&)
{
    return false;
}
