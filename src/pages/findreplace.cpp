/*
 * Finds and replaces text across the documents of the selected project. DoFind starts in the
 * selected document and moves on through later ones whose content holds the text, showing each and
 * searching its control through a FindTarget. Where the last match was is kept in static members,
 * which the dialog's handlers and the free functions here share, so successive finds continue from
 * one another. ReplaceAll does not use that position: it works out the new text of the documents
 * without a view first, then changes those and the shown ones, and records the result for undo.
 */
#include "pages/findreplace.h"

#include "utils/checkedcast.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "help/heproject.h"
#include "pages/docedits.h"
#include "pages/pagehost.h"
#include "pages/replaceundo.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "ui/uiutils.h"
#include "workspace/pmframe.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmurlview.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

// Static, so that the search words and flags outlive a dialog; each new dialog is created on this
// same object.
wxFindReplaceData heFindReplaceDialog::sm_findData;
// Where the last find or replace took place, or null to start afresh. The pointer is not owned, so
// ForgetDocument has to clear it before the document goes.
pmDocument* heFindReplaceDialog::sm_currentDocument = nullptr;
// In the control's own units: bytes in the page editor, characters in a plain text control.
long heFindReplaceDialog::sm_currentStartPosition = 0;
// Until a dialog has stored its flags, Open takes the case setting from the host instead of from
// sm_findData.
bool heFindReplaceDialog::sm_matchCaseChosen = false;

wxBEGIN_EVENT_TABLE(heFindReplaceDialog, wxFindReplaceDialog)
    EVT_FIND(wxID_ANY, heFindReplaceDialog::OnFind)
    EVT_FIND_NEXT(wxID_ANY, heFindReplaceDialog::OnFind)
    EVT_FIND_REPLACE(wxID_ANY, heFindReplaceDialog::OnReplace)
    EVT_FIND_REPLACE_ALL(wxID_ANY, heFindReplaceDialog::OnReplaceAll)
    EVT_FIND_CLOSE(wxID_ANY, heFindReplaceDialog::OnClose)
    EVT_CHAR_HOOK(heFindReplaceDialog::OnCharHook)
wxEND_EVENT_TABLE()

wxString heConvertFindText(const wxString& text)
{
    // Backslash and n become a line break, while two backslashes and n become one backslash and n,
    // so that the sequence itself can be searched for. Any other backslash stays as typed, also at
    // the end of the text.
    wxString out;
    out.reserve(text.length());
    for (auto it = text.begin(); it != text.end(); ++it)
    {
        if (*it == wxT('\\'))
        {
            auto next = it + 1;
            if (next != text.end() && *next == wxT('n'))
            {
                out += wxT('\n');
                // Set to the last character consumed; the loop's own step then moves past it.
                it = next;
                continue;
            }
            if (next != text.end() && *next == wxT('\\') && next + 1 != text.end() &&
                *(next + 1) == wxT('n'))
            {
                out += wxT("\\n");
                it = next + 1;
                continue;
            }
        }
        out += *it;
    }
    return out;
}

// In ASCII only letters and digits belong to a word. The underscore does not, so a whole-word
// search for "foo" also finds it in "foo_bar".
bool heIsWordChar(wxUniChar c)
{
    if (c.IsAscii())
        return wxIsalnum(c);
    // Beyond ASCII the classification must not hang on the process locale
    // (the C locale knows no letters there): what is neither a blank nor
    // punctuation counts as part of a word.
    const wxUint32 code = c.GetValue();
    // The no-break space, the general punctuation block and the block of CJK symbols and
    // punctuation are excluded by number, so that a dash such as U+2014 ends a word under any
    // locale.
    if (code == 0xA0 || (code >= 0x2000 && code <= 0x206F) || (code >= 0x3000 && code <= 0x303F))
        return false;
    return wxIsalnum(c) || (!wxIsspace(c) && !wxIspunct(c));
}

namespace
{
// A position past the end holds no word character, so a match that closes the text counts as whole
// on that side.
bool IsWordChar(const wxString& text, size_t pos)
{
    return pos < text.length() && heIsWordChar(text[pos]);
}
} // namespace

