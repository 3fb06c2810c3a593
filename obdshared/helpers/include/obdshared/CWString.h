// CWString: the wide string of the OBD control and of both OBD servers.
//
// A std::wstring with the additions the three components rely on: loading
// string-table entries (any text argument whose value is at most 0xFFFF is a
// string-table id, never dereferenced), printf-style formatting with the
// Microsoft C runtime's wide conventions (%s is wide text) and a fixed buffer
// growth rule, bounded copies, BSTR conversion and trimming.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

class CWString : public std::wstring {
public:
    CWString() = default;
    // Text, or a string-table id passed as a pointer value of at most 0xFFFF.
    CWString(const wchar_t* textOrId);
    // A string-table id; a missing entry gives an empty string.
    explicit CWString(unsigned int id);
    explicit CWString(int id) : CWString(static_cast<unsigned int>(id)) {}
    CWString(const std::wstring& s) : std::wstring(s) {}
    CWString(std::wstring&& s) : std::wstring(std::move(s)) {}
    CWString(const wchar_t* text, size_type count) : std::wstring(text, count) {}

    CWString& operator=(const wchar_t* textOrId);

    // The module whose string table every id names. Starts as the process's
    // executable; a component sets its own module when its object is built.
    static void SetResourceModule(void* module);
    static void* GetResourceModule();

    // True when a text-or-id argument is a string-table id.
    static bool IsId(const wchar_t* textOrId) {
        return reinterpret_cast<std::uintptr_t>(textOrId) <= 0xFFFF;
    }
    static const wchar_t* IdText(unsigned int id) {
        return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(id & 0xFFFF));
    }

    // Replaces the content with the entry; FALSE when none was loaded (a
    // missing block leaves the content unchanged, a missing entry empties it).
#pragma push_macro("LoadString")
#undef LoadString
    int LoadString(unsigned int id) {
        return LoadEntry(id);
    }
#pragma pop_macro("LoadString")
    // windows.h may have mapped the name above to one of these.
    int LoadStringA(unsigned int id) {
        return LoadEntry(id);
    }
    int LoadStringW(unsigned int id) {
        return LoadEntry(id);
    }
    int LoadEntry(unsigned int id);
    // Copy of the text (which may lie inside this string); null empties.
    void Assign(const wchar_t* text);
    void CopyFrom(const CWString& other);

    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);
    // Formats nothing (content kept) when the format entry cannot be loaded.
    void FormatResource(unsigned int formatId, ...);

    wchar_t* GetBuffer(int length);
    void ReleaseBuffer(int length = -1);
    // Copies at most size - 1 characters plus a NUL; count 0 leaves dest alone.
    void CopyToBuffer(wchar_t* dest, int size, int* copied) const;
    // Frees *bstr, stores a new BSTR copy (never null) and returns it.
    wchar_t* ToBstr(wchar_t** bstr) const;

    CWString Mid(size_type start, size_type count) const;
    CWString Left(size_type count) const;
    void TrimLeft();
    void TrimRight();
};

CWString operator+(const CWString& a, const wchar_t* textOrId);
CWString operator+(const CWString& a, const CWString& b);
CWString operator+(const wchar_t* textOrId, const CWString& b);

// The characters written by the runtime's wide _vsnwprintf: at most `count`
// characters, -1 when the output did not fit. Always Microsoft conventions.
int MsvcVsnwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args);
