/*
 * Puts questions to the user through one replaceable object. The free functions pass their
 * arguments to s_prompter, which starts at the built-in s_defaultPrompter and is swapped by
 * qsSetPrompter. The base class asks for files, text and colours with the toolkit's dialogs, and
 * Ask alone is left to derived classes. Without a running GUI these open no dialog and give a
 * fixed answer, so callers must cope with an empty path or an invalid colour.
 */
#include "utils/prompt.h"

#include "utils/promptwords.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <cstdio>

namespace
{

class DefaultPrompter : public qsPrompter
{
public:
    int Ask(const wxString& message, const wxString& caption, long style,
            wxWindow* parent) override
    {
        if (wxAppConsole::GetInstance() && wxAppConsole::GetInstance()->IsGUI())
        {
            // Own button words serve only questions with wxYES_NO; a plain message shown meanwhile
            // keeps the toolkit's buttons.
            const qsButtonWords* words = qsButtonWords::Current();
            if (!words || !(style & wxYES_NO))
                return wxMessageBox(message, caption, style, parent);
            wxMessageDialog dialog(parent, message, caption, style);
            dialog.SetYesNoLabels(words->GetYes(), words->GetNo());
            const int answer = dialog.ShowModal();
            // ShowModal answers with wxID_ values, while callers compare with wxYES and its kin.
            // Anything but the two buttons counts as wxCANCEL.
            return answer == wxID_YES ? wxYES : answer == wxID_NO ? wxNO : wxCANCEL;
        }
        wxString line = caption.empty() ? message : caption + wxT(": ") + message;
        std::fprintf(stderr, "%s\n", (const char*)line.utf8_str());
        return qsDefaultAnswer(style);
    }
};

DefaultPrompter s_defaultPrompter;
qsPrompter* s_prompter = &s_defaultPrompter;

} // namespace

int qsDefaultAnswer(long style)
{
    // Cancel is tested first: wxYES_NO | wxCANCEL gives wxCANCEL, wxYES_NO alone wxNO, and wxOK
    // alone wxOK.
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxYES_NO)
        return wxNO;
    return wxOK;
}

wxString qsPrompter::AskFileName(const wxString& title, const wxString& defaultPath,
                                const wxString& wildcard, bool save, wxWindow* parent)
{
    if (!wxAppConsole::GetInstance() || !wxAppConsole::GetInstance()->IsGUI())
        return wxString();
    // Splits the proposal: "/home/a/notes.txt" opens in "/home/a" with "notes.txt" filled in. A
    // folder needs its closing slash, or its last part is taken for the file name.
    wxFileName proposed(defaultPath);
    long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    return wxFileSelector(title, proposed.GetPath(), proposed.GetFullName(), wxEmptyString,
                          wildcard, style, parent);
}

wxArrayString qsPrompter::AskFileNames(const wxString& title, const wxString& folder,
                                       const wxString& wildcard, wxWindow* parent)
{
    wxArrayString paths;
    if (!wxAppConsole::GetInstance() || !wxAppConsole::GetInstance()->IsGUI())
        return paths;
    wxFileDialog dialog(parent, title, folder, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        dialog.GetPaths(paths);
    return paths;
}

wxArrayString qsAskFileNames(const wxString& title, const wxString& folder,
                             const wxString& wildcard, wxWindow* parent)
{
    return s_prompter->AskFileNames(title, folder, wildcard, parent);
}

wxString qsAskFileName(const wxString& title, const wxString& defaultPath,
                       const wxString& wildcard, bool save, wxWindow* parent)
{
    return s_prompter->AskFileName(title, defaultPath, wildcard, save, parent);
}

wxString qsPrompter::AskText(const wxString& message, const wxString& caption,
                            const wxString& defaultValue, wxWindow* parent)
{
    // The proposal counts as the answer, so a batch run goes on as if it had been accepted.
    if (!wxAppConsole::GetInstance() || !wxAppConsole::GetInstance()->IsGUI())
        return defaultValue;
    // Cancelling and confirming an empty line look the same to the caller.
    return wxGetTextFromUser(message, caption, defaultValue, parent, -1, -1, true);
}

wxString qsAskText(const wxString& message, const wxString& caption,
                   const wxString& defaultValue, wxWindow* parent)
{
    return s_prompter->AskText(message, caption, defaultValue, parent);
}

wxColour qsPrompter::AskColour(const wxString& title, const wxColour& start, wxWindow* parent)
{
    if (!wxAppConsole::GetInstance() || !wxAppConsole::GetInstance()->IsGUI())
        return wxColour();
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(start);
    wxColourDialog dialog(parent, &data);
    dialog.SetTitle(title);
    if (dialog.ShowModal() != wxID_OK)
        return wxColour();
    return dialog.GetColourData().GetColour();
}

wxColour qsAskColour(const wxString& title, const wxColour& start, wxWindow* parent)
{
    return s_prompter->AskColour(title, start, parent);
}

int qsAsk(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    return s_prompter->Ask(message, caption, style, parent);
}

bool qsAskYesNo(const wxString& message, const wxString& caption, wxWindow* parent)
{
    // Anything but wxYES is false, and so is the wxNO that the default gives without a GUI.
    return qsAsk(message, caption, wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

qsPrompter* qsSetPrompter(qsPrompter* prompter)
{
    // Null stands for the default, so handing the result back later restores what was there
    // before, default included.
    qsPrompter* previous = s_prompter == &s_defaultPrompter ? nullptr : s_prompter;
    s_prompter = prompter ? prompter : &s_defaultPrompter;
    return previous;
}