// Searching "concat cat" for the whole word "cat" meets position 3 first, rejects it for the "n"
// before it, and returns 7. Lower-casing goes character by character, so positions in the lowered
// copy are valid in the original.
long heFindInText(const wxString& haystack, long start, const wxString& text, bool matchCase,
                  bool wholeWord)
{
    // An empty text would match at every position; it is treated as not found.
    if (text.empty() || start < 0)
        return wxNOT_FOUND;
    const wxString hay = matchCase ? haystack : haystack.Lower();
    const wxString pattern = matchCase ? text : text.Lower();
    size_t from = size_t(start);
    while (from <= hay.length())
    {
        const size_t p = hay.find(pattern, from);
        if (p == wxString::npos)
            return wxNOT_FOUND;
        if (!wholeWord || ((p == 0 || !IsWordChar(hay, p - 1)) && !IsWordChar(hay, p + pattern.length())))
            return long(p);
        // Goes on one character after the rejected match, not after its end, so that an
        // overlapping candidate is still seen.
        from = p + 1;
    }
    return wxNOT_FOUND;
}

namespace
{
// The two kinds of editing control behind one set of calls; positions are
// the control's own.
class FindTarget
{
public:
    virtual ~FindTarget() = default;
    virtual long GetCaret() const = 0;
    virtual void GetSelection(long& from, long& to) const = 0;
    // The next match at or after from.
    virtual bool Find(long from, const wxString& text, bool matchCase, bool wholeWord, long& start,
                      long& end) = 0;
    virtual void Highlight(long from, long to) = 0;
    // Where the inserted text ends.
    virtual long Replace(long from, long to, const wxString& text) = 0;
};

// Works in byte positions of the editor's UTF-8 text, so stepping and measuring are left to the
// control instead of counting characters.
class EditorTarget : public FindTarget
{
public:
    explicit EditorTarget(heTextEditorCtrl* ctrl) : m_ctrl(ctrl) {}
    long GetCaret() const override { return m_ctrl->GetInsertionPoint(); }
    void GetSelection(long& from, long& to) const override { m_ctrl->GetSelection(&from, &to); }
    bool Find(long from, const wxString& text, bool matchCase, bool wholeWord, long& start,
              long& end) override
    {
        if (text.empty())
            return false;
        const long last = m_ctrl->GetLastPosition();
        // A position inside a character (a step of one from a match) moves
        // to the next character.
        if (from > 0 && from < last)
            from = m_ctrl->PositionAfter(m_ctrl->PositionBefore(int(from)));
        while (from <= last)
        {
            // Set again on every turn, because a successful search moves the target onto the
            // match.
            m_ctrl->SetTargetRange(int(from), int(last));
            m_ctrl->SetSearchFlags(matchCase ? wxSTC_FIND_MATCHCASE : 0);
            const int p = m_ctrl->SearchInTarget(text);
            if (p < 0)
                return false;
            // Taken from the control, because the match's length in bytes can differ from the
            // number of characters searched for.
            const int e = m_ctrl->GetTargetEnd();
            if (!wholeWord || (!IsWordAt(m_ctrl->PositionBefore(p), p) &&
                               !IsWordAt(e, m_ctrl->PositionAfter(e))))
            {
                start = p;
                end = e;
                return true;
            }
            from = m_ctrl->PositionAfter(p);
            // PositionAfter does not move at the end of the text; without this test the loop could
            // stay on the same place.
            if (from == p)
                return false;
        }
        return false;
    }
    // The focus stays with the find dialog, so that Enter finds again
    // instead of typing over the match; the dialog hands it over on close.
    void Highlight(long from, long to) override
    {
        m_ctrl->ShowPosition(from);
        m_ctrl->SetSelection(from, to);
    }
    long Replace(long from, long to, const wxString& text) override
    {
        m_ctrl->SetTargetRange(int(from), int(to));
        m_ctrl->ReplaceTarget(text);
        // After a replacement the target covers the inserted text, so its end is where that text
        // ends.
        return m_ctrl->GetTargetEnd();
    }

private:
    // Looks at the one character between two neighbouring positions. At either end of the text the
    // two are equal, which counts as no word character.
    bool IsWordAt(int from, int to) const
    {
        if (from >= to)
            return false;
        const wxString c = m_ctrl->GetTextRange(from, to);
        return !c.empty() && heIsWordChar(c[0]);
    }

