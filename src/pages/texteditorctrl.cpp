#include "pages/texteditorctrl.h"

#include "app/htmleditor.h"
#include "framework/pmdocview.h"
#include "help/heimport_page.h"
#include "pages/texteditorview.h"

#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/strconv.h>

#include <cstring>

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
wxEND_EVENT_TABLE()

bool heDecodePageBytes(const char* data, size_t length, const wxString& encoding, wxString& text)
{
    text.clear();
    if (encoding.empty() || encoding == wxT("<System>"))
    {
        const void* nul = length ? std::memchr(data, 0, length) : nullptr;
        if (nul)
            length = size_t(static_cast<const char*>(nul) - data);
        // ISO-8859-1 gives every byte the character of the same code.
        text = wxString(data, wxConvISO8859_1, length);
        return true;
    }
    wxCSConv conv(encoding);
    if (!conv.IsOk())
        return false;
    if (length == 0)
        return true;
    text = wxString(data, conv, length);
    // The conversion gives nothing for bytes that are not text in it.
    return !text.empty();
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
    heAppCore* app = heGetAppCore();
    SetWrapMode(app && app->GetSettings()->m_wordWrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
    SetupStyles();
}

void heTextEditorCtrl::SetupStyles()
{
    heAppCore* app = heGetAppCore();
    if (app && app->GetSettings()->m_editWindowFont.IsOk())
        StyleSetFont(wxSTC_STYLE_DEFAULT, app->GetSettings()->m_editWindowFont);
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
    SetMarginWidth(0, 18);

    EmptyUndoBuffer();
    SetLexer(wxSTC_LEX_HTML);
    SetHelpText(_("Edit your HTML manual pages here."));
}

void heTextEditorCtrl::SetValue(const wxString& text)
{
    m_settingText = true;
    ClearAll();
    AddText(text);
    m_settingText = false;
    EmptyUndoBuffer();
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
    // The toolkit declares the range reader without const.
    return const_cast<heTextEditorCtrl*>(this)->GetTextRange(0, int(GetLastPosition()));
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
    pmDocument* doc = m_view ? m_view->GetDocument() : nullptr;
    if (doc)
        doc->SetModified(true);
}

void heTextEditorCtrl::OnChar(wxKeyEvent& event)
{
    // A typed character reaches the page through OnModified, which also
    // sees changes made without a key.
    event.Skip();
}

void heTextEditorCtrl::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void heTextEditorCtrl::OnCut(wxCommandEvent&)
{
    if (CanCut())
    {
        Cut();
        MarkModified();
    }
}

void heTextEditorCtrl::OnPaste(wxCommandEvent&)
{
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
    Undo();
}

void heTextEditorCtrl::OnRedo(wxCommandEvent&)
{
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
    event.Skip();
}
