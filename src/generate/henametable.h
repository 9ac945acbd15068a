#ifndef QS_GENERATE_HENAMETABLE_H
#define QS_GENERATE_HENAMETABLE_H

// Values by name, held side by side in the order their names came and found
// through a table of indices: a walk over thousands of pages in their order
// reads memory in order, where a node per name scattered over the heap costs
// a cache miss or two for every name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

template <class Value>
class heNameTable
{
public:
    Value* Find(const std::string& name)
    {
        const uint32_t index = m_slots.empty() ? 0 : m_slots[Slot(name, Hash(name))];
        return index ? &m_entries[index - 1].value : nullptr;
    }
    const Value* Find(const std::string& name) const { return const_cast<heNameTable*>(this)->Find(name); }

    // The value of name, made when there is none (made says so). Valid
    // until the next name is made.
    Value& Get(const std::string& name, bool* made = nullptr)
    {
        // At most half the slots used, the dead entries counted.
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            Rebuild(m_live + 1);
        const size_t hash = Hash(name);
        const size_t at = Slot(name, hash);
        if (made)
            *made = !m_slots[at];
        if (m_slots[at])
            return m_entries[m_slots[at] - 1].value;
        m_entries.push_back(Entry{name, hash, true, Value()});
        m_slots[at] = uint32_t(m_entries.size());
        ++m_live;
        return m_entries.back().value;
    }

    bool Erase(const std::string& name)
    {
        const uint32_t index = m_slots.empty() ? 0 : m_slots[Slot(name, Hash(name))];
        if (!index)
            return false;
        // Its slot stays taken, so that the names after it are found.
        Entry& entry = m_entries[index - 1];
        entry.live = false;
        entry.value = Value();
        --m_live;
        return true;
    }

    void Clear()
    {
        std::vector<Entry>().swap(m_entries);
        std::vector<uint32_t>().swap(m_slots);
        m_live = 0;
    }

    size_t Size() const { return m_live; }

    // Room for count names.
    void Reserve(size_t count)
    {
        if (count * 2 > m_slots.size())
            Rebuild(count);
    }

    // Calls f(value) for every name's value, in the order the names came.
    template <class F>
    void ForEach(F f)
    {
        for (Entry& entry : m_entries)
            if (entry.live)
                f(entry.value);
    }

private:
    struct Entry
    {
        std::string name;
        size_t hash = 0;
        bool live = false;
        Value value;
    };

    static size_t Hash(const std::string& name) { return std::hash<std::string>()(name); }

    // The slot of name with that hash, or the empty one where it would go.
    size_t Slot(const std::string& name, size_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask)
        {
            const uint32_t index = m_slots[at];
            if (!index)
                return at;
            const Entry& entry = m_entries[index - 1];
            if (entry.hash == hash && entry.live && entry.name == name)
                return at;
        }
    }

    // Room for count live names; the dead ones are let go.
    void Rebuild(size_t count)
    {
        std::vector<Entry> live;
        live.reserve(std::max<size_t>(count, 8));
        for (Entry& entry : m_entries)
            if (entry.live)
                live.push_back(std::move(entry));
        m_entries.swap(live);
        // Twice the live names ahead, so that a table taking in thousands
        // of names is rebuilt only a few times.
        size_t slots = 16;
        while (slots < count * 4)
            slots *= 2;
        m_slots.assign(slots, 0);
        const size_t mask = slots - 1;
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            size_t at = m_entries[i].hash & mask;
            while (m_slots[at])
                at = (at + 1) & mask;
            m_slots[at] = uint32_t(i + 1);
        }
    }

    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_slots;   // an entry's index + 1; 0: empty
    size_t m_live = 0;
};

#endif