    heTextEditorCtrl* m_ctrl;
};

// Works in characters of the control's value, which heFindInText searches as a whole.
class PlainTarget : public FindTarget
{
public:
    explicit PlainTarget(wxTextCtrl* ctrl) : m_ctrl(ctrl) {}
    long GetCaret() const override { return m_ctrl->GetInsertionPoint(); }
    void GetSelection(long& from, long& to) const override { m_ctrl->GetSelection(&from, &to); }
    bool Find(long from, const wxString& text, bool matchCase, bool wholeWord, long& start,
              long& end) override
    {
        const long p = heFindInText(m_ctrl->GetValue(), from, text, matchCase, wholeWord);
        if (p == wxNOT_FOUND)
            return false;
        start = p;
        end = p + long(text.length());
        return true;
    }
    // The focus stays with the find dialog, so that Enter finds again
    // instead of typing over the match; the dialog hands it over on close.
    void Highlight(long from, long to) override
    {
        m_ctrl->ShowPosition(from);
        m_ctrl->SetSelection(from, to);
    }
    long Replace(long from, long to, const wxString& text) override
    {
        m_ctrl->Replace(from, to, text);
        return from + long(text.length());
    }

private:
    wxTextCtrl* m_ctrl;
};

// Gives null for a window of neither kind, which callers take as "cannot be searched".
std::unique_ptr<FindTarget> MakeTarget(wxWindow* window)
{
    if (heTextEditorCtrl* editor = pmCheckedCast<heTextEditorCtrl>(window))
        return std::unique_ptr<FindTarget>(new EditorTarget(editor));
    if (wxTextCtrl* text = pmCheckedCast<wxTextCtrl>(window))
        return std::unique_ptr<FindTarget>(new PlainTarget(text));
    return nullptr;
}

// The search starts at the control's caret: where that differs from the kept position the caret
// wins, so a click elsewhere moves the search. A hit keeps the beginning of the match, a miss puts
// the position back to 0.
bool FindAndHighlight(FindTarget& target, const wxString& text, bool matchCase, bool wholeWord)
{
    long& start = heFindReplaceDialog::sm_currentStartPosition;
    if (target.GetCaret() != start)
        start = target.GetCaret();
    long from = 0, to = 0;
    if (!target.Find(start, text, matchCase, wholeWord, from, to))
    {
        start = 0;
        return false;
    }
    start = from;
    target.Highlight(from, to);
    return true;
}

// The document must have been shown already, since without a view there is no control to search.
// The Edit tab is brought forward only on a hit, as the match is highlighted there.
bool FindInDocument(pmDocument* doc, const wxString& text, bool matchCase, bool wholeWord)
{
    std::unique_ptr<FindTarget> target =
        MakeTarget(heFindReplaceDialog::GetViewTextCtrl(doc ? doc->GetView() : nullptr));
    if (!target || !FindAndHighlight(*target, text, matchCase, wholeWord))
        return false;
    heGetPageHost().SelectEditorTab();
    return true;
}

int SearchFlags(bool matchCase)
{
    return matchCase ? 0 : 1;
}
} // namespace

