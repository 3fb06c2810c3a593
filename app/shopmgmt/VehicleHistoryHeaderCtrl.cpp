/*
 * Runs a header control whose tooltip window holds at most one tool, the caption of the column
 * last found under the mouse. A WM_NCHITTEST picks the column and swaps the tool; mouse moves are
 * relayed to the tooltip so that it can time and show itself. InsertItem fills the vector of
 * captions, and a column without an entry there gets no tool. The tooltip window is made in
 * OnCreate and goes in OnDestroy or, at the latest, in the destructor.
 */
#include "VehicleHistoryHeaderCtrl.h"

#include <cstring>

namespace {
constexpr char kToolTipText[] = "This is a tooltip.";

// The tooltip control knows a tool by its hwnd and uId together, so adding and deleting both build
// the pair here, with the column index as the id.
TTTOOLINFOA ToolInfo(HWND owner, UINT_PTR id) {
    TTTOOLINFOA info{};
    // The first size every tooltip control knows.
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.hwnd = owner;
    info.uId = id;
    return info;
}
} // namespace

CVehicleHistoryHeaderCtrl::~CVehicleHistoryHeaderCtrl() {
    DestroyToolTip();
}

int CVehicleHistoryHeaderCtrl::InsertItem(int index, HDITEM* item) {
    const int inserted = CHeaderCtrl::InsertItem(index, item);
    // A failed insert, or an index outside 0 to GetCaptionCount(), leaves the captions untouched.
    // With 3 captions, index 3 adds a fourth and index 1 overwrites the second.
    if (inserted < 0 || index < 0 || index > GetCaptionCount())
        return inserted;
    // pszText means something only when the mask has HDI_TEXT, so the mask is tested first. An
    // item without text still stores an empty caption.
    const CString caption = (item->mask & HDI_TEXT) && item->pszText ? item->pszText : "";
    if (index == GetCaptionCount())
        m_captions.push_back(caption);
    else
        m_captions[static_cast<size_t>(index)] = caption;
    return inserted;
}

int CVehicleHistoryHeaderCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CHeaderCtrl::OnCreate(cs) == -1)
        return -1;
    m_tooltip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  m_hWnd, nullptr, nullptr, nullptr);
    // A missing tooltip does not fail the creation of the header; m_tooltip then stays null, and
    // TrackColumnAt and WindowProc skip their tooltip work.
    if (m_tooltip)
        ::SendMessage(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    return 0;
}

void CVehicleHistoryHeaderCtrl::DestroyToolTip() {
    if (!m_tooltip)
        return;
    // The header owns the popup, and Windows destroys owned windows with their owner, so the
    // handle may already be dead when the destructor gets here.
    if (::IsWindow(m_tooltip)) {
        ::SendMessage(m_tooltip, TTM_ACTIVATE, FALSE, 0);
        ::DestroyWindow(m_tooltip);
    }
    m_tooltip = nullptr;
}

void CVehicleHistoryHeaderCtrl::OnDestroy() {
    DestroyToolTip();
    m_current = -1;
    CHeaderCtrl::OnDestroy();
}

// Takes screen coordinates. When no captioned column is hit, the last tool and m_current stay as
// they are.
void CVehicleHistoryHeaderCtrl::TrackColumnAt(POINT point) {
    if (!m_tooltip)
        return;
    ::ScreenToClient(m_hWnd, &point);
    const int count = GetItemCount();
    for (int column = 0; column < count; ++column) {
        RECT item{};
        if (!GetItemRect(column, &item) || !::PtInRect(&item, point) || column >= GetCaptionCount())
            continue;
        const bool hasTool = ::SendMessage(m_tooltip, TTM_GETTOOLCOUNT, 0, 0) > 0;
        // The tool is already in place; deleting and adding it again at every hit test would
        // disturb a tip that is waiting or showing.
        if (hasTool && column == m_current)
            return;
        // Going from column 1 to column 2 deletes tool 1 here, adds tool 2 below and leaves
        // m_current at 2.
        if (hasTool && m_current >= 0) {
            TTTOOLINFOA old = ToolInfo(m_hWnd, static_cast<UINT_PTR>(m_current));
            ::SendMessage(m_tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
        }
        TTTOOLINFOA info = ToolInfo(m_hWnd, static_cast<UINT_PTR>(column));
        // The mouse moves reach it through WindowProc's relay.
        info.uFlags = 0;
        info.rect = item;
        info.lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(GetCaption(column)));
        ::SendMessage(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
        m_current = column;
        return;
    }
}

LRESULT CVehicleHistoryHeaderCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEMOVE && m_tooltip) {
        MSG relayed{m_hWnd, msg, wParam, lParam, ::GetMessageTime(), {}};
        ::GetCursorPos(&relayed.pt);
        ::SendMessage(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    } else if (msg == WM_NCHITTEST) {
        // The casts to short keep the sign: screen coordinates are negative on a monitor left of
        // or above the primary one.
        TrackColumnAt(
            POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    }
    return CHeaderCtrl::WindowProc(msg, wParam, lParam);
}

BOOL CVehicleHistoryHeaderCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Tool ids are column indexes, so idFrom 0 is the first column; requests for other tools go to
    // the base class.
    if (header && header->idFrom == 0 &&
        (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)) {
        // The text asked of tool 0 (when it fits the notice's own buffer).
        static_assert(sizeof kToolTipText < 80);
        if (header->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            std::strcpy(info->szText, kToolTipText);
            info->lpszText = info->szText;
        } else {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            ::MultiByteToWideChar(CP_ACP, 0, kToolTipText, -1, info->szText, 80);
            info->lpszText = info->szText;
        }
        if (result)
            *result = 0;
        return TRUE;
    }
    return CHeaderCtrl::OnNotify(wParam, lParam, result);
}
