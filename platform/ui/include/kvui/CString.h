// Counted text with the familiar CString interface, for narrow (system code
// page, multi-byte aware where it matters) and wide characters. CString is the
// TCHAR flavour; CStringA and CStringW are always available.
#pragma once

#include "kvui/AfxBase.h"

#include <string>

template <typename T> class CStringT {
public:
    using XCHAR = T;
    using YCHAR = std::conditional_t<sizeof(T) == 1, wchar_t, char>;
    using PXSTR = T*;
    using PCXSTR = const T*;

    CStringT() = default;
    CStringT(const CStringT& other) = default;
    CStringT(CStringT&& other) noexcept = default;
    // A pointer made by MAKEINTRESOURCE loads that string from the resources.
    CStringT(const T* text);
    CStringT(const YCHAR* text);
    CStringT(const T* text, int length);
    CStringT(T ch, int repeat = 1);
    CStringT(const unsigned char* text) : CStringT(reinterpret_cast<const char*>(text)) {}
    ~CStringT() = default;

    CStringT& operator=(const CStringT& other) = default;
    CStringT& operator=(CStringT&& other) noexcept = default;
    CStringT& operator=(const T* text);
    CStringT& operator=(const YCHAR* text);
    CStringT& operator=(T ch);

    CStringT& operator+=(const CStringT& text);
    CStringT& operator+=(const T* text);
    CStringT& operator+=(const YCHAR* text) { return *this += CStringT(text); }
    CStringT& operator+=(T ch);

    // Access
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    T GetAt(int index) const { return m_s.at(static_cast<size_t>(index)); }
    void SetAt(int index, T ch) { m_s.at(static_cast<size_t>(index)) = ch; }
    T operator[](int index) const { return GetAt(index); }
    T operator[](size_t index) const { return m_s.at(index); }
    operator const T*() const { return m_s.c_str(); }
    const T* GetString() const { return m_s.c_str(); }
    const std::basic_string<T>& str() const { return m_s; }

    // Comparison: Compare is by code, Collate by the C runtime's collation.
    int Compare(const T* text) const;
    int CompareNoCase(const T* text) const;
    int Collate(const T* text) const;
    int CollateNoCase(const T* text) const;

    // Extraction
    CStringT Mid(int first) const;
    CStringT Mid(int first, int count) const;
    CStringT Left(int count) const;
    CStringT Right(int count) const;
    CStringT SpanIncluding(const T* set) const;
    CStringT SpanExcluding(const T* set) const;

    // Changes in place
    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    int Replace(T oldCh, T newCh);
    int Replace(const T* oldText, const T* newText);
    int Remove(T ch);
    int Insert(int index, T ch);
    int Insert(int index, const T* text);
    int Delete(int index, int count = 1);
    void TrimLeft();
    void TrimLeft(T target);
    void TrimLeft(const T* targets);
    void TrimRight();
    void TrimRight(T target);
    void TrimRight(const T* targets);
    void Trim() {
        TrimRight();
        TrimLeft();
    }

    // Search; results are indexes or -1.
    int Find(T ch, int start = 0) const;
    int Find(const T* text, int start = 0) const;
    int ReverseFind(T ch) const;
    int FindOneOf(const T* set) const;

    // Formatting: printf rules of the C runtime the program was built for
    // (%s is a T string, %S the other width).
    void Format(const T* format, ...);
    void Format(UINT formatId, ...);
    void FormatV(const T* format, va_list args);
    // Windows message-table rules: "%1", "%2!d!" ...
    void FormatMessage(const T* format, ...);
    void FormatMessage(UINT formatId, ...);
    void FormatMessageV(const T* format, va_list* args);

    // Loads a string resource (up to 65535 characters); FALSE when missing.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE instance, UINT id);

    // Direct buffer access; ReleaseBuffer(-1) takes the length up to the NUL.
    T* GetBuffer(int minLength = 0);
    T* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    T* LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}
    void FreeExtra() { m_s.shrink_to_fit(); }

    // Wide copies for automation; the caller owns the BSTR.
    BSTR AllocSysString() const;
    BSTR SetSysString(BSTR* target) const;

    friend CStringT operator+(const CStringT& a, const CStringT& b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, const T* b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const T* a, const CStringT& b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, T b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(T a, const CStringT& b) {
        CStringT r(a);
        r += b;
        return r;
    }
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CStringT& a, const T* b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, const T* b) { return a.Compare(b) != 0; }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, const T* b) { return a.Compare(b) < 0; }
    friend bool operator<(const T* a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CStringT& a, const T* b) { return a.Compare(b) > 0; }
    friend bool operator>(const T* a, const CStringT& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CStringT& a, const T* b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const T* a, const CStringT& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CStringT& a, const T* b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const T* a, const CStringT& b) { return b.Compare(a) <= 0; }

private:
    void AssignOther(const YCHAR* text);
    static bool IsSpace(T ch);

    std::basic_string<T> m_s;
};

extern template class CStringT<char>;
extern template class CStringT<wchar_t>;

using CStringA = CStringT<char>;
using CStringW = CStringT<wchar_t>;
using CString = CStringT<TCHAR>;

// Narrow <-> wide through the system code page (CP_ACP).
CStringW KvWideFromAnsi(const char* text, int length = -1);
CStringA KvAnsiFromWide(const wchar_t* text, int length = -1);
// Wide text (null taken as empty) as the build's own text, and back.
inline CString KvTextFromWide(const wchar_t* text) {
#ifdef UNICODE
    return CString(text ? text : L"");
#else
    return KvAnsiFromWide(text ? text : L"");
#endif
}
inline CStringW KvWideFromText(LPCTSTR text) {
#ifdef UNICODE
    return CStringW(text ? text : L"");
#else
    return KvWideFromAnsi(text ? text : "");
#endif
}
