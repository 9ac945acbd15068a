/*
 * Reads and changes a document's text wherever it currently lives: in the page editor, in a plain
 * text control, or in the document itself when it has no view. Both functions choose the place by
 * the same tests, so offsets taken from the text read fit the text changed, provided nothing edits
 * it in between.
 */
#include "pages/docedits.h"

#include "framework/pmdocview.h"
#include "pages/findreplace.h"
#include "pages/texteditorctrl.h"
#include "utils/checkedcast.h"

#include <wx/textctrl.h>

bool heReadDocumentText(pmDocument* doc, wxString& text)
{
    if (!doc)
        return false;
    wxWindow* shown = heFindReplaceDialog::GetViewTextCtrl(doc->GetView());
    if (heTextEditorCtrl* editor = pmCheckedCast<heTextEditorCtrl>(shown))
    {
        text = editor->GetValue();
        return true;
    }
    if (wxTextCtrl* plain = pmCheckedCast<wxTextCtrl>(shown))
    {
        text = plain->GetValue();
        return true;
    }
    // A view without a text control is refused, rather than changing the document behind it.
    return !doc->GetView() && doc->ReadReplaceableText(text);
}

bool heChangeDocumentText(pmDocument* doc, const std::vector<heTextChange>& changes, bool undoable)
{
    if (!doc)
        return false;
    // Nothing to do is a success and does not mark the document as modified.
    if (changes.empty())
        return true;
    wxWindow* shown = heFindReplaceDialog::GetViewTextCtrl(doc->GetView());
    if (heTextEditorCtrl* editor = pmCheckedCast<heTextEditorCtrl>(shown))
    {
        // The editor counts in bytes of UTF-8: each change's place is found
        // from the one before it.
        const wxString text = editor->GetValue();
        std::vector<std::pair<int, int>> places;
        size_t at = 0;
        long bytes = 0;
        for (const heTextChange& change : changes)
        {
            // Only the gap since the last change is measured. In "é a b" a change at character 2
            // of length 1 has the three bytes of "é " before it and so covers bytes 3 to 4.
            bytes += heTextEditorCtrl::TextLength(text.substr(at, change.start - at));
            const long length = heTextEditorCtrl::TextLength(text.substr(change.start, change.length));
            places.emplace_back(int(bytes), int(bytes + length));
            bytes += length;
            at = change.start + change.length;
        }
        if (undoable)
            editor->BeginUndoAction();
        else
            editor->SetUndoCollection(false);
        // From last to first, so that the places of the changes still to come are not shifted.
        for (size_t i = changes.size(); i-- > 0;)
        {
            editor->SetTargetRange(places[i].first, places[i].second);
            editor->ReplaceTarget(changes[i].text);
        }
        if (undoable)
            editor->EndUndoAction();
        else
        {
            editor->SetUndoCollection(true);
            // Steps kept from before would now undo at the wrong places.
            editor->EmptyUndoBuffer();
        }
        doc->SetModified(true);
        return true;
    }
    if (wxTextCtrl* plain = pmCheckedCast<wxTextCtrl>(shown))
    {
        // Back to front again, here directly in characters; undoable makes no difference to this
        // control.
        for (size_t i = changes.size(); i-- > 0;)
            plain->Replace(long(changes[i].start), long(changes[i].start + changes[i].length), changes[i].text);
        doc->SetModified(true);
        return true;
    }
    wxString text;
    if (doc->GetView() || !doc->ReadReplaceableText(text))
        return false;
    // The new text is built in one pass from the unchanged gaps and the replacements, then handed
    // over whole.
    wxString changed;
    changed.reserve(text.length());
    size_t at = 0;
    for (const heTextChange& change : changes)
    {
        changed.append(text, at, change.start - at);
        changed.append(change.text);
        at = change.start + change.length;
    }
    changed.append(text, at, wxString::npos);
    return doc->TakeReplaceableText(changed);
}
