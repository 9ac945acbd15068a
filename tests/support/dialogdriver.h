#ifndef QS_TESTS_SUPPORT_DIALOGDRIVER_H
#define QS_TESTS_SUPPORT_DIALOGDRIVER_H

// Drives modal dialogs from a test: an expectation for wxTEST_DIALOG that
// hands the dialog to a function (which acts as the user and returns the
// dialog's result), and small helpers that act on controls the way their
// events would.

#include "utils/checkedcast.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <functional>

template <class T>
class qsExpectDriven : public wxExpectModalBase<T, qsExpectDriven<T>>
{
public:
    explicit qsExpectDriven(std::function<int(T*)> drive) : m_drive(std::move(drive)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_drive(dialog); }

private:
    std::function<int(T*)> m_drive;
};

// A click on the button of that id below window.
inline void qsClick(wxWindow* window, int id)
{
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline wxTextCtrl* qsTextAt(wxWindow* window, int id)
{
    return pmCheckedCast<wxTextCtrl>(window->FindWindow(id));
}

inline void qsType(wxWindow* window, int id, const wxString& text)
{
    wxTextCtrl* field = qsTextAt(window, id);
    ASSERT_NE(field, nullptr) << "no text field " << id;
    field->ChangeValue(text);
}

inline void qsChoose(wxWindow* window, int id)
{
    wxRadioButton* radio = pmCheckedCast<wxRadioButton>(window->FindWindow(id));
    ASSERT_NE(radio, nullptr) << "no radio button " << id;
    radio->SetValue(true);
}

// Whether the window's update handlers leave it enabled.
inline bool qsEnabledAfterUpdate(wxWindow* window)
{
    window->GetParent()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return window->IsEnabled();
}

#endif
