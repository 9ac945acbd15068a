#include "pages/texteditorctrl.h"

#include "framework/pmdocview.h"
#include "help/heimport_page.h"
#include "help/texteditor.h"
#include "pages/attributecontainer.h"
#include "pages/pagebytes.h"
#include "pages/pagehost.h"
#include "pages/texteditorview.h"

#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/settings.h>

wxIMPLEMENT_CLASS(heTextEditorCtrl, wxStyledTextCtrl);

wxBEGIN_EVENT_TABLE(heTextEditorCtrl, wxStyledTextCtrl)
    EVT_CHAR(heTextEditorCtrl::OnChar)
    EVT_KEY_DOWN(heTextEditorCtrl::OnKeyDown)
    EVT_MENU(wxID_CUT, heTextEditorCtrl::OnCut)
    EVT_MENU(wxID_PASTE, heTextEditorCtrl::OnPaste)
    EVT_MENU(wxID_COPY, heTextEditorCtrl::OnCopy)
    EVT_MENU(wxID_UNDO, heTextEditorCtrl::OnUndo)
    EVT_MENU(wxID_REDO, heTextEditorCtrl::OnRedo)
    EVT_UPDATE_UI(wxID_CUT, heTextEditorCtrl::OnUpdateCut)
    EVT_UPDATE_UI(wxID_COPY, heTextEditorCtrl::OnUpdateCopy)
    EVT_UPDATE_UI(wxID_PASTE, heTextEditorCtrl::OnUpdatePaste)
    EVT_UPDATE_UI(wxID_UNDO, heTextEditorCtrl::OnUpdateUndo)
    EVT_UPDATE_UI(wxID_REDO, heTextEditorCtrl::OnUpdateRedo)
    EVT_STC_MODIFIED(wxID_ANY, heTextEditorCtrl::OnModified)
    EVT_STC_UPDATEUI(wxID_ANY, heTextEditorCtrl::OnUpdateUI)
    EVT_STC_SAVEPOINTREACHED(wxID_ANY, heTextEditorCtrl::OnSavePointReached)
    EVT_SIZE(heTextEditorCtrl::OnSize)
wxEND_EVENT_TABLE()

std::string heEditorBytes(const wxString& text)
{
    std::string bytes;
    heEncodeUtf8(text, bytes, true);
    return bytes;
}

wxString heEditorText(const char* bytes, size_t length)
{
    wxString text;
    heDecodeUtf8(bytes, length, text, true);
    return text;
}

long heTextEditorCtrl::TextLength(const wxString& text)
{
    return long(text.utf8_str().length());
}

heTextEditorCtrl::heTextEditorCtrl(heTextEditorView* view, wxWindow* parent, wxWindowID id,
                                   const wxString&, const wxPoint& pos, const wxSize& size,
                                   long style)
    : wxStyledTextCtrl(parent, id, pos, size, style, wxT("stcwindow")), m_view(view),
      m_settingText(false)
{
    SetWrap(heGetPageHost().GetWordWrap() ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
    SetupStyles();
}

void heTextEditorCtrl::SetWrap(int mode)
{
    m_wrap = mode;
    SetWrapMode(m_laidOut ? mode : wxSTC_WRAP_NONE);
}

void heTextEditorCtrl::OnSize(wxSizeEvent& event)
{
    wxStyledTextCtrl::OnSize(event);
    const wxSize size = GetClientSize();
    if (m_laidOut || size.x <= 0 || size.y <= 0)
        return;
    m_laidOut = true;
    SetWrapMode(m_wrap);
    FitLineNumbers();
    // A place shown before the control had a size (a Find in a page just
    // opened) comes into view now. Moving the caret there anew makes the
    // control count the wrapped lines above it; only asking for the caret to
    // be shown would count them unwrapped and leave it below the view.
    const int anchor = GetAnchor();
    const int caret = GetCurrentPos();
    if (caret == 0)
        return;
    DocumentStart();
    GotoPos(caret);
    SetAnchor(anchor);
}

void heTextEditorCtrl::SetupStyles()
{
    const wxFont font = heGetPageHost().GetEditorFont();
    if (font.IsOk())
        StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleClearAll();

    static const struct
    {
        int style;
        unsigned char r, g, b;
        bool bold, italic;
    } styles[] = {
        {wxSTC_H_DEFAULT, 0, 0, 0, false, false},
        {wxSTC_H_TAG, 153, 0, 153, true, false},
        {wxSTC_H_ATTRIBUTE, 255, 0, 0, true, false},
        {wxSTC_H_NUMBER, 0, 0, 255, false, false},
        {wxSTC_H_DOUBLESTRING, 0, 0, 255, false, false},
        {wxSTC_H_SINGLESTRING, 0, 0, 255, false, false},
        {wxSTC_H_OTHER, 255, 0, 0, false, false},
        {wxSTC_H_COMMENT, 153, 153, 153, false, true},
        {wxSTC_H_ENTITY, 0, 0, 0, true, true},
    };
    for (const auto& s : styles)
    {
        StyleSetForeground(s.style, wxColour(s.r, s.g, s.b));
        if (s.bold)
            StyleSetBold(s.style, true);
        if (s.italic)
            StyleSetItalic(s.style, true);
    }

    SetSelForeground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    SetSelBackground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));

    SetMarginType(0, wxSTC_MARGIN_NUMBER);
    StyleSetSpec(wxSTC_STYLE_LINENUMBER, wxT("size:9,face:Helvetica"));
    m_numberDigits = 0;
    FitLineNumbers();

    EmptyUndoBuffer();
    // Only changes of the text are listened to: colouring a page of
    // megabytes would otherwise send an event for every run of styles.
    SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT);
    SetLexer(wxSTC_LEX_HTML);
    // A page is coloured as far as it is shown, and the rest in idle time, a
    // little at a time: going to the end of a page of megabytes does not wait
    // for all of it. (Wrapped, the wrapping does the same.)
    SetIdleStyling(wxSTC_IDLESTYLING_ALL);
    SetHelpText(_("Edit your HTML manual pages here."));
}

