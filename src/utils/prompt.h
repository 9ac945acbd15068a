#ifndef QS_UTILS_PROMPT_H
#define QS_UTILS_PROMPT_H

// The one place where code below the framework asks the user something.
// The default shows the toolkit's message box when a GUI is running and
// otherwise writes the message to standard error and takes the safe answer,
// so nothing ever waits for a person in batch runs or tests.

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/string.h>

class wxWindow;

class qsPrompter
{
public:
    virtual ~qsPrompter() = default;

    // style is a combination of the toolkit's message box flags (wxYES_NO,
    // wxCANCEL, wxOK, wxICON_*). Returns wxYES, wxNO, wxCANCEL or wxOK.
    virtual int Ask(const wxString& message, const wxString& caption, long style,
                    wxWindow* parent) = 0;

    // Asks for a file: to write (save) or to read. defaultPath proposes a
    // folder and name, wildcard is the toolkit's filter text. Returns the
    // chosen path, empty when cancelled. The default shows the toolkit's
    // file dialog when a GUI runs, else answers empty.
    virtual wxString AskFileName(const wxString& title, const wxString& defaultPath,
                                 const wxString& wildcard, bool save, wxWindow* parent);

    // Asks for a line of text, proposing defaultValue. Returns the answer,
    // empty when cancelled. The default shows the toolkit's text-entry box,
    // centred, when a GUI runs, else answers defaultValue.
    virtual wxString AskText(const wxString& message, const wxString& caption,
                             const wxString& defaultValue, wxWindow* parent);

    // Asks for one or more existing files to read, starting in folder.
    // Returns their full paths, none when cancelled.
    virtual wxArrayString AskFileNames(const wxString& title, const wxString& folder,
                                       const wxString& wildcard, wxWindow* parent);

    // Asks for a colour, starting at start, with the custom-colour part
    // shown. Returns an invalid colour when cancelled. The default shows the
    // toolkit's colour dialog when a GUI runs, else answers invalid.
    virtual wxColour AskColour(const wxString& title, const wxColour& start, wxWindow* parent);
};

// Asks through the installed prompter.
int qsAsk(const wxString& message, const wxString& caption, long style,
          wxWindow* parent = nullptr);

// Asks for a file through the installed prompter.
wxString qsAskFileName(const wxString& title, const wxString& defaultPath,
                       const wxString& wildcard, bool save, wxWindow* parent = nullptr);

// Asks for a line of text through the installed prompter.
wxString qsAskText(const wxString& message, const wxString& caption,
                   const wxString& defaultValue, wxWindow* parent = nullptr);

// Asks for several files through the installed prompter.
wxArrayString qsAskFileNames(const wxString& title, const wxString& folder,
                             const wxString& wildcard, wxWindow* parent = nullptr);

// Asks for a colour through the installed prompter.
wxColour qsAskColour(const wxString& title, const wxColour& start, wxWindow* parent = nullptr);

// Convenience for the common Yes/No question with the question icon.
bool qsAskYesNo(const wxString& message, const wxString& caption,
                wxWindow* parent = nullptr);

// Installs a prompter (not owned) and returns the previous one; null restores
// the default.
qsPrompter* qsSetPrompter(qsPrompter* prompter);

// The answer a prompter without a person gives: No for questions, Cancel for
// three-way choices, OK for messages.
int qsDefaultAnswer(long style);

#endif
