#include "support/screenshot.h"

#include "utils/promptwords.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

void qsLetWindowsSettle(int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        if (wxTheApp)
        {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            wxTheApp->ProcessIdle();
        }
        wxMilliSleep(10);
    }
}

namespace
{
wxString SavePicture(const wxBitmap& bitmap, const wxString& name)
{
    const wxString folder = wxT(QS_BINARY_DIR) + wxString(wxT("/screenshots"));
    if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return wxEmptyString;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    const wxString path = folder + wxT("/") + name + wxT(".png");
    wxLogNull quiet;
    return bitmap.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}
} // namespace

namespace
{
// How far a colour mask of the X server's pixels lies from bit 0, and its
// value scaled to 0..255.
unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1))
    {
        mask >>= 1;
        shift++;
    }
    return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / mask);
}
} // namespace

wxString qsSaveScreenPicture(const wxString& name)
{
    qsLetWindowsSettle(20);
    // Read from the X server itself: the toolkit's screen DC hands out the
    // first picture it took of the screen again, however the screen changed.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxEmptyString;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XImage* shot = XGetWindowAttributes(display, root, &attributes)
                       ? XGetImage(display, root, 0, 0, unsigned(attributes.width),
                                   unsigned(attributes.height), AllPlanes, ZPixmap)
                       : nullptr;
    wxString path;
    if (shot)
    {
        wxImage picture(shot->width, shot->height, false);
        unsigned char* rgb = picture.GetData();
        for (int y = 0; y < shot->height; y++)
            for (int x = 0; x < shot->width; x++, rgb += 3)
            {
                const unsigned long pixel = XGetPixel(shot, x, y);
                rgb[0] = Channel(pixel, shot->red_mask);
                rgb[1] = Channel(pixel, shot->green_mask);
                rgb[2] = Channel(pixel, shot->blue_mask);
            }
        XDestroyImage(shot);
        path = SavePicture(wxBitmap(picture), name);
    }
    XCloseDisplay(display);
    return path;
}

wxString qsSaveScreenshot(wxWindow* window, const wxString& name, bool raise)
{
    if (!window)
        return wxEmptyString;
    wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (top && raise)
        top->Raise();
    window->Refresh();
    window->Update();
    qsLetWindowsSettle(20);

    const wxSize size = window->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return wxEmptyString;
    // The display holds what the window and its children painted; the client
    // DC reads it back (Xvfb keeps every pixel, nothing is composited away).
    wxBitmap bitmap(size);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC client(window);
        if (!memory.Blit(0, 0, size.x, size.y, &client, 0, 0))
            return wxEmptyString;
    }
    return SavePicture(bitmap, name);
}

namespace
{
// The generic message dialog builds its controls when shown modally; this
// one builds them at once so that it can be shown without waiting.
class ShownMessage : public wxGenericMessageDialog
{
public:
    ShownMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style)
        : wxGenericMessageDialog(parent, message, caption, style)
    {
        // Asked while the program names the buttons, the picture names them.
        if (const qsButtonWords* words = qsButtonWords::Current())
            SetYesNoLabels(words->GetYes(), words->GetNo());
        DoCreateMsgdialog();
    }
};
} // namespace

wxString qsSaveMessageScreenshot(wxWindow* parent, const wxString& message,
                                 const wxString& caption, long style, const wxString& name)
{
    ShownMessage* dialog = new ShownMessage(parent, message, caption, style);
    dialog->Show();
    const wxString path = qsSaveScreenshot(dialog, name);
    dialog->Destroy();
    qsLetWindowsSettle(3);
    return path;
}
