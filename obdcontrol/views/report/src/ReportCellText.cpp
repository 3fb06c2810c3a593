#include "ReportCellText.h"

#include "ReportTypes.h"

#include <climits>

namespace obdcontrol {

namespace {

wchar_t& SeparatorSetting() {
    static wchar_t separator = L'|';
    return separator;
}

CWString& EmptyCellText() {
    static CWString text = [] {
        CWString t;
        t.Format(L"(-1,-1,-1,-1,-1,-1,%d)%c", 0, SeparatorSetting());
        return t;
    }();
    return text;
}

// A signed decimal number of at most 32 bits; p advances past it.
bool ScanInt(const wchar_t*& p, const wchar_t* end, int& value) {
    bool negative = false;
    if (p < end && (*p == L'-' || *p == L'+')) {
        negative = *p == L'-';
        ++p;
    }
    if (p >= end || *p < L'0' || *p > L'9')
        return false;
    long long v = 0;
    while (p < end && *p >= L'0' && *p <= L'9') {
        v = v * 10 + (*p - L'0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
        ++p;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The text cut at the separator and at max characters.
CWString Cut(const CWString& text, int max) {
    std::size_t n = text.find(SeparatorSetting());
    if (n == CWString::npos)
        n = text.size();
    if (n > static_cast<std::size_t>(max))
        n = static_cast<std::size_t>(max);
    return CWString(text.substr(0, n));
}

} // namespace

wchar_t ReportCellText::Separator() {
    return SeparatorSetting();
}

void ReportCellText::SetSeparator(wchar_t separator) {
    SeparatorSetting() = separator;
    EmptyCellText().Format(L"(-1,-1,-1,-1,-1,-1,%d)%c", 0, separator);
}

const CWString& ReportCellText::EmptyCell() {
    return EmptyCellText();
}

CWString ReportCellText::Format(const ReportCell& cell) {
    CWString text = cell.hasText ? Cut(cell.text, kReportTextMax) : CWString();
    const bool withTip = cell.tipMode != 0 && !cell.tip.empty();
    CWString tip = withTip ? Cut(cell.tip, kReportTipMax) : CWString();
    const int textLength = cell.hasText && !text.empty() ? static_cast<int>(text.size()) : -1;
    const int tipLength = withTip ? static_cast<int>(tip.size()) : -1;
    CWString out;
    out.Format(L"(%d,%d,%d,%d,%d,%d,%d)", cell.image, cell.overlay, cell.check, cell.color,
               textLength, tipLength, cell.tipMode);
    out += text;
    out += tip;
    out += SeparatorSetting();
    return out;
}

bool ReportCellText::Parse(const wchar_t* begin, const wchar_t* end, ReportCell& out, int textMax) {
    out = ReportCell{};
    const wchar_t* p = begin;
    if (!p || p >= end || *p != L'(')
        return false;
    ++p;
    int v[7];
    for (int i = 0; i < 7; ++i) {
        if (!ScanInt(p, end, v[i]))
            return false;
        const wchar_t expected = i < 6 ? L',' : L')';
        if (p >= end || *p != expected)
            return false;
        ++p;
    }
    const wchar_t sep = SeparatorSetting();
    const std::size_t available = static_cast<std::size_t>(end - p);
    out.image = v[0];
    out.overlay = v[1];
    out.check = v[2];
    out.color = v[3];
    out.tipMode = v[6];
    const int textLength = v[4];
    std::size_t stored = 0;
    if (textLength >= 0) {
        std::size_t n = static_cast<std::size_t>(textLength);
        if (n > available)
            n = available;
        stored = n;
        std::size_t limit = textMax > 0 ? static_cast<std::size_t>(textMax - 1) : 0;
        std::size_t take = 0;
        while (take < n && take < limit && p[take] != sep)
            ++take;
        out.text.assign(p, take);
        out.hasText = true;
    }
    if (out.tipMode != 0 && v[5] >= 0) {
        const wchar_t* t = p + stored;
        std::size_t n = static_cast<std::size_t>(v[5]);
        std::size_t left = static_cast<std::size_t>(end - t);
        if (n > left)
            n = left;
        std::size_t take = 0;
        while (take < n && take < static_cast<std::size_t>(kReportTipMax) && t[take] != sep)
            ++take;
        out.tip.assign(t, take);
    }
    return true;
}

bool ReportCellText::Locate(const CWString& row, int n, std::size_t& begin, std::size_t& end) {
    if (n < 0)
        return false;
    const wchar_t sep = SeparatorSetting();
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        std::size_t s = row.find(sep, pos);
        if (s == CWString::npos)
            return false;
        pos = s + 1;
    }
    std::size_t s = row.find(sep, pos);
    if (s == CWString::npos)
        return false;
    begin = pos;
    end = s;
    return true;
}

bool ReportCellText::Read(const CWString& row, int n, ReportCell& out) {
    std::size_t b = 0, e = 0;
    if (!Locate(row, n, b, e)) {
        out = ReportCell{};
        return false;
    }
    return Parse(row.data() + b, row.data() + e, out);
}

bool ReportCellText::Write(CWString& row, int n, const ReportCell& cell) {
    std::size_t b = 0, e = 0;
    if (!Locate(row, n, b, e))
        return false;
    row.replace(b, e + 1 - b, Format(cell));
    return true;
}

bool ReportCellText::InsertEmpty(CWString& row, int n) {
    const int count = CountCells(row);
    if (n < 0 || n > count)
        return false;
    std::size_t b = row.size(), e = 0;
    if (n < count && !Locate(row, n, b, e))
        return false;
    row.insert(b, EmptyCellText());
    return true;
}

bool ReportCellText::Remove(CWString& row, int n) {
    std::size_t b = 0, e = 0;
    if (!Locate(row, n, b, e))
        return false;
    row.erase(b, e + 1 - b);
    return true;
}

int ReportCellText::CountCells(const CWString& row) {
    int count = 0;
    const wchar_t sep = SeparatorSetting();
    for (wchar_t c : row)
        if (c == sep)
            ++count;
    return count;
}

CWString ReportCellText::EmptyRow(int cells) {
    CWString row;
    const CWString& empty = EmptyCellText();
    row.reserve(empty.size() * static_cast<std::size_t>(cells > 0 ? cells : 0));
    for (int i = 0; i < cells; ++i)
        row += empty;
    return row;
}

} // namespace obdcontrol
