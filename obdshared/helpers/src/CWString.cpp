// The string class itself, free of Windows: resource loading, the runtime
// formatter and BSTRs are in CWStringWin32.cpp.
#include "obdshared/CWString.h"

#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// The end bound is inclusive, so a pointer to the terminating NUL counts as inside, as does an
// empty string's own data().
bool PointsInto(const std::wstring& s, const wchar_t* p) {
    return p >= s.data() && p <= s.data() + s.size();
}

} // namespace

CWString::CWString(const wchar_t* textOrId) {
    *this = textOrId;
}

CWString::CWString(unsigned int id) {
    if (id != 0) {
        LoadEntry(id);
    }
}

CWString& CWString::operator=(const wchar_t* textOrId) {
    if (IsId(textOrId)) {
        // Cleared before loading because LoadEntry can fail without touching the content, which
        // would leave the old text in place. Null passes IsId as value 0 and ends here, empty.
        clear();
        if (textOrId) {
            LoadEntry(static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(textOrId)));
        }
    } else {
        Assign(textOrId);
    }
    return *this;
}

void CWString::Assign(const wchar_t* text) {
    if (!text) {
        clear();
        return;
    }
    if (PointsInto(*this, text)) {
        // Take the tail before anything is overwritten.
        std::wstring tail(text, data() + size() - text);
        std::wstring::operator=(std::move(tail));
        // The tail runs to the end of the string, so it is cut at its first NUL to match what
        // assign(text) does for outside text: from "ab\0cd", a pointer to the b yields "b".
        resize(wcsnlen(data(), size()));
        return;
    }
    assign(text);
}

void CWString::CopyFrom(const CWString& other) {
    if (&other == this || other.data() == data()) {
        return;
    }
    // Copies by length, so embedded NULs survive, unlike Assign.
    assign(other.data(), other.size());
}

void CWString::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CWString::FormatResource(unsigned int formatId, ...) {
    CWString format;
    if (!format.LoadEntry(formatId)) {
        return;
    }
    va_list args;
    va_start(args, formatId);
    FormatV(format.c_str(), args);
    va_end(args);
}

void CWString::FormatV(const wchar_t* format, va_list args) {
    if (!format) {
        clear();
        return;
    }
    // The later attempts write into this string: keep a format that lives here.
    std::wstring ownFormat;
    if (PointsInto(*this, format)) {
        ownFormat.assign(format);
        format = ownFormat.c_str();
    }
    {
        wchar_t small[256];
        va_list a;
        // Formatting consumes a va_list, so each attempt works on its own copy and leaves args
        // fresh for the next, larger buffer.
        va_copy(a, args);
        const int n = MsvcVsnwprintf(small, 255, format, a);
        va_end(a);
        if (n >= 0) {
            // A result of exactly 255 characters fills the limit without a terminator; the 256th
            // element is kept for it.
            small[n] = L'\0';
            assign(small, n);
            return;
        }
    }
    {
        std::vector<wchar_t> medium(512);
        va_list a;
        va_copy(a, args);
        const int n = MsvcVsnwprintf(medium.data(), 511, format, a);
        va_end(a);
        if (n >= 0) {
            assign(medium.data(), n);
            return;
        }
    }
    // The four attempts use lengths 2561, 4609, 6657 and 8705, each offering one character less to
    // the formatter.
    size_type length = 513 + 2048;
    for (int attempt = 0; attempt < 4; ++attempt, length += 2048) {
        resize(length);
        va_list a;
        va_copy(a, args);
        const int n = MsvcVsnwprintf(data(), length - 1, format, a);
        va_end(a);
        if (n >= 0) {
            resize(static_cast<size_type>(n));
            return;
        }
    }
    // Reached when even 8704 characters did not suffice: the text is cut to that length instead of
    // failing.
    resize(8704);
}

// Existing text is kept up to the length and any growth is NUL-filled, which lets ReleaseBuffer()
// find the end of shorter text written here.
wchar_t* CWString::GetBuffer(int length) {
    resize(length > 0 ? static_cast<size_type>(length) : 0);
    return data();
}

void CWString::ReleaseBuffer(int length) {
    if (length < 0) {
        resize(wcsnlen(data(), size()));
    } else {
        resize(static_cast<size_type>(length));
    }
}

void CWString::CopyToBuffer(wchar_t* dest, int size, int* copied) const {
    // Widened first so that subtracting 1 from the smallest int cannot overflow. Size 4 with
    // "hello" gives 3: "hel" plus the NUL.
    long long count = static_cast<long long>(size) - 1;
    if (count > static_cast<long long>(length())) {
        count = static_cast<long long>(length());
    }
    // An empty string also lands here, so dest gets no terminator; callers must check the copied
    // count.
    if (count <= 0 || !dest) {
        if (copied) {
            *copied = 0;
        }
        return;
    }
    wmemcpy(dest, data(), static_cast<size_t>(count));
    dest[count] = L'\0';
    if (copied) {
        *copied = static_cast<int>(count);
    }
}

// A start past the end throws std::out_of_range; a start equal to the size gives an empty string,
// and an excessive count is shortened.
CWString CWString::Mid(size_type start, size_type count) const {
    return CWString(substr(start, count));
}

CWString CWString::Left(size_type count) const {
    return CWString(substr(0, count));
}

void CWString::TrimLeft() {
    size_type i = 0;
    while (i < size() && std::iswspace(static_cast<wint_t>((*this)[i]))) {
        ++i;
    }
    erase(0, i);
}

void CWString::TrimRight() {
    size_type n = size();
    while (n > 0 && std::iswspace(static_cast<wint_t>((*this)[n - 1]))) {
        --n;
    }
    resize(n);
}

CWString operator+(const CWString& a, const wchar_t* textOrId) {
    CWString r(a);
    // Going through the constructor lets an id append its table entry and null append nothing.
    r.append(CWString(textOrId));
    return r;
}

CWString operator+(const CWString& a, const CWString& b) {
    CWString r(a);
    r.append(b);
    return r;
}

CWString operator+(const wchar_t* textOrId, const CWString& b) {
    CWString r(textOrId);
    r.append(b);
    return r;
}
