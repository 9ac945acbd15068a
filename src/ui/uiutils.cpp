#include "ui/uiutils.h"

#include "utils/launcher.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/math.h>
#include <wx/sysopt.h>
#include <wx/window.h>

bool UIUtilities::ViewHTMLFile(const wxString& location)
{
    wxString url = location;
    if (!url.Lower().Contains(wxT("://")))
        url = wxFileSystem::FileNameToURL(wxFileName(url, wxPATH_NATIVE));
    // The launcher passes the URL as one argument, so no character in a file
    // name can change what is started.
    return qsGetLauncher().OpenURL(url);
}

bool UIUtilities::SetStandardWindowVariant(wxWindow* window)
{
    const wxString option = wxT("WindowVariant");
    const wxWindowVariant variant =
        wxSystemOptions::HasOption(option)
            ? static_cast<wxWindowVariant>(wxSystemOptions::GetOptionInt(option))
            : wxWINDOW_VARIANT_SMALL;
    window->SetWindowVariant(variant);
    return true;
}

long UIUtilities::GetControlBorderStyle()
{
    return wxBORDER_THEME;
}

wxString UIUtilities::MakeAccelerator(const wxString& label, const wxString&,
                                      const wxString& accelerator)
{
    if (accelerator.empty())
        return label;
    return label + wxT("\t") + accelerator;
}

long CorvanticUI::GetControlBorderStyle()
{
    return UIUtilities::GetControlBorderStyle();
}

wxString CorvanticUI::MakeAccelerator(const wxString& label,
                                      const wxString& alternativeAccelerator,
                                      const wxString& accelerator)
{
    return UIUtilities::MakeAccelerator(label, alternativeAccelerator, accelerator);
}

int HiDPI::Scale(int value, const wxWindow*)
{
    return wxRound(static_cast<double>(value));
}

wxSize HiDPI::Scale(const wxSize& size, const wxWindow* window)
{
    if (size == wxDefaultSize)
        return size;
    return wxSize(Scale(size.x, window), Scale(size.y, window));
}
