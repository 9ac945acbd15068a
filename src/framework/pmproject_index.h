#ifndef QS_FRAMEWORK_PMPROJECT_INDEX_H
#define QS_FRAMEWORK_PMPROJECT_INDEX_H

// Pieces shared by the readers of the project index forms.

#include "framework/pmattributes.h"

#include <unordered_map>
#include <utility>
#include <vector>

class pmDocument;
class pmProject;

// The deepest document tree an index may hold (a root's children are at
// depth 1). Everything that walks the tree afterwards recurses, so a deeper
// index is refused rather than read: a hand-made chain of 100,000 folders
// would exhaust the stack long before anyone could use it.
const int pmMaxIndexDepth = 1000;

// Shows a message about the index file; the "%s" becomes the word for project.
int pmShowIndexMessage(const wxString& format, long style);

// The reason given when an index nests deeper than pmMaxIndexDepth.
wxString pmIndexTooDeepMessage();

// Makes the document a non-root record stands for, with every value applied;
// a "folder-document" type becomes legacyFolderType, in values too. Null when
// no template knows the type.
pmDocument* pmMakeIndexDocument(pmProject* project, pmVariantArray& values,
                                const wxString& legacyFolderType);

// Links read records (document, parent key) in reading order, in time linear
// in their number. A record whose parent is missing, or that would close a
// loop, goes under the project root. False, with nothing linked, when the tree
// would be deeper than pmMaxIndexDepth (the project's index problem says so).
bool pmLinkIndexDocuments(pmProject* project,
                          const std::vector<std::pair<pmDocument*, long>>& records,
                          const std::unordered_map<long, pmDocument*>& table);

// Deletes the read documents that are not the project's roots. Only for
// records that are not linked yet.
void pmDiscardIndexDocuments(pmProject* project,
                             const std::vector<std::pair<pmDocument*, long>>& records);

// Whether the bytes are an XML index in the form the program writes, which
// is read without the general parser (see pmProject::OpenIndexXML).
bool pmIsIndexXMLInWrittenForm(const char* data, size_t size);

#endif
