// The standard button row: which buttons it makes from the flags, their
// order from left to right, borders, labels, tab order, the default button
// and the dialog's affirmative id; and the property sheet that carries it.

#include "ui/stdbuttonsizer.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/stockitem.h>

#include <vector>

namespace
{
const int kSpacer = -100;

// The ids of the row's items from left to right, kSpacer for the stretch.
std::vector<int> RowIds(wxSizer* row)
{
    std::vector<int> ids;
    for (wxSizerItem* item : row->GetChildren())
        ids.push_back(item->IsWindow() ? item->GetWindow()->GetId() : kSpacer);
    return ids;
}

// The buttons' ids in the dialog's tab order.
std::vector<int> TabOrder(wxDialog* dialog)
{
    std::vector<int> ids;
    for (wxWindow* child : dialog->GetChildren())
        if (pmCheckedCast<wxButton>(child))
            ids.push_back(child->GetId());
    return ids;
}

int DefaultId(wxDialog* dialog)
{
    wxWindow* item = dialog->GetDefaultItem();
    return item ? item->GetId() : wxID_NONE;
}

struct RowCase
{
    const char* name;
    int flags;
    std::vector<int> row;
    std::vector<int> tabs;
    int defaultId;
    int affirmativeId;   // wxID_OK is the dialog's own when nothing sets it
};

TEST(StdDialogButtonSizerEx, ButtonsOrderDefaultAndAffirmativeIdFollowTheFlags)
{
    const RowCase cases[] = {
        {"OK Cancel Help", wxOK | wxCANCEL | wxHELP,
         {wxID_HELP, kSpacer, wxID_CANCEL, wxID_OK},
         {wxID_HELP, wxID_CANCEL, wxID_OK}, wxID_OK, wxID_OK},
        {"Yes No, No default", wxYES | wxNO | wxNO_DEFAULT,
         {wxID_NO, kSpacer, wxID_YES},
         {wxID_NO, wxID_YES}, wxID_NO, wxID_YES},
        {"Yes No", wxYES | wxNO, {wxID_NO, kSpacer, wxID_YES}, {wxID_NO, wxID_YES}, wxID_YES,
         wxID_YES},
        {"Cancel only", wxCANCEL, {kSpacer, wxID_CANCEL}, {wxID_CANCEL}, wxID_NONE, wxID_OK},
        {"Close only", wxCLOSE, {kSpacer, wxID_CLOSE}, {wxID_CLOSE}, wxID_NONE, wxID_CLOSE},
        // The later button filed in the same place wins the row.
        {"OK and Yes", wxOK | wxYES, {kSpacer, wxID_YES}, {wxID_YES}, wxID_OK, wxID_OK},
        {"Cancel and Close", wxCANCEL | wxCLOSE, {kSpacer, wxID_CLOSE}, {wxID_CLOSE}, wxID_NONE,
         wxID_CLOSE},
        {"everything", wxOK | wxCANCEL | wxNO | wxAPPLY | wxHELP,
         {wxID_HELP, wxID_NO, kSpacer, wxID_CANCEL, wxID_APPLY, wxID_OK},
         {wxID_HELP, wxID_NO, wxID_CANCEL, wxID_APPLY, wxID_OK}, wxID_OK, wxID_OK},
    };
    for (const RowCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, wxT("Row"));
        // Something focusable before the buttons, so the tab order shows moves.
        new wxPanel(dialog);
        // The affirmative id is left alone when no flag names one.
        dialog->SetAffirmativeId(wxID_OK);
        wxStdDialogButtonSizerEx* row = wxStdDialogButtonSizerEx::CreateButtons(dialog, c.flags);
        dialog->SetSizer(row);

        EXPECT_EQ(RowIds(row), c.row);
        EXPECT_EQ(DefaultId(dialog), c.defaultId);
        EXPECT_EQ(dialog->GetAffirmativeId(), c.affirmativeId);
        // Buttons the row does not show still exist; the tab order checks
        // only those in the row.
        std::vector<int> tabs;
        for (int id : TabOrder(dialog))
            if (row->GetItem(dialog->FindWindow(id)))
                tabs.push_back(id);
        EXPECT_EQ(tabs, c.tabs);
        dialog->Destroy();
    }
}

