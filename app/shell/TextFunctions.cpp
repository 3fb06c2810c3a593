#include "TextFunctions.h"

#include "SettingsServices.h"

#include <mbctype.h>
#include <mbstring.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Length in bytes of the character at pos: two for a lead byte followed by
// its trail byte, else one.
int CharBytes(const CString& text, int pos) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    return (_ismbblead(c) && pos + 1 < text.GetLength()) ? 2 : 1;
}

BOOL IsPrintableAt(const CString& text, int pos, int bytes) {
    unsigned int code = static_cast<unsigned char>(text[pos]);
    // Some run-times count the tab as printable; no control character is.
    if (code < 0x20 || code == 0x7F)
        return FALSE;
    if (bytes == 2)
        code = (code << 8) | static_cast<unsigned char>(text[pos + 1]);
    return _ismbcprint(code) != 0;
}

BOOL IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits of text from first on, at most limit; FALSE on anything else.
BOOL ParseDigits(const CString& text, int first, unsigned long long limit,
                 unsigned long long& value) {
    value = 0;
    if (first >= text.GetLength())
        return FALSE;
    for (int i = first; i < text.GetLength(); ++i) {
        char c = text[i];
        if (!IsAsciiDigit(c))
            return FALSE;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > limit)
            return FALSE;
    }
    return TRUE;
}

std::vector<CString> ToVector(const CStringArray& in) {
    std::vector<CString> items;
    items.reserve(static_cast<size_t>(in.GetSize()));
    for (INT_PTR i = 0; i < in.GetSize(); ++i)
        items.push_back(in.GetAt(i));
    return items;
}

void FromVector(const std::vector<CString>& items, CStringArray& out) {
    out.RemoveAll();
    for (const CString& item : items)
        out.Add(item);
}

} // namespace

int CompareCollate(CString a, CString b) {
    return _mbscoll(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(a)),
                    reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(b)));
}

void BlankNonPrintable(CString& text) {
    CString result;
    for (int pos = 0; pos < text.GetLength();) {
        int bytes = CharBytes(text, pos);
        if (IsPrintableAt(text, pos, bytes))
            result += text.Mid(pos, bytes);
        else
            result += ' ';
        pos += bytes;
    }
    result.TrimLeft();
    result.TrimRight();
    text = result;
}

CString CleanPrintableText(CString text) {
    text.TrimLeft();
    text.TrimRight();
    CString result;
    const int length = text.GetLength();
    for (int pos = 0; pos < length;) {
        char c = text[pos];
        if (c == '\r' || c == '\n') {
            if (pos + 1 >= length)
                break; // a line break at the end is dropped
            char next = text[pos + 1];
            result += "\r\n";
            // A CR LF or LF CR pair is one line break.
            pos += ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) ? 2 : 1;
            continue;
        }
        int bytes = CharBytes(text, pos);
        if (IsPrintableAt(text, pos, bytes))
            result += text.Mid(pos, bytes);
        else
            result += ' ';
        pos += bytes;
    }
    return result;
}

CString JoinWithSpace(const CString& a, const CString& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return a + " " + b;
}

BOOL AddUniqueString(CStringArray& array, const CString& text, BOOL replace) {
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
        if (CompareNoCaseCollate(array.GetAt(i), text) == 0) {
            if (!replace)
                return FALSE;
            array.SetAt(i, text);
            return TRUE;
        }
    }
    array.Add(text);
    return TRUE;
}

void SortStringsAscending(const CStringArray& in, CStringArray& out) {
    std::vector<CString> items = ToVector(in);
    std::stable_sort(items.begin(), items.end(), [](const CString& a, const CString& b) {
        return CompareNoCaseCollate(a, b) < 0;
    });
    FromVector(items, out);
}

void SortStringsDescendingUnique(const CStringArray& in, CStringArray& out) {
    std::vector<CString> items = ToVector(in);
    std::stable_sort(items.begin(), items.end(), [](const CString& a, const CString& b) {
        return CompareNoCaseCollate(a, b) > 0;
    });
    std::vector<CString> unique;
    for (const CString& item : items) {
        if (unique.empty() || CompareNoCaseCollate(unique.back(), item) != 0)
            unique.push_back(item);
    }
    FromVector(unique, out);
}

