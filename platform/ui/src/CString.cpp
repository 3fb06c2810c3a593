/*
 * Implements one string template for narrow and wide characters on top of std::basic_string, held
 * in m_s. Ops selects the runtime functions by character width, and the two Kv functions convert
 * between the ANSI code page and UTF-16. A pointer whose value fits in 16 bits is taken by the
 * constructors and by same-width assignment as a string resource id, which leads to LoadString.
 * Code that writes directly into the text must pair GetBuffer or GetBufferSetLength with
 * ReleaseBuffer. Most methods read a null pointer as empty text and clamp indexes to the string.
 */
#include "kvui/CString.h"

#include "kvcom/UniqueHandle.h"

#include <mbstring.h>
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// Character-width specific runtime calls. The narrow forms use the multi-byte
// functions of msvcrt (the program's code page), the printf family is
// msvcrt's own so "%s" follows the string's width as it does in the program.
struct NarrowOps {
    static size_t Len(const char* s) { return std::strlen(s); }
    static int Cmp(const char* a, const char* b) {
        return _mbscmp(reinterpret_cast<const unsigned char*>(a),
                       reinterpret_cast<const unsigned char*>(b));
    }
    static int ICmp(const char* a, const char* b) {
        return _mbsicmp(reinterpret_cast<const unsigned char*>(a),
                        reinterpret_cast<const unsigned char*>(b));
    }
    static int Coll(const char* a, const char* b) {
        return _mbscoll(reinterpret_cast<const unsigned char*>(a),
                        reinterpret_cast<const unsigned char*>(b));
    }
    static int IColl(const char* a, const char* b) {
        return _mbsicoll(reinterpret_cast<const unsigned char*>(a),
                         reinterpret_cast<const unsigned char*>(b));
    }
    static void Upper(char* s) { _mbsupr(reinterpret_cast<unsigned char*>(s)); }
    static void Lower(char* s) { _mbslwr(reinterpret_cast<unsigned char*>(s)); }
    static int Count(const char* f, va_list a) { return _vscprintf(f, a); }
    static int Print(char* d, size_t n, const char* f, va_list a) { return _vsnprintf(d, n, f, a); }
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores a block's address in out, which is
    // why a pointer to a pointer is passed as a text buffer.
    static DWORD FmtMsg(DWORD flags, const char* f, char** out, va_list* a) {
        return ::FormatMessageA(flags, f, 0, 0, reinterpret_cast<char*>(out), 0, a);
    }
    // strchr also finds the terminating zero of its list, so a zero character has to be ruled out
    // separately.
    static bool Space(char c) { return std::strchr(" \t\r\n\v\f", c) != nullptr && c != 0; }
    // Index of the character starting at or after byte i (skips trail bytes).
    static bool IsLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }
};

struct WideOps {
    static size_t Len(const wchar_t* s) { return std::wcslen(s); }
    static int Cmp(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b); }
    static int ICmp(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
    static int Coll(const wchar_t* a, const wchar_t* b) { return std::wcscoll(a, b); }
    static int IColl(const wchar_t* a, const wchar_t* b) { return _wcsicoll(a, b); }
    static void Upper(wchar_t* s) { _wcsupr(s); }
    static void Lower(wchar_t* s) { _wcslwr(s); }
    static int Count(const wchar_t* f, va_list a) { return _vscwprintf(f, a); }
    static int Print(wchar_t* d, size_t n, const wchar_t* f, va_list a) {
        return _vsnwprintf(d, n, f, a);
    }
    static DWORD FmtMsg(DWORD flags, const wchar_t* f, wchar_t** out, va_list* a) {
        return ::FormatMessageW(flags, f, 0, 0, reinterpret_cast<wchar_t*>(out), 0, a);
    }
    static bool Space(wchar_t c) { return c != 0 && std::iswspace(c); }
    // Wide text has no lead bytes, which turns the loop in Find into a plain scan.
    static bool IsLead(wchar_t) { return false; }
};

// Selects by size: one byte gives the code page functions, anything larger the wide ones.
template <typename T> using Ops = std::conditional_t<sizeof(T) == 1, NarrowOps, WideOps>;

// Lets callers pass null where the runtime and std::basic_string need a real pointer.
template <typename T> const T* Safe(const T* s) {
    static const T empty[1] = {0};
    return s ? s : empty;
}

