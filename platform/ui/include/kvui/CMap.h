// Maps over std::map: walking one visits the keys in ascending order.
// CMultiMap keeps equal keys in the order they were added.
#pragma once

#include "kvui/CObject.h"
#include "kvui/CString.h"

#include <map>

template <typename Container, typename KEY, typename VALUE> class KvMapBase : public CObject {
public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    void RemoveAll() { m_items.clear(); }

    POSITION GetStartPosition() const { return m_items.empty() ? nullptr : Pos(m_items.begin()); }
    // Walks in key order; pos becomes NULL after the last entry.
    template <typename K, typename V> void GetNextAssoc(POSITION& pos, K& key, V& value) const {
        auto it = Iter(pos);
        key = it->first;
        value = it->second;
        ++it;
        pos = it == m_items.end() ? nullptr : Pos(it);
    }

protected:
    using Iterator = typename Container::const_iterator;
    static POSITION Pos(Iterator it) {
        return reinterpret_cast<POSITION>(const_cast<typename Container::value_type*>(&*it));
    }
    // A position is the address of an entry; its key finds the entry again.
    Iterator Iter(POSITION pos) const {
        auto entry = reinterpret_cast<const typename Container::value_type*>(pos);
        auto range = m_items.equal_range(entry->first);
        for (auto it = range.first; it != range.second; ++it)
            if (&*it == entry)
                return it;
        return m_items.end();
    }

    Container m_items;
};

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap : public KvMapBase<std::map<KEY, VALUE>, KEY, VALUE> {
public:
    BOOL Lookup(ARG_KEY key, VALUE& value) const {
        auto it = this->m_items.find(KEY(key));
        if (it == this->m_items.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key) { return this->m_items[KEY(key)]; }
    void SetAt(ARG_KEY key, ARG_VALUE value) { this->m_items[KEY(key)] = value; }
    BOOL RemoveKey(ARG_KEY key) { return this->m_items.erase(KEY(key)) ? TRUE : FALSE; }
};

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMultiMap : public KvMapBase<std::multimap<KEY, VALUE>, KEY, VALUE> {
public:
    void Add(ARG_KEY key, ARG_VALUE value) { this->m_items.emplace(KEY(key), value); }
    // The first value added under key.
    BOOL Lookup(ARG_KEY key, VALUE& value) const {
        auto it = this->m_items.find(KEY(key));
        if (it == this->m_items.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    INT_PTR RemoveKey(ARG_KEY key) { return static_cast<INT_PTR>(this->m_items.erase(KEY(key))); }
};

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {};
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {};
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {};
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {};