heFindReplaceDialog::heFindReplaceDialog(wxWindow* parent, const wxString& title, long style)
    : m_findReplace((style & wxFR_REPLACEDIALOG) != 0)
{
    UIUtilities::SetStandardWindowVariant(this);
    Create(parent, &sm_findData, title, style);
    // The toolkit's dialog has no option for it, so the escape is stated.
    if (wxSizer* sizer = GetSizer())
    {
        // Under the fields, which the toolkit keeps in the first column.
        wxSizer* column = sizer;
        wxBoxSizer* box = dynamic_cast<wxBoxSizer*>(sizer);
        // The hint goes into the first column when the toolkit laid the dialog out as a row that
        // begins with a sizer; with any other layout it goes into the outer sizer.
        if (box && box->GetOrientation() == wxHORIZONTAL && box->GetItemCount() > 0 &&
            box->GetItem(size_t(0))->IsSizer())
            column = box->GetItem(size_t(0))->GetSizer();
        wxStaticText* hint = new wxStaticText(
            this, wxID_STATIC,
            _("\\n finds or inserts a line break; \\\\n finds a backslash followed by n."));
        hint->Wrap(300);
        column->Add(hint, 0, wxALL, 5);
        // Create has already sized the dialog without the hint, so the size has to be worked out
        // again.
        sizer->SetSizeHints(this);
        sizer->Fit(this);
    }
    // Enter in a field means Find Next (OnCharHook); the button says so.
    if (wxButton* find = wxDynamicCast(FindWindow(wxID_FIND), wxButton))
        find->SetDefault();
    // A new dialog starts its search afresh, from the selected document.
    sm_currentDocument = nullptr;
    sm_currentStartPosition = 0;
    hePageHost& host = heGetPageHost();
    // Registered only when there is a top frame; OnClose uses the same test before it unregisters
    // and destroys the dialog.
    if (host.GetTopFrame())
        host.SetFindDialog(this);
}

heFindReplaceDialog::~heFindReplaceDialog()
{
    hePageHost& host = heGetPageHost();
    // Destroying a dialog is deferred, so when Open swaps one kind for the other, the new dialog
    // may be registered before the old one's destructor runs. The test keeps the old one from
    // clearing that entry.
    if (host.GetFindDialog() == this)
        host.SetFindDialog(nullptr);
}

// Has to be called before a document is deleted, because DoFind and OnClose follow the kept
// pointer. Any other document leaves the search where it is.
void heFindReplaceDialog::ForgetDocument(pmDocument* doc)
{
    if (doc && doc == sm_currentDocument)
    {
        sm_currentDocument = nullptr;
        sm_currentStartPosition = 0;
    }
}

// An open dialog of the wanted kind is just raised; one of the other kind is replaced, and the
// search words carry over in sm_findData. Returns false when there is no top frame.
bool heFindReplaceDialog::Open(bool replace)
{
    hePageHost& host = heGetPageHost();
    pmFrame* frame = host.GetTopFrame();
    if (!frame)
        return false;
    if (heFindReplaceDialog* open = dynamic_cast<heFindReplaceDialog*>(host.GetFindDialog()))
    {
        if (open->IsFindReplace() == replace)
        {
            open->Raise();
            return true;
        }
        host.SetFindDialog(nullptr);
        open->Destroy();
    }
    int flags = wxFR_DOWN;
    if (host.GetSearchMatchWholeWord())
        flags |= wxFR_WHOLEWORD;
    // The project search owns "Search/IgnoreCase"; it only seeds the
    // run's first dialog.
    const bool matchCase =
        sm_matchCaseChosen ? (sm_findData.GetFlags() & wxFR_MATCHCASE) != 0 : !host.GetSearchIgnoreCase();
    if (matchCase)
        flags |= wxFR_MATCHCASE;
    // Must come before the dialog is created, which reads its check boxes from these flags.
    sm_findData.SetFlags(flags);
    heFindReplaceDialog* dialog =
        replace ? new heFindReplaceDialog(frame, _("Find and replace text in documents"), wxFR_REPLACEDIALOG)
                : new heFindReplaceDialog(frame, _("Find text in documents"), wxFR_NOUPDOWN);
    dialog->Show();
    return true;
}

// Declared first in a handler, so that its destructor runs last, after documents and message boxes
// have been shown. If the focus was outside the dialog, the search field gets it.
heFindReplaceDialog::KeepFocus::KeepFocus(heFindReplaceDialog* dialog)
    : m_dialog(dialog), m_focus(wxWindow::FindFocus())
{
    if (!m_focus || wxGetTopLevelParent(m_focus) != dialog)
        m_focus = dialog->m_textFind;
}

