// Growable arrays over std::vector with the familiar interface.
#pragma once

#include "kvui/CObject.h"
#include "kvui/CString.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

template <typename TYPE, typename ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        (void)growBy;
        m_items.resize(static_cast<size_t>(std::max<INT_PTR>(newSize, 0)));
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const TYPE& GetAt(INT_PTR i) const { return m_items.at(static_cast<size_t>(i)); }
    TYPE& GetAt(INT_PTR i) { return m_items.at(static_cast<size_t>(i)); }
    void SetAt(INT_PTR i, ARG_TYPE value) { m_items.at(static_cast<size_t>(i)) = value; }
    TYPE& ElementAt(INT_PTR i) { return m_items.at(static_cast<size_t>(i)); }
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }

    void SetAtGrow(INT_PTR i, ARG_TYPE value) {
        if (i < 0)
            throw std::out_of_range("CArray::SetAtGrow");
        if (i >= GetSize())
            m_items.resize(static_cast<size_t>(i) + 1);
        m_items[static_cast<size_t>(i)] = value;
    }
    INT_PTR Add(ARG_TYPE value) {
        m_items.push_back(value);
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& other) {
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR i, ARG_TYPE value, INT_PTR count = 1) {
        if (i < 0)
            throw std::out_of_range("CArray::InsertAt");
        if (i > GetSize())
            m_items.resize(static_cast<size_t>(i));
        m_items.insert(m_items.begin() + i, static_cast<size_t>(count), value);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        if (i < 0 || count < 0 || i + count > GetSize())
            throw std::out_of_range("CArray::RemoveAt");
        m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<TYPE> m_items;
};

class CStringArray : public CArray<CString, LPCTSTR> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