void heTextEditorCtrl::SetValue(const wxString& text)
{
    // Nothing listens to the program's own replacement, and a page of
    // megabytes would otherwise be copied into the undo history and into a
    // change event.
    m_settingText = true;
    const int mask = GetModEventMask();
    SetModEventMask(0);
    SetUndoCollection(false);
    ClearAll();
    const std::string bytes = heEditorBytes(text);
    if (!bytes.empty())
        AddTextRaw(bytes.data(), int(bytes.size()));
    SetUndoCollection(true);
    EmptyUndoBuffer();
    SetSavePoint();
    SetModEventMask(mask);
    m_settingText = false;
    m_cleanSavePoint = false;
    FitLineNumbers();
}

void heTextEditorCtrl::FitLineNumbers()
{
    // Measuring makes the control load all its fonts, which its first paint
    // does anyway; until it has a size nothing of it is painted.
    if (!m_laidOut)
        return;
    int digits = 2;
    for (int lines = GetLineCount(); lines >= 100; lines /= 10)
        digits++;
    if (digits == m_numberDigits)
        return;
    m_numberDigits = digits;
    SetMarginWidth(0, TextWidth(wxSTC_STYLE_LINENUMBER, wxString(wxT('9'), digits)) + 6);
}

void heTextEditorCtrl::SetInsertionPoint(long pos)
{
    GotoPos(int(pos));
}

void heTextEditorCtrl::ShowPosition(long pos)
{
    EnsureVisible(LineFromPosition(int(pos)));
}

void heTextEditorCtrl::Replace(long from, long to, const wxString& text)
{
    BeginUndoAction();
    SetSelection(from, to);
    ReplaceSelection(text);
    EndUndoAction();
}

long heTextEditorCtrl::GetLastPosition() const
{
    const long end = GetLineEndPosition(GetLineCount());
    return end < 0 ? 0 : end;
}

wxString heTextEditorCtrl::GetValue() const
{
    // The text read in place, not copied out first.
    const int length = GetLength();
    return length > 0 ? heEditorText(GetCharacterPointer(), size_t(length)) : wxString();
}

wxString heTextEditorCtrl::GetRange(long from, long to) const
{
    return const_cast<heTextEditorCtrl*>(this)->GetTextRange(int(from), int(to));
}

long heTextEditorCtrl::GetInsertionPoint() const
{
    return GetCurrentPos();
}

void heTextEditorCtrl::GetSelection(long* from, long* to) const
{
    if (from)
        *from = GetSelectionStart();
    if (to)
        *to = GetSelectionEnd();
}

bool heTextEditorCtrl::CanCut() const
{
    return GetSelectionStart() != GetSelectionEnd();
}