heFindReplaceDialog::KeepFocus::~KeepFocus()
{
    // A dialog that was hidden meanwhile must not be raised again.
    if (!m_dialog->IsShown())
        return;
    // Showing another document or the Edit tab may have asked for the main
    // window to be activated; the window manager hears this request after.
    m_dialog->Raise();
    if (m_focus)
        m_focus->SetFocus();
}

// Plain Enter in one of the dialog's text fields is turned into a press of the find button and
// consumed. Other keys, and Enter on a button or with a modifier, are passed on.
void heFindReplaceDialog::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    wxTextCtrl* field = pmCheckedCast<wxTextCtrl>(wxWindow::FindFocus());
    // The toolkit's dialog has no default button, so Enter in its fields
    // would do nothing; a writer means Find Next.
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers() || !field ||
        wxGetTopLevelParent(field) != this || !FindWindow(wxID_FIND))
    {
        event.Skip();
        return;
    }
    wxCommandEvent find(wxEVT_BUTTON, wxID_FIND);
    find.SetEventObject(FindWindow(wxID_FIND));
    GetEventHandler()->ProcessEvent(find);
}

// The whole-word choice goes to the host, from which Open reads it back; the case choice lives on
// in sm_findData, and from now on Open takes it from there.
void heFindReplaceDialog::StoreFlags(int flags)
{
    sm_findData.SetFlags(wxUint32(flags));
    sm_matchCaseChosen = true;
    heGetPageHost().SetSearchMatchWholeWord((flags & wxFR_WHOLEWORD) != 0);
}

void heFindReplaceDialog::NoMoreMatches()
{
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->MsgBox(_("No more matches."), _("Find"), wxOK | wxICON_INFORMATION, this, -1, -1);
    // The next find begins again with the document selected then.
    sm_currentDocument = nullptr;
    sm_currentStartPosition = 0;
}

void heFindReplaceDialog::OnFind(wxFindDialogEvent& event)
{
    KeepFocus keep(this);
    const int flags = event.GetFlags();
    StoreFlags(flags);
    if (!DoFind(heConvertFindText(event.GetFindString()), (flags & wxFR_MATCHCASE) != 0,
                (flags & wxFR_WHOLEWORD) != 0))
        NoMoreMatches();
}

void heFindReplaceDialog::OnReplace(wxFindDialogEvent& event)
{
    KeepFocus keep(this);
    const int flags = event.GetFlags();
    StoreFlags(flags);
    const wxString text = heConvertFindText(event.GetFindString());
    const wxString replacement = heConvertFindText(event.GetReplaceString());
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* doc = manager ? manager->GetSelectedDocument(0) : nullptr;
    std::unique_ptr<FindTarget> target = MakeTarget(GetViewTextCtrl(doc ? doc->GetView() : nullptr));
    if (!target)
        return;
    long from = 0, to = 0;
    target->GetSelection(from, to);
    // Replace works on the selection, which a preceding find leaves on its match. With nothing
    // selected it neither replaces nor searches on.
    if (from == to || from < 0 || to < 0)
        return;
    target->Replace(from, to, replacement);
    doc->SetModified(true);
    // Naming the caret and this document as the last place makes DoFind continue here, behind the
    // inserted text, instead of starting anew.
    sm_currentStartPosition = target->GetCaret();
    sm_currentDocument = doc;
    if (!DoFind(text, (flags & wxFR_MATCHCASE) != 0, (flags & wxFR_WHOLEWORD) != 0))
        NoMoreMatches();
}