// MAKEINTRESOURCE stores an id in the low 16 bits of a pointer: 101 arrives as address 0x65. Null
// is excluded, since it means no text.
bool IsResourceId(const void* p) {
    return p != nullptr && (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}

// Reads string `id` straight from its string-table block: no length limit
// short of the format's own 65535.
bool LoadWideResourceString(HINSTANCE instance, UINT id, std::wstring& out) {
    // Strings are stored in blocks of 16, numbered from 1. Id 100 is in block (100 >> 4) + 1 = 7,
    // at place 100 & 15 = 4.
    HRSRC res = ::FindResourceW(instance, MAKEINTRESOURCEW((id >> 4) + 1), (LPCWSTR)RT_STRING);
    if (!res)
        return false;
    HGLOBAL data = ::LoadResource(instance, res);
    if (!data)
        return false;
    const WCHAR* p = static_cast<const WCHAR*>(::LockResource(data));
    DWORD size = ::SizeofResource(instance, res) / sizeof(WCHAR);
    if (!p)
        return false;
    const WCHAR* end = p + size;
    for (UINT i = 0; i < (id & 15); ++i) {
        if (p >= end)
            return false;
        // Each entry is a length followed by that many characters with no terminator, so an entry
        // is reached by stepping over those before it.
        p += 1 + *p;
    }
    // A length of 0 marks an id with no string in the block, which counts as not found.
    if (p >= end || *p == 0)
        return false;
    UINT len = *p;
    // A length that runs past the resource is rejected before anything is copied.
    if (p + 1 + len > end)
        return false;
    out.assign(p + 1, len);
    return true;
}

} // namespace

// A negative length means the text ends at its terminator; with a given length, embedded zeros are
// kept. Null or length 0 gives an empty string.
CStringW KvWideFromAnsi(const char* text, int length) {
    CStringW r;
    if (!text || length == 0)
        return r;
    int n = ::MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (n <= 0)
        return r;
    wchar_t* buf = r.GetBufferSetLength(n);
    ::MultiByteToWideChar(CP_ACP, 0, text, length, buf, n);
    // For a negative length the count includes the terminator: "abc" gives n = 4, and
    // ReleaseBuffer(-1) cuts the string back to 3.
    r.ReleaseBuffer(length < 0 ? -1 : n);
    return r;
}

CStringA KvAnsiFromWide(const wchar_t* text, int length) {
    CStringA r;
    if (!text || length == 0)
        return r;
    // The first call just measures, because the byte count can differ from the character count in
    // a double-byte code page.
    int n = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return r;
    char* buf = r.GetBufferSetLength(n);
    ::WideCharToMultiByte(CP_ACP, 0, text, length, buf, n, nullptr, nullptr);
    r.ReleaseBuffer(length < 0 ? -1 : n);
    return r;
}

// An id that has no string leaves the object empty, and the constructor does not report it.
template <typename T> CStringT<T>::CStringT(const T* text) {
    if (IsResourceId(text))
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
    else if (text)
        m_s = text;
}

template <typename T> CStringT<T>::CStringT(const YCHAR* text) {
    if (IsResourceId(text))
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
    else
        AssignOther(text);
}

template <typename T> CStringT<T>::CStringT(const T* text, int length) {
    // Copies exactly length characters, zeros included, so text needs no terminator.
    if (text && length > 0)
        m_s.assign(text, static_cast<size_t>(length));
}

template <typename T> CStringT<T>::CStringT(T ch, int repeat) {
    if (repeat > 0)
        m_s.assign(static_cast<size_t>(repeat), ch);
}

// Replaces the contents with text of the other width, converted through the ANSI code page. Null
// gives an empty string.
template <typename T> void CStringT<T>::AssignOther(const YCHAR* text) {
    if constexpr (sizeof(T) == 1)
        m_s = KvAnsiFromWide(text).str();
    else
        m_s = KvWideFromAnsi(text).str();
}

