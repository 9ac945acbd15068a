#ifndef QS_PAGES_TEXTEDITORCTRL_H
#define QS_PAGES_TEXTEDITORCTRL_H

// The page source editor: a styled-text control with HTML colouring that
// marks its page modified whenever its text changes. Positions are the
// control's own: byte offsets into the UTF-8 text, so a length added to a
// position is a UTF-8 byte count (TextLength).

#include <wx/stc/stc.h>

#include <string>

class heTextEditorView;

class heTextEditorCtrl : public wxStyledTextCtrl
{
    wxDECLARE_CLASS(heTextEditorCtrl);

public:
    heTextEditorCtrl(heTextEditorView* view, wxWindow* parent, wxWindowID id,
                     const wxString& value = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0);

    // Replaces the text; nothing is left to undo and the page is not marked.
    void SetValue(const wxString& text) override;
    void SetInsertionPoint(long pos) override;
    void ShowPosition(long pos) override;
    // In one undo action.
    void Replace(long from, long to, const wxString& text) override;

    wxString GetValue() const override;
    wxString GetRange(long from, long to) const override;
    long GetLastPosition() const override;
    long GetInsertionPoint() const override;
    void GetSelection(long* from, long* to) const override;
    bool CanCut() const override;
    bool CanCopy() const override;
    heTextEditorView* GetView() const { return m_view; }

    void SetupStyles();
    // Word wrap (wxSTC_WRAP_WORD) or none. Held back until the control first
    // has a size: wrapping at no width breaks every line after a few
    // characters, and showing a place before the window is laid out (a Find
    // in a page just opened) would wrap the whole page so.
    void SetWrap(int mode);
    int GetWrap() const { return m_wrap; }
    // Inserts a file's text before the current text, decoded with the named
    // character set ("" or "<System>": one character per byte). False, and
    // nothing changed, when the file cannot be read, the encoding is
    // unknown or the bytes are not text in it.
    bool LoadFile(const wxString& path, const wxString& encoding);
    // Without the view's page (tests, a closing view) nothing is marked.
    void MarkModified();
    // The text now is what the page holds: undoing back to it later makes
    // the page unmodified again.
    void MarkSavePoint();

    // The length of a text in editor positions.
    static long TextLength(const wxString& text);

    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnUpdateCut(wxUpdateUIEvent& event);
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);
    void OnModified(wxStyledTextEvent& event);
    void OnUpdateUI(wxStyledTextEvent& event);
    void OnSavePointReached(wxStyledTextEvent& event);
    // The first size applies the wrap and brings the caret into view.
    void OnSize(wxSizeEvent& event);

private:
    // Keys and commands that reach the editor while another tab of its page
    // is in front bring it forward first: nothing changes the text unseen.
    void ComeForward();
    // The line number margin as wide as the last line's number.
    void FitLineNumbers();

    heTextEditorView* m_view;
    // Set while the program itself replaces the text, which is not an edit.
    bool m_settingText;
    // Whether the control's save point is text the page holds; text set
    // while the page had edits not handed over is not.
    bool m_cleanSavePoint = false;
    int m_wrap = wxSTC_WRAP_NONE;
    // Whether the control has had a size.
    bool m_laidOut = false;
    // The digits the line number margin has room for.
    int m_numberDigits = 0;

    wxDECLARE_EVENT_TABLE();
};

// The editor's own text conversions, without the toolkit's two passes over
// a page of megabytes. Characters that UTF-8 cannot hold (a lone surrogate)
// become U+FFFD, and so does each byte of the control's text that is not
// part of a UTF-8 sequence, so that no text after it is lost.
std::string heEditorBytes(const wxString& text);
wxString heEditorText(const char* bytes, size_t length);

#endif