void heFindReplaceDialog::OnReplaceAll(wxFindDialogEvent& event)
{
    KeepFocus keep(this);
    const int flags = event.GetFlags();
    StoreFlags(flags);
    bool cancelled = false;
    // A cancelled run and one without matches both return 0; the flag tells them apart for the
    // message below.
    const int count = ReplaceAll(heConvertFindText(event.GetFindString()),
                                 heConvertFindText(event.GetReplaceString()),
                                 (flags & wxFR_MATCHCASE) != 0, (flags & wxFR_WHOLEWORD) != 0, &cancelled);
    // Positions kept from before no longer fit the changed texts.
    sm_currentDocument = nullptr;
    sm_currentStartPosition = 0;
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    if (cancelled)
        manager->MsgBox(_("Replace All was cancelled: no document was changed."), _("Find"),
                        wxOK | wxICON_INFORMATION, this, -1, -1);
    else
        manager->MsgBox(count ? wxString::Format(wxPLURAL("%d replacement made.", "%d replacements made.", count), count)
                              : wxString(_("No more matches.")),
                        _("Find"), wxOK | wxICON_INFORMATION, this, -1, -1);
}

void heFindReplaceDialog::OnClose(wxFindDialogEvent& event)
{
    StoreFlags(event.GetFlags());
    // The writer goes on where the last match was found.
    if (sm_currentDocument)
        if (wxWindow* ctrl = GetViewTextCtrl(sm_currentDocument->GetView()))
            ctrl->SetFocus();
    hePageHost& host = heGetPageHost();
    if (host.GetTopFrame())
    {
        // Unregistered before the deferred destruction, so that Open does not raise a dialog that
        // is on its way out.
        host.SetFindDialog(nullptr);
        Destroy();
    }
}

// The one place that knows which control holds a view's text: a page, a text note, or the
// description of a link. Find, replace and the functions of docedits.h all go through it, so a
// kind of view added here is reached by all of them. Null means the view has no such text.
wxWindow* heFindReplaceDialog::GetViewTextCtrl(pmView* view)
{
    if (!view)
        return nullptr;
    if (heTextEditorView* page = pmCheckedCast<heTextEditorView>(view))
        return page->GetTextCtrl();
    if (pmTextNoteView* note = pmCheckedCast<pmTextNoteView>(view))
        return note->GetTextCtrl();
    if (pmURLView* link = pmCheckedCast<pmURLView>(view))
        return link->GetURLPanel() ? link->GetURLPanel()->GetDescriptionTextCtrl() : nullptr;
    return nullptr;
}

bool heFindReplaceDialog::FindAndHighlightText(heTextEditorCtrl* ctrl, const wxString& text,
                                               bool matchCase, bool wholeWord)
{
    // The target merely stores the pointer; a null control is caught by the test before anything
    // is called on it.
    EditorTarget target(ctrl);
    return ctrl && FindAndHighlight(target, text, matchCase, wholeWord);
}

bool heFindReplaceDialog::FindAndHighlightText(wxTextCtrl* ctrl, const wxString& text,
                                               bool matchCase, bool wholeWord)
{
    PlainTarget target(ctrl);
    return ctrl && FindAndHighlight(target, text, matchCase, wholeWord);
}

// Starts after start, or from the project manager's root node when start is null, and start itself
// is not examined. The whole-word flag is not used, so a document may be returned that holds the
// text only inside longer words; DoFind finds that out in the control.
pmDocument* heFindReplaceDialog::FindNextDocument(pmDocument* start, const wxString& text,
                                                  bool matchCase, bool)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || text.empty())
        return nullptr;
    const wxString pattern = matchCase ? text : text.Lower();
    pmDocument* doc = start ? manager->FindNextDocument(start, nullptr)
                            : manager->FindNextDocument(manager->GetRootNode(), nullptr);
    for (; doc; doc = manager->FindNextDocument(doc, nullptr))
        if (doc->SearchContent(pattern, 0, SearchFlags(matchCase)) != -1)
            return doc;
    return nullptr;
}

