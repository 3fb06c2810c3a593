#include "ViewText.h"

#include "kvatlwin/Module.h"

#include <commctrl.h>

#include <cstdlib>

namespace kvlink {

std::string ToAnsi(const std::wstring& text) {
    if (text.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n,
                              nullptr, nullptr);
    return out;
}

std::string ModuleText(UINT id) {
    char text[256] = {};
    ::LoadStringA(kvatl::ModuleInstance(), id, text, sizeof text);
    return text;
}

HFONT MakeViewFont(const char* face, long height, int weight) {
    return ::CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                         OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                         VARIABLE_PITCH | FF_SWISS, face);
}

void SetListCell(HWND list, int row, int column, const std::string& text) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
}

long TextWidth(HDC dc, const std::string& text) {
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void PrintText(HDC dc, long x, long y, const std::string& text) {
    ::TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

} // namespace kvlink

namespace kvlink {

HFONT CreateLabelFont(HDC dc, const RECT& rect) {
    const double height = std::labs(rect.bottom - rect.top);
    const double points = height - 0.65 * (height - 36) - 12;
    const int pixels = -::MulDiv(static_cast<int>(points), ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    return ::CreateFontA(pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                         OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                         VARIABLE_PITCH | FF_SWISS, "Arial");
}

} // namespace kvlink
