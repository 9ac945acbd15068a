#include "pages/replaceundo.h"

#include "framework/pmdocview.h"
#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "pages/docedits.h"
#include "pages/findreplace.h"
#include "pages/pagehost.h"
#include "pages/texteditorctrl.h"
#include "utils/busy.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>

#include <memory>
#include <unordered_set>

namespace
{
struct Record
{
    pmProject* project = nullptr;
    size_t findLength = 0;
    wxString replacement;
    std::vector<heReplaceAllUndo::Document> documents;
    bool undone = false;
    // The edit sequence when the record was last acted on.
    unsigned long sequence = 0;
};

std::unique_ptr<Record> sRecord;

// The record while its change is still the last one made.
Record* Current()
{
    if (!sRecord)
        return nullptr;
    pmProjectManager* manager = pmGetProjectManager();
    if (sRecord->sequence != pmDocument::GetEditSequence() || !manager || !manager->ProjectExists(sRecord->project))
    {
        sRecord.reset();
        return nullptr;
    }
    return sRecord.get();
}

// Where match i lies in the text with every match replaced (as the Replace
// All left it) or none (as it found it).
size_t Place(const Record& record, const heReplaceAllUndo::Document& document, size_t i, bool replaced)
{
    const size_t start = document.starts[i];
    if (!replaced)
        return start;
    return start - i * record.findLength + i * record.replacement.length();
}

// Whether text is exactly as the Replace All left it (replaced) or as it
// found it.
bool Holds(const Record& record, const heReplaceAllUndo::Document& document, const wxString& text, bool replaced)
{
    for (size_t i = 0; i < document.starts.size(); ++i)
    {
        const size_t at = Place(record, document, i, replaced);
        const size_t length = replaced ? record.replacement.length() : record.findLength;
        if (at + length > text.length())
            return false;
        if (replaced ? text.compare(at, length, record.replacement) != 0
                     : text.compare(at, length, document.found, i * record.findLength, length) != 0)
            return false;
    }
    return true;
}

// A document put back to what its file holds has nothing left to save.
void ForgetIfAsFile(pmDocument* doc)
{
    pmProject* project = doc->GetProject();
    const std::string* stored = project ? project->FindStoredContent(doc->GetFilename()) : nullptr;
    if (!stored || doc->IsModified() || !doc->HasFileInProject())
        return;
    std::string file;
    const wxString path = doc->GetFullPath();
    if (!wxFileName::FileExists(path) || !pmReadFileBytes(path, file) || file != *stored)
        return;
    project->ForgetStoredContent(doc->GetFilename());
    // The title's unsaved mark goes with it.
    if (doc->GetView())
        doc->GetView()->RefreshTitle();
}

bool Apply(bool undo)
{
    Record* record = Current();
    if (!record || record->undone == undo)
        return false;
    const bool replaced = undo;
    std::unordered_set<pmDocument*> live;
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* root = record->project->GetProjectRootNode();
    for (pmDocument* doc = root; doc; doc = manager->FindNextDocument(doc, root))
        live.insert(doc);
    // Every document is checked before any is changed: all or nothing. The
    // texts are read again to be changed, so that no more than one at a
    // time is held.
    for (const heReplaceAllUndo::Document& document : record->documents)
    {
        wxString text;
        if (!live.count(document.doc) || !heReadDocumentText(document.doc, text) ||
            !Holds(*record, document, text, replaced))
        {
            sRecord.reset();
            return false;
        }
    }

    qsBusyCursor busy;
    pmDocument* framePage = heGetPageHost().GetFrameDocument(heGetPageHost().GetTopFrame());
    for (size_t d = 0; d < record->documents.size(); ++d)
    {
        const heReplaceAllUndo::Document& document = record->documents[d];
        pmDocument* doc = document.doc;
        if (doc == framePage)
            heGetPageHost().SelectEditorTab();
        heTextEditorCtrl* editor =
            pmCheckedCast<heTextEditorCtrl>(heFindReplaceDialog::GetViewTextCtrl(doc->GetView()));
        // The editor that made the replacements as one step of its own
        // takes that step back (or again), so that its history goes on.
        if (editor && editor == document.editor && (undo ? editor->CanUndo() : editor->CanRedo()))
        {
            if (undo)
                editor->Undo();
            else
                editor->Redo();
            continue;
        }
        if (doc->GetView())
        {
            std::vector<heTextChange> changes;
            changes.reserve(document.starts.size());
            for (size_t i = 0; i < document.starts.size(); ++i)
                changes.push_back({Place(*record, document, i, replaced),
                                   replaced ? record->replacement.length() : record->findLength,
                                   replaced ? document.found.substr(i * record->findLength, record->findLength)
                                            : record->replacement});
            // Handed over as the closed ones are, unless the writer's own
            // edits wait in it.
            const bool wasModified = doc->IsModified();
            heChangeDocumentText(doc, changes, false);
            if (!wasModified && doc->Save())
                ForgetIfAsFile(doc);
            continue;
        }
        wxString text;
        if (!heReadDocumentText(doc, text))
            continue;
        wxString changed;
        changed.reserve(text.length());
        size_t at = 0;
        for (size_t i = 0; i < document.starts.size(); ++i)
        {
            const size_t place = Place(*record, document, i, replaced);
            changed.append(text, at, place - at);
            if (replaced)
                changed.append(document.found, i * record->findLength, record->findLength);
            else
                changed.append(record->replacement);
            at = place + (replaced ? record->replacement.length() : record->findLength);
        }
        changed.append(text, at, wxString::npos);
        doc->TakeReplaceableText(changed);
        ForgetIfAsFile(doc);
    }
    record->undone = undo;
    record->sequence = pmDocument::GetEditSequence();
    return true;
}
} // namespace

void heReplaceAllUndo::Record(pmProject* project, size_t findLength, const wxString& replacement,
                              std::vector<Document> documents)
{
    sRecord.reset(new ::Record);
    sRecord->project = project;
    sRecord->findLength = findLength;
    sRecord->replacement = replacement;
    sRecord->documents = std::move(documents);
    sRecord->sequence = pmDocument::GetEditSequence();
}

bool heReplaceAllUndo::CanUndo()
{
    const ::Record* record = Current();
    return record && !record->undone;
}

bool heReplaceAllUndo::CanRedo()
{
    const ::Record* record = Current();
    return record && record->undone;
}

bool heReplaceAllUndo::Undo()
{
    return Apply(true);
}

bool heReplaceAllUndo::Redo()
{
    return Apply(false);
}

void heReplaceAllUndo::Forget()
{
    sRecord.reset();
}