// Returns true with the match highlighted and its document kept as the current one. On false the
// kept place is cleared, except that the early refusal for an empty text or no suitable project
// leaves it alone.
bool heFindReplaceDialog::DoFind(const wxString& text, bool matchCase, bool wholeWord)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || text.empty() || !pmCheckedCast<heProject>(manager->GetSelectedProject()))
        return false;
    pmDocument* sel = manager->GetSelectedDocument(0);
    pmDocument*& current = sm_currentDocument;
    // The kept document counts only while something of the same project is selected.
    if (current && (!sel || current->GetProject() != sel->GetProject()))
        current = nullptr;
    if (current)
    {
        if (current == sel)
            sm_currentStartPosition++;
        else
        {
            // The writer has selected another document since; the search moves there.
            current = nullptr;
            sm_currentStartPosition = 0;
        }
    }
    if (!current)
    {
        // The selected document is tried even if its content might not hold the text. Without a
        // selection, the first document that does is taken.
        current = sel ? sel : FindNextDocument(nullptr, text, matchCase, false);
        if (!current)
            return false;
    }
    // The two differ only when nothing was selected and the document came from the content search;
    // it needs a view before it can be searched.
    if (current != sel)
        manager->ShowDocument(current, true, nullptr);
    if (FindInDocument(current, text, matchCase, wholeWord))
        return true;
    // Every later document that holds the text is tried before giving up:
    // one may hold it only inside longer words.
    for (pmDocument* next = FindNextDocument(current, text, matchCase, false); next;
         next = FindNextDocument(next, text, matchCase, false))
    {
        sm_currentStartPosition = 0;
        // Kept before the search, so that on a hit the next find continues in this document.
        current = next;
        manager->ShowDocument(next, true, nullptr);
        if (FindInDocument(next, text, matchCase, wholeWord))
            return true;
    }
    // The search ends with the last document and does not wrap round to the first.
    sm_currentStartPosition = 0;
    current = nullptr;
    return false;
}

namespace
{
// Every match of text in haystack replaced by replacement, as the find
// finds them (left to right, a match never overlapping the one before);
// the number of replacements. Where each match began and what it held are
// added to undo.
int ReplaceInText(const wxString& haystack, const wxString& text, const wxString& replacement,
                  bool matchCase, bool wholeWord, wxString& result, heReplaceAllUndo::Document& undo)
{
    // Replacing "aa" by "b" in "aaa" matches at 0, goes on from 2, finds nothing more and gives
    // "ba" with a count of 1. text must not be empty, or from would never advance; ReplaceAll sees
    // to that. Without a match result stays empty, so callers must go by the count: an empty
    // result can also be a real one.
    int count = 0;
    long from = 0;
    size_t copied = 0;
    result.clear();
    // The lower-case copy is made once for the whole text, not per match.
    const wxString hay = matchCase ? wxString() : haystack.Lower();
    const wxString pattern = matchCase ? text : text.Lower();
    const wxString& searched = matchCase ? haystack : hay;
    while (size_t(from) <= searched.length())
    {
        const size_t p = searched.find(pattern, size_t(from));
        if (p == wxString::npos)
            break;
        if (wholeWord && ((p > 0 && IsWordChar(searched, p - 1)) || IsWordChar(searched, p + pattern.length())))
        {
            // Nothing is copied for a rejected match; its characters go over with the next
            // unchanged stretch.
            from = long(p) + 1;
            continue;
        }
        if (!count)
            result.reserve(haystack.length());
        // Copied from the original and not from the lowered text, so that what lies between
        // matches keeps its case.
        result.append(haystack, copied, p - copied);
        result.append(replacement);
        // The place in the old text, not in the new one; ReplaceAll builds its edits from these.
        undo.starts.push_back(p);
        // The matches are stored end to end without separators; as each has the length of text,
        // they can be cut apart again.
        undo.found.append(haystack, p, text.length());
        copied = p + text.length();
        from = long(copied);
        ++count;
    }
    if (count)
        result.append(haystack, copied, wxString::npos);
    return count;
}
} // namespace