bool heTextEditorCtrl::CanCopy() const
{
    return CanCut();
}

bool heTextEditorCtrl::LoadFile(const wxString& path, const wxString& encoding)
{
    std::string bytes;
    if (!heReadFileBytes(path, bytes))
        return false;
    wxString text;
    if (!heDecodePageBytes(bytes.data(), bytes.size(), encoding, text))
        return false;
    InsertText(0, text);
    EmptyUndoBuffer();
    return true;
}

void heTextEditorCtrl::MarkModified()
{
    // A read-only page (its file cannot be read) took nothing.
    pmDocument* doc = m_view ? m_view->GetDocument() : nullptr;
    if (doc && !GetReadOnly())
        doc->SetModified(true);
}

void heTextEditorCtrl::MarkSavePoint()
{
    m_settingText = true;
    SetSavePoint();
    m_settingText = false;
    m_cleanSavePoint = true;
}

void heTextEditorCtrl::OnSavePointReached(wxStyledTextEvent& event)
{
    // Undo (or redo) brought the text back to what the page holds.
    pmDocument* doc = m_view ? m_view->GetDocument() : nullptr;
    if (!m_settingText && m_cleanSavePoint && doc && doc->IsModified())
        doc->ReturnToSavePoint();
    event.Skip();
}

void heTextEditorCtrl::ComeForward()
{
    wxNotebook* tabs = m_view ? m_view->GetNotebook() : nullptr;
    if (tabs && tabs->GetSelection() != 0)
        m_view->ShowEditTab();
}

void heTextEditorCtrl::OnChar(wxKeyEvent& event)
{
    // A typed character reaches the page through OnModified, which also
    // sees changes made without a key.
    ComeForward();
    event.Skip();
}

void heTextEditorCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_SHIFT && key != WXK_CONTROL && key != WXK_ALT && key != WXK_RAW_CONTROL &&
        key != WXK_WINDOWS_LEFT && key != WXK_WINDOWS_RIGHT)
        ComeForward();
    event.Skip();
}

void heTextEditorCtrl::OnCut(wxCommandEvent&)
{
    ComeForward();
    if (CanCut())
    {
        Cut();
        MarkModified();
    }
}

void heTextEditorCtrl::OnPaste(wxCommandEvent&)
{
    ComeForward();
    if (CanPaste())
    {
        Paste();
        MarkModified();
    }
}

void heTextEditorCtrl::OnCopy(wxCommandEvent&)
{
    Copy();
}

void heTextEditorCtrl::OnUndo(wxCommandEvent&)
{
    ComeForward();
    Undo();
}

void heTextEditorCtrl::OnRedo(wxCommandEvent&)
{
    ComeForward();
    Redo();
}

void heTextEditorCtrl::OnUpdateCut(wxUpdateUIEvent& event)
{
    event.Enable(CanCut());
}

void heTextEditorCtrl::OnUpdateCopy(wxUpdateUIEvent& event)
{
    event.Enable(CanCopy());
}

void heTextEditorCtrl::OnUpdatePaste(wxUpdateUIEvent& event)
{
    event.Enable(CanPaste());
}

void heTextEditorCtrl::OnUpdateUndo(wxUpdateUIEvent& event)
{
    event.Enable(CanUndo());
}

void heTextEditorCtrl::OnUpdateRedo(wxUpdateUIEvent& event)
{
    event.Enable(CanRedo());
}

void heTextEditorCtrl::OnModified(wxStyledTextEvent& event)
{
    // Every change of the text, whatever made it (keys, mouse pastes, drops,
    // the control's own commands, undo and redo), is an edit of the page;
    // styling and caret moves are not.
    if (!m_settingText && (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        MarkModified();
    if (event.GetLinesAdded() != 0)
        FitLineNumbers();
    event.Skip();
}

void heTextEditorCtrl::OnUpdateUI(wxStyledTextEvent& event)
{
    // The insertion panel follows the caret when the writer moves it, not
    // at every typed character; once the control is done with the move
    // (this comes while it paints).
    if ((event.GetUpdated() & wxSTC_UPDATE_SELECTION) && !(event.GetUpdated() & wxSTC_UPDATE_CONTENT))
        CallAfter([this] {
            heAttributeEditorContainer* panel = heGetPageHost().GetInsertionPanel();
            if (panel && panel->IsShownOnScreen())
                panel->FollowCaret(this);
        });
    event.Skip();
}
