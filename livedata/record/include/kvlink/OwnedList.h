// A growable list of owned elements. Appending doubles the capacity (from 1)
// when the list is full; when that enlargement fails the element is not
// appended and the caller hears E_OUTOFMEMORY.
#pragma once

#include "kvlink/RecordBasics.h"

#include <memory>
#include <new>
#include <vector>

namespace kvlink {

template <class T> class OwnedList {
public:
    HRESULT Append(std::unique_ptr<T> item) noexcept {
        if (!item)
            return E_OUTOFMEMORY;
        try {
            if (m_items.size() == m_items.capacity())
                m_items.reserve(m_items.empty() ? 1 : m_items.size() * 2);
            m_items.push_back(std::move(item));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const std::length_error&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    // Room for n elements at once (a sample's values, one per parameter);
    // false when there is no memory for it, and the list grows as it goes.
    bool Reserve(size_t n) noexcept {
        try {
            m_items.reserve(n);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    // Puts item in place of element i (which is deleted); i < size().
    void Replace(size_t i, std::unique_ptr<T> item) noexcept { m_items[i] = std::move(item); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T& operator[](size_t i) { return *m_items[i]; }
    const T& operator[](size_t i) const { return *m_items[i]; }
    T* at(size_t i) { return i < m_items.size() ? m_items[i].get() : nullptr; }
    const T* at(size_t i) const { return i < m_items.size() ? m_items[i].get() : nullptr; }
    T& back() { return *m_items.back(); }
    void clear() { m_items.clear(); }
    void swap(OwnedList& other) noexcept { m_items.swap(other.m_items); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// Appends a plain value (index lists), with the same rule.
template <class T> HRESULT AppendValue(std::vector<T>& list, const T& value) noexcept {
    try {
        if (list.size() == list.capacity())
            list.reserve(list.empty() ? 1 : list.size() * 2);
        list.push_back(value);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace kvlink