// Returns the number of replacements made, not of documents changed. Cancelling is possible only
// during the first pass over the documents; a cancelled run returns 0 and sets cancelled.
int heFindReplaceDialog::ReplaceAll(const wxString& text, const wxString& replacement,
                                    bool matchCase, bool wholeWord, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    pmProjectManager* manager = pmGetProjectManager();
    heProject* project = manager ? pmCheckedCast<heProject>(manager->GetSelectedProject()) : nullptr;
    pmDocument* root = project ? project->GetProjectRootNode() : nullptr;
    if (!root || text.empty())
        return 0;
    // The list is gathered before the search, which gives the progress its total.
    std::vector<pmDocument*> documents;
    for (pmDocument* doc = manager->FindNextDocument(root, root); doc;
         doc = manager->FindNextDocument(doc, root))
        documents.push_back(doc);

    // First every document is searched and its new text made, with the
    // progress and its Cancel; nothing is changed until that is over, so
    // that Cancel leaves every document as it was. Documents a view shows
    // are changed through the view, in one undo step each.
    struct Change
    {
        wxString text;
        int count;
        heReplaceAllUndo::Document undo;
    };
    std::vector<Change> changes;
    std::vector<pmDocument*> shown;
    {
        // The host may give no progress. The scope refers to it, so it is declared second and goes
        // first; both are gone before the changes begin.
        std::unique_ptr<heProgress> progress = heGetPageHost().MakeProgress(_("Replace All"));
        std::unique_ptr<heProgressScope> scope;
        if (progress)
            scope.reset(new heProgressScope(*progress));
        for (size_t i = 0; i < documents.size(); ++i)
        {
            pmDocument* doc = documents[i];
            if (!heProgressStep(i, documents.size(), [&] {
                    return wxString::Format(_("Replace All: document %zu of %zu: %s"), i + 1,
                                            documents.size(), doc->GetName());
                }))
            {
                if (cancelled)
                    *cancelled = true;
                return 0;
            }
            // A document with a view is only noted here and read later, straight before its
            // change, so that its edits fit the text in the control. A view without a text control
            // is left out.
            if (doc->GetView())
            {
                if (GetViewTextCtrl(doc->GetView()))
                    shown.push_back(doc);
                continue;
            }
            wxString before;
            if (!doc->ReadReplaceableText(before))
                continue;
            Change change{wxString(), 0, {}};
            change.undo.doc = doc;
            change.count = ReplaceInText(before, text, replacement, matchCase, wholeWord, change.text, change.undo);
            // Only documents with a match keep their new text in memory.
            if (change.count)
                changes.push_back(std::move(change));
        }
    }

    // What was changed is kept, so that Undo right after this takes it all back.
    std::vector<heReplaceAllUndo::Document> done;
    int count = 0;
    for (Change& change : changes)
    {
        // A document that does not take its new text adds nothing to the count or to the undo
        // record.
        if (change.undo.doc->TakeReplaceableText(change.text))
        {
            count += change.count;
            done.push_back(std::move(change.undo));
        }
    }
    for (pmDocument* doc : shown)
    {
        wxString before, after;
        if (!heReadDocumentText(doc, before))
            continue;
        heReplaceAllUndo::Document undo;
        undo.doc = doc;
        const int here = ReplaceInText(before, text, replacement, matchCase, wholeWord, after, undo);
        if (!here)
            continue;
        std::vector<heTextChange> edits;
        edits.reserve(undo.starts.size());
        // ReplaceInText finds matches from left to right without overlap, which is the order
        // heChangeDocumentText needs.
        for (size_t start : undo.starts)
            edits.push_back({start, text.length(), replacement});
        // The page in the main window shows its changed source.
        if (doc == heGetPageHost().GetFrameDocument(heGetPageHost().GetTopFrame()))
            heGetPageHost().SelectEditorTab();
        if (!heChangeDocumentText(doc, edits))
            continue;
        // Null when the text is in a plain text control instead of the page editor.
        undo.editor = pmCheckedCast<heTextEditorCtrl>(GetViewTextCtrl(doc->GetView()));
        count += here;
        done.push_back(std::move(undo));
    }
    // A Replace All that changed nothing leaves the one before it the last change.
    if (!done.empty())
        heReplaceAllUndo::Record(project, text.length(), replacement, std::move(done));
    return count;
}
