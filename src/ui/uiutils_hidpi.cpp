/*
 * Works out the scale factor for drawing and artwork from class-wide settings and from what
 * wxWidgets reports for windows and displays. GetContentScaleFactor and GetBitmapScale both ask
 * ForcedFactor first and look at a window only when it gives 0, so the scaling switch and the
 * retina mode override the real screen. The settings are plain statics read afresh by each query,
 * so a change takes effect at the next call.
 */
#include "ui/uiutils_hidpi.h"

#include "ui/uiutils_display.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/display.h>
#include <wx/math.h>
#include <wx/window.h>

bool HiDPIUtilities::sm_useScaling = true;
double HiDPIUtilities::sm_scaleEmulation = 1.0;
int HiDPIUtilities::sm_retinaBitmapMode = 0;
int HiDPIUtilities::sm_bitmapScaleMode = 1;
int HiDPIUtilities::sm_bitmapScaleThreshold = 25;
bool HiDPIUtilities::sm_bitmapChooseSmaller = false;
int HiDPIUtilities::sm_standardDPI = 96;
bool HiDPIUtilities::sm_hiDPIModeWindows = false;
bool HiDPIUtilities::sm_hqArtwork = false;

namespace
{

// The factor before emulation, or 0 when the retina mode or the scaling
// switch decides it alone.
double ForcedFactor()
{
    // The switch is tested first: with scaling off the factor is 1 even when the retina mode is 2.
    if (!HiDPIUtilities::sm_useScaling || HiDPIUtilities::sm_retinaBitmapMode == 1)
        return 1.0;
    if (HiDPIUtilities::sm_retinaBitmapMode == 2)
        return 2.0;
    // 0 is free to mean "not forced" because the forced factors are 1 and 2; callers test for it
    // before using the result.
    return 0;
}

}  // namespace

void HiDPIUtilities::SetWindowsHiDPIMode(bool mode)
{
    sm_hiDPIModeWindows = mode;
}

void HiDPIUtilities::SetHQArtwork(bool hq)
{
    sm_hqArtwork = hq;
}

bool HiDPIUtilities::UsingScaling()
{
    return sm_useScaling;
}

int HiDPIUtilities::GetRetinaBitmapMode()
{
    return sm_retinaBitmapMode;
}

double HiDPIUtilities::GetScaleEmulation()
{
    return sm_scaleEmulation;
}

int HiDPIUtilities::GetBitmapScaleMode()
{
    return sm_bitmapScaleMode;
}

int HiDPIUtilities::GetBitmapScaleThreshold()
{
    return sm_bitmapScaleThreshold;
}

bool HiDPIUtilities::GetBitmapChooseSmaller()
{
    return sm_bitmapChooseSmaller;
}

bool HiDPIUtilities::Emulating()
{
    return sm_scaleEmulation != 1.0;
}

double HiDPIUtilities::OSXGetContentScaleFactor()
{
    // Without this check, display 0 would be asked for when no display exists.
    if (wxDisplay::GetCount() == 0)
        return 1.0;
    return wxDisplay(0u).GetScaleFactor();
}

double HiDPIUtilities::GetContentScaleFactor(const wxWindow* window)
{
    const double forced = ForcedFactor();
    if (forced != 0)
        return forced;
    if (window)
        return window->GetContentScaleFactor() * sm_scaleEmulation;
    if (wxTheApp && wxTheApp->GetTopWindow())
        return wxTheApp->GetTopWindow()->GetContentScaleFactor() * sm_scaleEmulation;
    return OSXGetContentScaleFactor();
}

double HiDPIUtilities::GetBitmapScale(const wxWindow* window)
{
    const double forced = ForcedFactor();
    if (forced != 0)
        return forced;
    if (window)
        return window->GetContentScaleFactor();
    if (wxTheApp && wxTheApp->GetTopWindow())
        return wxTheApp->GetTopWindow()->GetContentScaleFactor();
    return OSXGetContentScaleFactor();
}

double HiDPIUtilities::GetContentScaleFactorXY(const wxWindow*)
{
    return 1.0;
}

int HiDPIUtilities::ScaleHtmlDimension(int value, const wxWindow*)
{
    // With an emulation of 1.5 a value of 101 is 151.5 and rounds to 152; without emulation the
    // value comes back untouched.
    return Emulating() ? wxRound(value * sm_scaleEmulation) : value;
}

int HiDPIUtilities::GetScaledBitmapWidth(const wxBitmap& bitmap)
{
    return wxBitmapGetScaledWidth(bitmap);
}

int HiDPIUtilities::GetScaledBitmapHeight(const wxBitmap& bitmap)
{
    return wxBitmapGetScaledHeight(bitmap);
}

bool HiDPIUtilities::HasScaledBitmapSupport()
{
    return true;
}

bool HiDPIUtilities::BenefitsFromBitmapScaling(wxWindow* window, double scale)
{
    const double bitmapScale = GetBitmapScale(window);
    // A scale of exactly 2 accepts a window factor just short of it, such as 1.95. A scale of 3
    // needs a factor of at least 3, and a scale below 2 gives false.
    return bitmapScale > 1 &&
           ((scale == 2 && bitmapScale > 1.9) || (scale > 2 && scale <= bitmapScale));
}

wxString HiDPIUtilities::MakeScaledBitmapName(const wxString& name, const wxBitmap& bitmap)
{
    if (GetScaledBitmapWidth(bitmap) == bitmap.GetWidth())
        return name;
    return name.BeforeFirst(wxT('.')) + wxT("@2x.") + name.AfterFirst(wxT('.'));
}