TEST(StdDialogButtonSizerEx, NegativeButtonHasTwiceTheMarginOfTheOthers)
{
    wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, wxT("Row"));
    wxStdDialogButtonSizerEx* row =
        wxStdDialogButtonSizerEx::CreateButtons(dialog, wxYES | wxNO | wxCANCEL | wxHELP);
    dialog->SetSizer(row);
    const int margin = dialog->ConvertDialogToPixels(wxSize(3, 0)).x;
    ASSERT_GT(margin, 0);
    for (wxSizerItem* item : row->GetChildren())
    {
        if (!item->IsWindow())
        {
            EXPECT_EQ(item->GetProportion(), 1);
            EXPECT_EQ(item->GetBorder(), 0);
            continue;
        }
        const int id = item->GetWindow()->GetId();
        SCOPED_TRACE(id);
        EXPECT_EQ(item->GetFlag() & wxALL, wxALL);
        EXPECT_EQ(item->GetProportion(), 0);
        EXPECT_EQ(item->GetBorder(), id == wxID_NO ? 2 * margin : margin);
    }
    dialog->Destroy();
}

TEST(StdDialogButtonSizerEx, LabelsAreStockExceptCancelAndTheSaveRow)
{
    wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, wxT("Row"));
    wxStdDialogButtonSizerEx* row =
        wxStdDialogButtonSizerEx::CreateButtons(dialog, wxOK | wxCANCEL | wxHELP | wxAPPLY);
    dialog->SetSizer(row);
    EXPECT_EQ(row->GetCancelButton()->GetLabel(), wxT("Cancel"));
    for (wxButton* button : {row->GetAffirmativeButton(), row->GetHelpButton(), row->GetApplyButton()})
        EXPECT_EQ(wxStripMenuCodes(button->GetLabel()),
                  wxStripMenuCodes(wxGetStockLabel(button->GetId())));
    dialog->Destroy();

    // A row whose affirmative button saves names both choices after saving.
    for (bool withNegative : {true, false})
    {
        SCOPED_TRACE(withNegative);
        wxDialog* saving = new wxDialog(nullptr, wxID_ANY, wxT("Save"));
        wxStdDialogButtonSizerEx* saveRow = new wxStdDialogButtonSizerEx;
        saveRow->AddButton(new wxButton(saving, wxID_SAVE, wxT("Keep")));
        wxButton* no = withNegative ? new wxButton(saving, wxID_NO, wxT("No")) : nullptr;
        if (no)
            saveRow->AddButton(no);
        saveRow->Realize();
        saving->SetSizer(saveRow);
        EXPECT_EQ(saveRow->GetAffirmativeButton()->GetLabel(), wxT("Save"));
        if (no)
        {
            EXPECT_EQ(no->GetLabel(), wxT("Don't Save"));
        }
        saving->Destroy();
    }
}

TEST(ScrollingPropertySheetDialog, ButtonRowSitsBelowTheBook)
{
    wxScrollingPropertySheetDialog* sheet = new wxScrollingPropertySheetDialog;
    sheet->Create(nullptr, wxID_ANY, wxT("Sheet"));
    sheet->GetBookCtrl()->AddPage(new wxPanel(sheet->GetBookCtrl()), wxT("One"));
    sheet->CreateButtons(wxOK | wxCANCEL | wxHELP);
    sheet->LayoutDialog();

    wxSizer* inner = sheet->GetInnerSizer();
    ASSERT_EQ(inner->GetItemCount(), 2u);
    wxSizerItem* last = inner->GetItem(1);
    ASSERT_TRUE(last->IsSizer());
    wxStdDialogButtonSizerEx* row = pmCheckedCast<wxStdDialogButtonSizerEx>(last->GetSizer());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(last->GetProportion(), 0);
    EXPECT_EQ(last->GetFlag() & (wxEXPAND | wxALL), wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM);
    EXPECT_EQ(last->GetBorder(), sheet->ConvertDialogToPixels(wxSize(1, 0)).x);
    EXPECT_EQ(RowIds(row), (std::vector<int>{wxID_HELP, kSpacer, wxID_CANCEL, wxID_OK}));
    EXPECT_EQ(sheet->GetAffirmativeId(), wxID_OK);
    // Made by name, as dialogs described in resources are.
    wxObject* made = wxCreateDynamicObject(wxT("wxScrollingPropertySheetDialog"));
    EXPECT_NE(pmCheckedCast<wxScrollingPropertySheetDialog>(made), nullptr);
    delete made;
    sheet->Destroy();
}
} // namespace
