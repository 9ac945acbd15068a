#ifndef QS_FRAMEWORK_PMPROJECT_INDEX_H
#define QS_FRAMEWORK_PMPROJECT_INDEX_H

// Pieces shared by the readers of the project index forms.

#include "framework/pmattributes.h"

#include <unordered_map>
#include <utility>
#include <vector>

class pmDocument;
class pmProject;

// Shows a message about the index file; the "%s" becomes the word for project.
int pmShowIndexMessage(const wxString& format, long style);

// Makes the document a non-root record stands for, with every value applied;
// a "folder-document" type becomes legacyFolderType, in values too. Null when
// no template knows the type.
pmDocument* pmMakeIndexDocument(pmProject* project, pmVariantArray& values,
                                const wxString& legacyFolderType);

// Links read records (document, parent key) in reading order. A record whose
// parent is missing, or that would close a loop, goes under the project root.
void pmLinkIndexDocuments(pmProject* project,
                          const std::vector<std::pair<pmDocument*, long>>& records,
                          const std::unordered_map<long, pmDocument*>& table);

// Deletes the read documents that are not the project's roots.
void pmDiscardIndexDocuments(pmProject* project,
                             const std::vector<std::pair<pmDocument*, long>>& records);

#endif
