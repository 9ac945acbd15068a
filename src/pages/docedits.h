#ifndef QS_PAGES_DOCEDITS_H
#define QS_PAGES_DOCEDITS_H

// Changes that a command makes to a document's text (the links to a renamed
// page): a document a view shows is changed through its view, in one undo
// step; one that no view shows is changed on itself without opening a view,
// handed to its project as any edit, so that the recovery copy and the
// project's save take it.

#include <wx/string.h>

#include <vector>

class pmDocument;

struct heTextChange
{
    size_t start;   // in characters of the text heReadDocumentText gave
    size_t length;
    wxString text;
};

// The document's text as the writer edits it: the shown one, else its own,
// read when needed. False when it has none.
bool heReadDocumentText(pmDocument* doc, wxString& text);

// Applies changes, ascending and not overlapping, to the text
// heReadDocumentText gave. False when the document's text could not be
// changed. Without undoable, a shown page's editor keeps no undo step for
// them (the caller keeps its own).
bool heChangeDocumentText(pmDocument* doc, const std::vector<heTextChange>& changes, bool undoable = true);

#endif