BOOL ParseDecimal(const CString& text, int& value) {
    value = 0;
    unsigned long long number = 0;
    if (!ParseDigits(text, 0, INT_MAX, number))
        return FALSE;
    value = static_cast<int>(number);
    return TRUE;
}

BOOL ParseSignedDecimal(const CString& text, int& value) {
    value = 0;
    if (text.GetLength() == 1 && text[0] == '-')
        return TRUE;
    BOOL negative = !text.IsEmpty() && text[0] == '-';
    unsigned long long limit = negative ? 2147483648ULL : static_cast<unsigned long long>(INT_MAX);
    unsigned long long number = 0;
    if (!ParseDigits(text, negative ? 1 : 0, limit, number))
        return FALSE;
    value = negative ? static_cast<int>(-static_cast<long long>(number)) : static_cast<int>(number);
    return TRUE;
}

BOOL IsAllDigits(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!IsAsciiDigit(text[i]))
            return FALSE;
    }
    return TRUE;
}

int CompareIntegerStrings(const CString& a, const CString& b) {
    int x = std::atoi(a);
    int y = std::atoi(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareDoubles(double a, double b) {
    return a > b ? 1 : -1;
}

CString FormatDateTime(const COleDateTime& date) {
    return date.Format("%m/%d/%Y %H:%M:%S");
}

void FormatIPAddress(DWORD address, CString& text) {
    text.Format("%3.3d.%3.3d.%3.3d.%3.3d", static_cast<int>((address >> 24) & 0xFF),
                static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                static_cast<int>(address & 0xFF));
}

BOOL ParseIPAddress(const CString& text, DWORD& address) {
    address = 0;
    int dots[3];
    int start = 0;
    for (int& dot : dots) {
        dot = text.Find('.', start);
        if (dot < 0)
            return FALSE;
        start = dot + 1;
    }
    const int bounds[5] = {-1, dots[0], dots[1], dots[2], text.GetLength()};
    DWORD result = 0;
    for (int part = 0; part < 4; ++part) {
        int value = 0;
        CString group = text.Mid(bounds[part] + 1, bounds[part + 1] - bounds[part] - 1);
        if (!ParseDecimal(group, value) || value > 255)
            return FALSE;
        result = (result << 8) | static_cast<DWORD>(value);
    }
    address = result;
    return TRUE;
}

void FormatWindowPlacement(const WINDOWPLACEMENT& p, CString& text) {
    text.Format(
        "%i,%i,%i,%i,%i,%i,%i,%i,%i,%i", static_cast<int>(p.flags), static_cast<int>(p.showCmd),
        static_cast<int>(p.ptMinPosition.x), static_cast<int>(p.ptMinPosition.y),
        static_cast<int>(p.ptMaxPosition.x), static_cast<int>(p.ptMaxPosition.y),
        static_cast<int>(p.rcNormalPosition.left), static_cast<int>(p.rcNormalPosition.top),
        static_cast<int>(p.rcNormalPosition.right), static_cast<int>(p.rcNormalPosition.bottom));
}

BOOL ParseWindowPlacement(const CString& text, WINDOWPLACEMENT& placement) {
    placement.length = sizeof(WINDOWPLACEMENT);
    int fields[10] = {};
    int start = 0;
    for (int i = 0; i < 10; ++i) {
        if (start > text.GetLength())
            return FALSE;
        int comma = text.Find(',', start);
        CString field = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
        if (!ParseSignedDecimal(field, fields[i]))
            return FALSE;
        start = comma < 0 ? text.GetLength() + 1 : comma + 1;
    }
    placement.flags = static_cast<UINT>(fields[0]);
    placement.showCmd = static_cast<UINT>(fields[1]);
    placement.ptMinPosition = {fields[2], fields[3]};
    placement.ptMaxPosition = {fields[4], fields[5]};
    placement.rcNormalPosition = {fields[6], fields[7], fields[8], fields[9]};
    return TRUE;
}
