/*
 * Checks that SetStandardWindowVariant picks the small variant unless the WindowVariant system
 * option gives a number.
 */
#include "ui/uiutils.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/sysopt.h>

#include <memory>

namespace
{
wxWindowVariant VariantOfNewDialog()
{
    wxDialog* dialog = new wxDialog();
    // Called between default construction and Create, so the window is created with the variant
    // already set.
    UIUtilities::SetStandardWindowVariant(dialog);
    dialog->Create(nullptr, wxID_ANY, wxT("variant"));
    const wxWindowVariant variant = dialog->GetWindowVariant();
    dialog->Destroy();
    return variant;
}
} // namespace

TEST(SetStandardWindowVariant, SmallUnlessTheSystemOptionNamesAnother)
{
    wxSystemOptions::SetOption(wxT("WindowVariant"), wxEmptyString);
    ASSERT_FALSE(wxSystemOptions::HasOption(wxT("WindowVariant")));
    EXPECT_EQ(VariantOfNewDialog(), wxWINDOW_VARIANT_SMALL);

    wxSystemOptions::SetOption(wxT("WindowVariant"), 0);
    EXPECT_EQ(VariantOfNewDialog(), wxWINDOW_VARIANT_NORMAL);
    wxSystemOptions::SetOption(wxT("WindowVariant"), 3);
    EXPECT_EQ(VariantOfNewDialog(), wxWINDOW_VARIANT_LARGE);
    // Options are global to the process, so this one is cleared for later tests.
    wxSystemOptions::SetOption(wxT("WindowVariant"), wxEmptyString);
}
