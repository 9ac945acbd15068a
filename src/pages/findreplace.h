#ifndef QS_PAGES_FINDREPLACE_H
#define QS_PAGES_FINDREPLACE_H

// Find, and find and replace, over the documents of the project tree: each
// match is highlighted in the editing control of the document's view.

#include <wx/fdrepdlg.h>

class heTextEditorCtrl;
class pmDocument;
class pmView;
class wxTextCtrl;

class heFindReplaceDialog : public wxFindReplaceDialog
{
public:
    heFindReplaceDialog(wxWindow* parent, const wxString& title, long style);
    ~heFindReplaceDialog() override;

    bool IsFindReplace() const { return m_findReplace; }

    static bool DoFind(const wxString& text, bool matchCase, bool wholeWord);
    static pmDocument* FindNextDocument(pmDocument* start, const wxString& text, bool matchCase,
                                        bool unused);
    // The editing control of a view: a page's editor or a note's text
    // field (a wxTextCtrl); null for other views.
    static wxWindow* GetViewTextCtrl(pmView* view);
    static bool FindAndHighlightText(heTextEditorCtrl* ctrl, const wxString& text, bool matchCase,
                                     bool wholeWord);
    static bool FindAndHighlightText(wxTextCtrl* ctrl, const wxString& text, bool matchCase,
                                     bool wholeWord);
    // Replaces every match in every document of the selected project,
    // with the page host's progress: documents no view shows are changed
    // without opening one, shown ones through their view in one undo step
    // each; Undo right after it takes back all of them (heReplaceAllUndo).
    // The number of replacements; cancelled (when given) tells that
    // the writer stopped it, and then nothing was changed.
    static int ReplaceAll(const wxString& text, const wxString& replacement, bool matchCase,
                          bool wholeWord, bool* cancelled = nullptr);
    // A deleted document is no longer where a search continues.
    static void ForgetDocument(pmDocument* doc);
    // Opens or raises the find dialog (replace false) or the find and
    // replace dialog over the main frame.
    static bool Open(bool replace);

    void OnFind(wxFindDialogEvent& event);
    void OnReplace(wxFindDialogEvent& event);
    void OnReplaceAll(wxFindDialogEvent& event);
    void OnClose(wxFindDialogEvent& event);
    void OnCharHook(wxKeyEvent& event);

    static wxFindReplaceData sm_findData;
    static pmDocument* sm_currentDocument;
    static long sm_currentStartPosition;

private:
    // While the dialog acts, the focus may wander (showing a document
    // focuses it); afterwards it is back in the dialog's field that had it.
    class KeepFocus
    {
    public:
        explicit KeepFocus(heFindReplaceDialog* dialog);
        ~KeepFocus();

    private:
        heFindReplaceDialog* m_dialog;
        wxWindow* m_focus;
    };

    void StoreFlags(int flags);
    void NoMoreMatches();

    bool m_findReplace;
    // The match-case choice comes from the settings only in a run's first
    // dialog; later dialogs keep the last one.
    static bool sm_matchCaseChosen;

    wxDECLARE_EVENT_TABLE();
};

// A find or replace text as typed: "\n" stands for a line feed; "\\n" is a
// backslash followed by the letter n.
wxString heConvertFindText(const wxString& text);

// Whether a character belongs to a word for whole-word matching: letters
// and digits, of any script.
bool heIsWordChar(wxUniChar c);

// Where text next occurs in haystack at
// or after start, wholeWord asking for no letter or digit on either side;
// wxNOT_FOUND when it does not.
long heFindInText(const wxString& haystack, long start, const wxString& text, bool matchCase,
                  bool wholeWord);

#endif
