/*
 * Lifts a small-variant parent to the normal variant before the base class builds a button with a
 * narrow bitmap, then passes the parent to UIUtilities::SetStandardWindowVariant.
 */
#include "ui/bitmapbuttonex.h"

#include "ui/uiutils.h"

namespace
{

// Runs before the base class creates the button.
wxWindow* PrepareParent(wxWindow* parent, const wxBitmap& bitmap)
{
    // A scaled width of 19 switches the parent, 20 does not; a null parent is returned as it came.
    if (parent && wxBitmapGetScaledWidth(bitmap) < 20 &&
        parent->GetWindowVariant() == wxWINDOW_VARIANT_SMALL)
        parent->SetWindowVariant(wxWINDOW_VARIANT_NORMAL);
    return parent;
}

}  // namespace

wxBitmapButtonEx::wxBitmapButtonEx(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                                   const wxPoint& position, const wxSize& size, long style,
                                   const wxValidator& validator, const wxString& name)
    : wxBitmapButton(PrepareParent(parent, bitmap), id, bitmap, position, size, style, validator,
                     name)
{
    if (parent)
        UIUtilities::SetStandardWindowVariant(parent);
}
