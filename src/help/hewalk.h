#ifndef QS_HELP_HEWALK_H
#define QS_HELP_HEWALK_H

// Calls visit for doc and every document below it, parents first, in the
// order of the tree, without recursion: a deep tree must not exhaust the
// stack.

#include "framework/pmdocview.h"
#include "framework/pmlistof.h"

#include <algorithm>
#include <vector>

template <class Visit>
void heWalkDocuments(pmDocument* doc, Visit visit)
{
    std::vector<pmDocument*> pending;
    if (doc)
        pending.push_back(doc);
    while (!pending.empty())
    {
        pmDocument* current = pending.back();
        pending.pop_back();
        visit(current);
        const size_t at = pending.size();
        for (pmDocument* child : pmListOf<pmDocument>(current->GetChildren()))
            pending.push_back(child);
        std::reverse(pending.begin() + at, pending.end());
    }
}

#endif