template <typename T> CStringT<T>& CStringT<T>::operator=(const T* text) {
    if (IsResourceId(text)) {
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
    } else {
        // The text may point into this string.
        std::basic_string<T> copy(Safe(text));
        m_s.swap(copy);
    }
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator=(const YCHAR* text) {
    AssignOther(text);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator=(T ch) {
    m_s.assign(1, ch);
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator+=(const CStringT& text) {
    m_s += text.m_s;
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator+=(const T* text) {
    // Copied first, so that text pointing into this string stays valid while m_s grows.
    std::basic_string<T> copy(Safe(text));
    m_s += copy;
    return *this;
}

template <typename T> CStringT<T>& CStringT<T>::operator+=(T ch) {
    m_s += ch;
    return *this;
}

template <typename T> int CStringT<T>::Compare(const T* text) const {
    // The comparison works on terminated text, so it stops at an embedded zero although m_s can
    // hold more.
    return Ops<T>::Cmp(m_s.c_str(), Safe(text));
}
template <typename T> int CStringT<T>::CompareNoCase(const T* text) const {
    return Ops<T>::ICmp(m_s.c_str(), Safe(text));
}
template <typename T> int CStringT<T>::Collate(const T* text) const {
    return Ops<T>::Coll(m_s.c_str(), Safe(text));
}
template <typename T> int CStringT<T>::CollateNoCase(const T* text) const {
    return Ops<T>::IColl(m_s.c_str(), Safe(text));
}

template <typename T> CStringT<T> CStringT<T>::Mid(int first) const {
    // The count may come out negative when first is past the end; the other overload turns it into
    // 0.
    return Mid(first, GetLength() - std::max(first, 0));
}

template <typename T> CStringT<T> CStringT<T>::Mid(int first, int count) const {
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= GetLength())
        return CStringT();
    // Limiting count by what is left avoids the sum first + count, which could overflow. Mid(3,
    // 10) on "hello" gives "lo".
    count = std::min(count, GetLength() - first);
    return CStringT(m_s.c_str() + first, count);
}

template <typename T> CStringT<T> CStringT<T>::Left(int count) const {
    // Clamping makes a negative count give an empty string and a too large one the whole string.
    return CStringT(m_s.c_str(), std::clamp(count, 0, GetLength()));
}

template <typename T> CStringT<T> CStringT<T>::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CStringT(m_s.c_str() + GetLength() - count, count);
}

// Returns the leading run made of characters from set: "123abc" with "0123456789" gives "123". If
// nothing else occurs, the whole string is returned.
template <typename T> CStringT<T> CStringT<T>::SpanIncluding(const T* set) const {
    size_t n = m_s.find_first_not_of(Safe(set));
    return Left(n == std::basic_string<T>::npos ? GetLength() : static_cast<int>(n));
}

// The opposite of SpanIncluding: "key=val" with "=" gives "key".
template <typename T> CStringT<T> CStringT<T>::SpanExcluding(const T* set) const {
    int n = FindOneOf(set);
    return Left(n < 0 ? GetLength() : n);
}

template <typename T> void CStringT<T>::MakeUpper() {
    if (!m_s.empty())
        Ops<T>::Upper(m_s.data());
}

template <typename T> void CStringT<T>::MakeLower() {
    if (!m_s.empty())
        Ops<T>::Lower(m_s.data());
}

template <typename T> void CStringT<T>::MakeReverse() {
    std::reverse(m_s.begin(), m_s.end());
}

template <typename T> int CStringT<T>::Replace(T oldCh, T newCh) {
    int n = 0;
    for (T& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

// Replaces from left to right and does not search inserted text again, so newText may contain
// oldText. "aaa" with "aa" replaced by "b" gives "ba" and returns 1.
template <typename T> int CStringT<T>::Replace(const T* oldText, const T* newText) {
    // The copies keep both arguments valid even if they point into this string.
    std::basic_string<T> from(Safe(oldText)), to(Safe(newText));
    // Empty text would match at every position without moving on, and the loop would not end.
    if (from.empty())
        return 0;
    int n = 0;
    std::basic_string<T> out;
    size_t pos = 0;
    for (;;) {
        size_t hit = m_s.find(from, pos);
        if (hit == std::basic_string<T>::npos)
            break;
        out.append(m_s, pos, hit - pos);
        out += to;
        pos = hit + from.size();
        ++n;
    }
    if (n) {
        out.append(m_s, pos, std::basic_string<T>::npos);
        m_s.swap(out);
    }
    return n;
}

template <typename T> int CStringT<T>::Remove(T ch) {
    // std::remove moves the kept characters forward and returns their new end; the tail behind it
    // is then cut off, and its size is the result.
    auto end = std::remove(m_s.begin(), m_s.end(), ch);
    int n = static_cast<int>(m_s.end() - end);
    m_s.erase(end, m_s.end());
    return n;
}

template <typename T> int CStringT<T>::Insert(int index, T ch) {
    // An index past the end appends and a negative one inserts at the front. The new length is
    // returned.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

template <typename T> int CStringT<T>::Insert(int index, const T* text) {
    index = std::clamp(index, 0, GetLength());
    std::basic_string<T> copy(Safe(text));
    m_s.insert(static_cast<size_t>(index), copy);
    return GetLength();
}

template <typename T> int CStringT<T>::Delete(int index, int count) {
    index = std::max(index, 0);
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

template <typename T> bool CStringT<T>::IsSpace(T ch) {
    return Ops<T>::Space(ch);
}

template <typename T> void CStringT<T>::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
}

template <typename T> void CStringT<T>::TrimLeft(T target) {
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == target)
        ++i;
    m_s.erase(0, i);
}

// targets is a set of characters, not a prefix. If the string holds nothing else, it becomes
// empty.
template <typename T> void CStringT<T>::TrimLeft(const T* targets) {
    size_t i = m_s.find_first_not_of(Safe(targets));
    m_s.erase(0, i == std::basic_string<T>::npos ? m_s.size() : i);
}

template <typename T> void CStringT<T>::TrimRight() {
    size_t n = m_s.size();
    while (n > 0 && IsSpace(m_s[n - 1]))
        --n;
    m_s.resize(n);
}

template <typename T> void CStringT<T>::TrimRight(T target) {
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == target)
        --n;
    m_s.resize(n);
}

template <typename T> void CStringT<T>::TrimRight(const T* targets) {
    size_t i = m_s.find_last_not_of(Safe(targets));
    // i is the last character to keep, so the new length is i + 1; npos means every character was
    // in the set.
    m_s.resize(i == std::basic_string<T>::npos ? 0 : i + 1);
}

template <typename T> int CStringT<T>::Find(T ch, int start) const {
    if (start < 0)
        start = 0;
    // Skip trail bytes of double-byte characters so a trail byte never matches.
    for (size_t i = 0; i < m_s.size(); ++i) {
        // The scan starts at 0 even for a later start, because whether a byte is a trail byte can
        // be told just by walking from the beginning.
        if (Ops<T>::IsLead(m_s[i]) && i + 1 < m_s.size()) {
            ++i;
            continue;
        }
        if (static_cast<int>(i) >= start && m_s[i] == ch)
            return static_cast<int>(i);
    }
    return -1;
}

template <typename T> int CStringT<T>::Find(const T* text, int start) const {
    if (start < 0)
        start = 0;
    // A start equal to the length is allowed, and empty text is then found there; beyond that
    // std::basic_string::find has nothing to match.
    if (start > GetLength())
        return -1;
    size_t hit = m_s.find(Safe(text), static_cast<size_t>(start));
    return hit == std::basic_string<T>::npos ? -1 : static_cast<int>(hit);
}

template <typename T> int CStringT<T>::ReverseFind(T ch) const {
    int last = -1;
    // Going forward through Find keeps its rule about trail bytes. In "a.b.c" the dot is found at
    // 1 and 3, then not again, so 3 is returned.
    for (int i = Find(ch, 0); i >= 0; i = Find(ch, i + 1))
        last = i;
    return last;
}

template <typename T> int CStringT<T>::FindOneOf(const T* set) const {
    size_t hit = m_s.find_first_of(Safe(set));
    return hit == std::basic_string<T>::npos ? -1 : static_cast<int>(hit);
}

// Formats in two passes, one to measure and one to print. The result is built in a separate
// buffer, so an argument may be this string's own old text, as in s.Format("%s!", s).
template <typename T> void CStringT<T>::FormatV(const T* format, va_list args) {
    va_list count;
    // Measuring uses up a va_list, so it works on a copy and leaves args for the printing pass.
    va_copy(count, args);
    int n = Ops<T>::Count(Safe(format), count);
    va_end(count);
    // Covers both a formatting error, reported as a negative count, and an empty result.
    if (n <= 0) {
        m_s.clear();
        return;
    }
    // One more than n leaves room for the terminator, which is not copied into m_s.
    std::vector<T> buf(static_cast<size_t>(n) + 1);
    Ops<T>::Print(buf.data(), buf.size(), Safe(format), args);
    m_s.assign(buf.data(), static_cast<size_t>(n));
}

template <typename T> void CStringT<T>::Format(const T* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

template <typename T> void CStringT<T>::Format(UINT formatId, ...) {
    CStringT fmt;
    // If the id is not found, fmt stays empty and the string is cleared.
    fmt.LoadString(formatId);
    va_list args;
    va_start(args, formatId);
    FormatV(fmt, args);
    va_end(args);
}

// Uses the numbered inserts of the system call, such as %1, in place of printf fields. n is the
// length without the terminator, and a failure clears the string.
template <typename T> void CStringT<T>::FormatMessageV(const T* format, va_list* args) {
    T* out = nullptr;
    DWORD n = Ops<T>::FmtMsg(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             Safe(format), &out, args);
    // Takes charge of the block the system allocated, so it is released on leaving, even if assign
    // throws.
    kvcom::unique_hlocal hold(out);
    if (n == 0 || !out)
        m_s.clear();
    else
        m_s.assign(out, n);
}

template <typename T> void CStringT<T>::FormatMessage(const T* format, ...) {
    va_list args;
    va_start(args, format);
    FormatMessageV(format, &args);
    va_end(args);
}

template <typename T> void CStringT<T>::FormatMessage(UINT formatId, ...) {
    CStringT fmt;
    fmt.LoadString(formatId);
    va_list args;
    va_start(args, formatId);
    FormatMessageV(fmt, &args);
    va_end(args);
}

template <typename T> BOOL CStringT<T>::LoadString(UINT id) {
    return LoadString(AfxGetResourceHandle(), id);
}

// Resource strings are stored as UTF-16, so both widths load the wide text and the narrow one then
// converts it. On failure the old contents are cleared and FALSE is returned.
template <typename T> BOOL CStringT<T>::LoadString(HINSTANCE instance, UINT id) {
    std::wstring wide;
    if (!LoadWideResourceString(instance, id, wide)) {
        m_s.clear();
        return FALSE;
    }
    if constexpr (sizeof(T) == 1)
        m_s = KvAnsiFromWide(wide.c_str(), static_cast<int>(wide.size())).str();
    else
        m_s = std::move(wide);
    return TRUE;
}

// Gives write access with room for at least minLength characters. The padding counts as part of
// the string until ReleaseBuffer: GetBuffer(260) on "abc" leaves a length of 260, and
// ReleaseBuffer(-1) finds the terminator and restores the real one.
template <typename T> T* CStringT<T>::GetBuffer(int minLength) {
    if (minLength > GetLength())
        m_s.resize(static_cast<size_t>(minLength));
    return m_s.data();
}

template <typename T> T* CStringT<T>::GetBufferSetLength(int length) {
    // Sets the length exactly, cutting longer text; a negative length counts as 0.
    m_s.resize(static_cast<size_t>(std::max(length, 0)));
    return m_s.data();
}

template <typename T> void CStringT<T>::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        newLength = static_cast<int>(Ops<T>::Len(m_s.c_str()));
    // The length can shrink but not grow here, so no character beyond those reserved becomes part
    // of the string.
    m_s.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

// The caller owns the result and frees it with SysFreeString. The length is passed along, so
// embedded zeros are kept.
template <typename T> BSTR CStringT<T>::AllocSysString() const {
    if constexpr (sizeof(T) == 1) {
        CStringW wide = KvWideFromAnsi(m_s.c_str(), GetLength());
        return ::SysAllocStringLen(wide, static_cast<UINT>(wide.GetLength()));
    } else {
        return ::SysAllocStringLen(m_s.c_str(), static_cast<UINT>(m_s.size()));
    }
}

template <typename T> BSTR CStringT<T>::SetSysString(BSTR* target) const {
    // The new string is made before the old one is freed. The returned pointer is the same one
    // stored in target, so it must be freed just once.
    BSTR fresh = AllocSysString();
    if (target) {
        ::SysFreeString(*target);
        *target = fresh;
    }
    return fresh;
}

// The method bodies are in this source file, so both character types are instantiated here for
// other files to link against.
template class CStringT<char>;
template class CStringT<wchar_t>;
