#ifndef QS_PAGES_REPLACEUNDO_H
#define QS_PAGES_REPLACEUNDO_H

// What the last Replace All changed, so that Undo right after it puts back
// every document it changed, shown or not, in one step, and Redo right after
// that Undo does it again. Any other edit of any document ends it.

#include <wx/string.h>

#include <vector>

class heTextEditorCtrl;
class pmDocument;
class pmProject;

class heReplaceAllUndo
{
public:
    // One document's replacements.
    struct Document
    {
        pmDocument* doc = nullptr;
        // Where each match began in the text before, in characters, ascending.
        std::vector<size_t> starts;
        // What the matches held, one after another (they differ in case only).
        wxString found;
        // The editor whose own undo step holds the replacements, or null.
        heTextEditorCtrl* editor = nullptr;
    };

    // Keeps what a Replace All in project just changed, each match findLength
    // characters long, in place of what an earlier one kept.
    static void Record(pmProject* project, size_t findLength, const wxString& replacement,
                       std::vector<Document> documents);
    static bool CanUndo();
    static bool CanRedo();
    // False, and nothing changed, when there is nothing to undo (or redo) or
    // a document is no longer as the Replace All (or its Undo) left it.
    static bool Undo();
    static bool Redo();
    static void Forget();
};

#endif
