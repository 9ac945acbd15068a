#ifndef QS_APP_PPOPTIONSVALIDATOR_H
#define QS_APP_PPOPTIONSVALIDATOR_H

// Binds a text field to a project's custom preprocessor options: options
// that would name files are refused with a message before they reach the
// project, and a change marks the project modified so that it is saved.

#include <wx/string.h>
#include <wx/validate.h>

class pmProject;

class hePreprocessorOptionsValidator : public wxValidator
{
public:
    hePreprocessorOptionsValidator(pmProject* project, wxString* options);
    hePreprocessorOptionsValidator(const hePreprocessorOptionsValidator& other);

    wxObject* Clone() const override { return new hePreprocessorOptionsValidator(*this); }
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    wxString GetWindowText() const;

    pmProject* m_project;
    wxString* m_options;
};

#endif
