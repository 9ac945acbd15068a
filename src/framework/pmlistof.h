#ifndef QS_FRAMEWORK_PMLISTOF_H
#define QS_FRAMEWORK_PMLISTOF_H

// A typed view of a wxList for range-for: the framework keeps its documents,
// projects, views and templates in plain wxLists of wxObject, and each loop
// over one would otherwise walk the nodes and cast every element itself.
//
//     for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
//
// The walk is the one a node loop makes: the next node is taken after the
// body has run, so a body must not take the current node out of the list.

#include <wx/list.h>

template <class T>
class pmListOf
{
public:
    explicit pmListOf(const wxList& list) : m_list(list) {}

    class iterator
    {
    public:
        explicit iterator(wxList::compatibility_iterator node) : m_node(node) {}
        T* operator*() const { return static_cast<T*>(m_node->GetData()); }
        iterator& operator++()
        {
            m_node = m_node->GetNext();
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_node != other.m_node; }

    private:
        wxList::compatibility_iterator m_node;
    };

    iterator begin() const { return iterator(m_list.GetFirst()); }
    iterator end() const { return iterator(wxList::compatibility_iterator()); }

private:
    const wxList& m_list;
};

#endif
