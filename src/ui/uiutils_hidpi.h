#ifndef QS_UI_UIUTILS_HIDPI_H
#define QS_UI_UIUTILS_HIDPI_H

// Scale factors of HiDPI: its class-wide settings and the queries built on
// them. Reach them as HiDPI::.

#include <wx/string.h>

class wxBitmap;
class wxWindow;

class HiDPIUtilities
{
public:
    static void SetWindowsHiDPIMode(bool mode);
    static void SetHQArtwork(bool hq);

    static bool UsingScaling();
    static int GetRetinaBitmapMode();
    static double GetScaleEmulation();
    static int GetBitmapScaleMode();
    static int GetBitmapScaleThreshold();
    static bool GetBitmapChooseSmaller();
    // Whether a scale emulation other than 1 is set.
    static bool Emulating();

    // The main screen's content scale factor.
    static double OSXGetContentScaleFactor();
    // The window's (else the top window's, else the main screen's) scale
    // factor with the emulation; forced by the retina bitmap mode.
    static double GetContentScaleFactor(const wxWindow* window = nullptr);
    // As GetContentScaleFactor without the emulation.
    static double GetBitmapScale(const wxWindow* window = nullptr);
    static double GetContentScaleFactorXY(const wxWindow* window = nullptr);
    static int ScaleHtmlDimension(int value, const wxWindow* window = nullptr);

    static int GetScaledBitmapWidth(const wxBitmap& bitmap);
    static int GetScaledBitmapHeight(const wxBitmap& bitmap);
    static bool HasScaledBitmapSupport();
    // Whether artwork drawn at the scale would look better in the window.
    static bool BenefitsFromBitmapScaling(wxWindow* window, double scale);
    // "name@2x.png" for a bitmap whose scaled width differs from its width.
    static wxString MakeScaledBitmapName(const wxString& name, const wxBitmap& bitmap);

    static bool sm_useScaling;
    static double sm_scaleEmulation;
    static int sm_retinaBitmapMode;
    static int sm_bitmapScaleMode;
    static int sm_bitmapScaleThreshold;
    static bool sm_bitmapChooseSmaller;
    static int sm_standardDPI;
    static bool sm_hiDPIModeWindows;
    static bool sm_hqArtwork;

protected:
    HiDPIUtilities() = delete;
};

#endif
