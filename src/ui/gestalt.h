#ifndef QS_UI_GESTALT_H
#define QS_UI_GESTALT_H

// The part of the macOS system-information call that the operating-system
// queries ask for, answered from this system: "sys1" and "sys2" give the
// major and minor version of the running system.

#include <cstdint>

typedef uint32_t OSType;
typedef int32_t SInt32;
typedef int16_t OSErr;

enum : OSErr
{
    noErr = 0,
    gestaltUndefSelectorErr = -5551
};

enum : OSType
{
    gestaltSystemVersionMajor = 0x73797331,  // 'sys1'
    gestaltSystemVersionMinor = 0x73797332   // 'sys2'
};

OSErr Gestalt(OSType selector, SInt32* response);

#endif
