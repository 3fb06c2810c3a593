/*
 * Gives the meter windows their shared behaviour: message handling, buffered painting, the context
 * menu and unit changes. A non-empty WM_SIZE triggers a rebuild, and WM_PAINT fits fonts if
 * needed, lets the derived class draw into a memory bitmap and sends that to the screen, the
 * printer or another target. Menu building stores each unit's number in its menu item, and the
 * command handler reads it back from there. Messages not taken here go to the base class and may
 * then be reflected to the child that sent them.
 */
#include "obdformats/MeterItemWnd.h"

#include "obdformats/FormatWindowIds.h"

#include "obdformats/FormatCommandIds.h"
#include "SubviewHost.h"
#include "SubviewIds.h"

#include "obdcore/EngineeringUnits.h"
#include "obdsnaplists/FitPictureToRect.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/GdiHolder.h"

#include <olectl.h>

namespace obdcontrol {

namespace {

// A memory DC with a bitmap selected; both go at the end of the paint.
class MemoryCanvas {
public:
    // The bitmap is made compatible with the screen DC and not the memory DC, because a new memory
    // DC holds a monochrome bitmap and would yield another one. m_old stays null if either
    // creation fails, and Ok then reports false.
    MemoryCanvas(HDC screen, SIZE size)
        : m_bitmap(::CreateCompatibleBitmap(screen, size.cx, size.cy)),
          m_dc(::CreateCompatibleDC(screen)) {
        if (m_dc && m_bitmap)
            m_old = ::SelectObject(m_dc.get(), m_bitmap.get());
    }
    ~MemoryCanvas() { Deselect(); }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    bool Ok() const { return m_dc && m_bitmap && m_old; }
    HDC Dc() const { return m_dc.get(); }
    HBITMAP Bitmap() const { return m_bitmap.get(); }
    // Can be called early and again from the destructor, since m_old is cleared after the first
    // time. The original bitmap must be back in the DC before ours can be deleted or used by
    // another DC.
    void Deselect() {
        if (m_old) {
            ::SelectObject(m_dc.get(), m_old);
            m_old = nullptr;
        }
    }

private:
    // The bitmap is declared first so the context goes before it.
    kvatl::unique_hbitmap m_bitmap;
    kvcom::unique_hdc m_dc;
    HGDIOBJ m_old = nullptr;
};

// Lists the messages that Windows controls send to their parent and that can be handed back to the
// sender.
bool IsReflected(UINT msg) {
    switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

// The child a notification came from.
HWND NotifyingChild(HWND self, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Each message names its sender differently. WM_MEASUREITEM carries no window handle, so the
    // child is looked up by the control id in wParam. The remaining ones have the handle in
    // lParam, which is null for a WM_COMMAND from a menu.
    switch (msg) {
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM:
        return lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
        return ::GetDlgItem(self, static_cast<int>(wParam));
    default:
        return reinterpret_cast<HWND>(lParam);
    }
}

} // namespace

CMeterItemWnd::CMeterItemWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                             ISubviewController& controller, CObdDataSet& dataContext,
                             int subviewNumber, int live, int requestKind, CEcuRecord* ecu,
                             std::int32_t ddp, BOOL available, CDdpInfo* info, int key,
                             DataFormatKind kind)
    : CDataFormatWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                     ecu, ddp, available, info),
      m_kind(kind) {
    m_key = key;
}

UINT CMeterItemWnd::FormatCommand(DataFormatKind kind) {
    // The "Data Format" submenu lists the formats in its own order.
    switch (kind) {
    case kFormatStandardList:
        return 121;
    case kFormatCustomList:
        return 122;
    case kFormatBarChart:
        return 123;
    case kFormatDigitalMeter:
        return 124;
    case kFormatAnalogMeter:
        return 125;
    case kFormatGauge:
        return 126;
    case kFormatSplitLine:
        return 127;
    case kFormatMultiLine:
        return 128;
    default:
        return 0;
    }
}

bool CMeterItemWnd::HasUnits(const CDdpInfo* info) {
    return info && (info->dataType == kDdpFloat || info->dataType == kDdpInteger);
}

// Can run repeatedly on the same popup: the unit entries of an earlier call are removed before new
// ones are added. The format the window already has is greyed, the others are enabled.
void CMeterItemWnd::PrepareMenu(HMENU popup, UINT ownCommand, std::int32_t ddp,
                                const CDdpInfo* info, const CWString& noUnitText) {
    if (!popup)
        return;
    if (HMENU formats = ::GetSubMenu(popup, FORMAT_MENU_DATA_FORMAT))
        for (UINT id = ID_FORMAT_FIRST; id <= ID_FORMAT_LAST; ++id)
            ::EnableMenuItem(formats, id,
                             MF_BYCOMMAND | (id == ownCommand ? MF_GRAYED : MF_ENABLED));
    HMENU units = ::GetSubMenu(popup, FORMAT_MENU_CHANGE_UNITS);
    if (!units)
        return;
    // Deletes from the end so the remaining positions stay valid. With five items of which two
    // were fixed, positions 4, 3 and 2 would go.
    for (int n = ::GetMenuItemCount(units); n > FORMAT_UNITS_FIXED_ITEMS; --n)
        ::DeleteMenu(units, static_cast<UINT>(n - 1), MF_BYPOSITION);
    UINT next = ID_POPUP_BUTTON_FIRST;
    // The unit list ends with a zero. The unit in use is left out, and the loop also stops when
    // the range of command ids is used up.
    if (info && HasUnits(info))
        if (const std::int32_t* list = GetAlternativeUnits(ddp))
            for (; *list && next <= ID_POPUP_BUTTON_LAST; ++list) {
                if (*list == info->currentUnit)
                    continue;
                CWString name = GetUnitName(*list);
                MENUITEMINFOW item{};
                item.cbSize = sizeof item;
                item.fMask = MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_TYPE | MIIM_SUBMENU;
                item.fType = MFT_STRING;
                item.fState = MFS_ENABLED;
                item.wID = next++;
                // Command ids are handed out in sequence and say nothing about the unit, so the
                // unit itself rides along as item data for UnitOfCommand.
                item.dwItemData = static_cast<ULONG_PTR>(*list);
                item.dwTypeData = const_cast<wchar_t*>(name.c_str());
                ::InsertMenuItemW(units, static_cast<UINT>(::GetMenuItemCount(units)), TRUE, &item);
            }
    // No id was consumed, so no alternative exists: the item has no units, no list, or only its
    // current unit. One grey line says so, with id 0, which UnitOfCommand rejects.
    if (next == ID_POPUP_BUTTON_FIRST) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
        item.fType = MFT_STRING;
        item.fState = MFS_GRAYED;
        item.wID = 0;
        item.dwTypeData = const_cast<wchar_t*>(noUnitText.c_str());
        ::InsertMenuItemW(units, static_cast<UINT>(::GetMenuItemCount(units)), TRUE, &item);
    }
}

// Returns 0 for a command that does not stand for a unit. The lookup is by command id within the
// units submenu, so the popup must still hold the entries PrepareMenu made.
std::int32_t CMeterItemWnd::UnitOfCommand(HMENU popup, UINT command) {
    HMENU units = popup ? ::GetSubMenu(popup, FORMAT_MENU_CHANGE_UNITS) : nullptr;
    if (!units || command == 0)
        return 0;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_DATA;
    if (!::GetMenuItemInfoW(units, command, FALSE, &item))
        return 0;
    const ULONG_PTR unit = item.dwItemData;
    // Accepts 1 up to kUnitCount - 1, so an item without unit data, which reads as 0, gives no
    // unit.
    return unit >= 1 && unit < static_cast<ULONG_PTR>(kUnitCount) ? static_cast<std::int32_t>(unit)
                                                                  : 0;
}

void CMeterItemWnd::BuildContextMenu(HMENU popup) {
    PrepareMenu(popup, FormatCommand(GetFormatKind()), m_ddp, m_info, m_noUnitText);
}

// Expects the new unit to be set in m_info already. The text is cleared first so that it ends up
// empty when there is no info. m_valueShown is reset before RefreshValue runs, whose result tells
// the redraw whether the value was refreshed.
void CMeterItemWnd::ApplyUnitChange() {
    m_unitText.clear();
    if (m_info)
        m_info->GetUnitText(m_unitText);
    m_valueShown = FALSE;
    RedrawAfterUnitChange(RefreshValue());
}

void CMeterItemWnd::OnMenuCommand(HMENU popup, UINT command) {
    const std::int32_t unit = UnitOfCommand(popup, command);
    if (!unit || !m_info)
        return;
    m_info->SetUnit(unit);
    ApplyUnitChange();
    m_controller.SetModified();
}

// System 1 means English units and any other number means metric. HasUnits also rejects a null
// m_info, so the later accesses need no test. The display is refreshed even if the unit was
// already right, but the return value is TRUE only for a real change.
BOOL CMeterItemWnd::SetUnitSystem(int system) {
    if (!HasUnits(m_info))
        return FALSE;
    const std::int32_t target = system == 1 ? GetEnglishUnit(m_ddp) : GetMetricUnit(m_ddp);
    if (!target)
        return FALSE;
    const BOOL changed = target != m_info->currentUnit;
    if (changed)
        m_info->SetUnit(target);
    ApplyUnitChange();
    return changed;
}

void CMeterItemWnd::ResetValues() {
    ResetValueState();
    // Arms the one-time blanking that is done for an item without data.
    m_hidePending = true;
}

void CMeterItemWnd::Refresh() {
    ResetValues();
    UpdateData();
}

SIZE CMeterItemWnd::BitmapSize() const {
    return SIZE{m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top};
}

// The box is a copy, so the inset does not reach the caller's rectangle. DT_NOPREFIX keeps an
// ampersand in the text from turning into an underline.
void CMeterItemWnd::DrawCentred(HDC dc, RECT box, const CWString& text) {
    ::InflateRect(&box, -2, -2);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
}

void CMeterItemWnd::DrawBox(HDC dc, const RECT& box, const CWString& text) {
    ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
    RECT edge = box;
    ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    DrawCentred(dc, box, text);
}

void CMeterItemWnd::OnPaintMessage() {
    const bool onScreen = !IsPrinting() && !IsDrawingTo();
    PAINTSTRUCT ps{};
    // Windows keeps sending WM_PAINT while the update region is not empty, so even a window
    // without controls must go through BeginPaint and EndPaint.
    if (!m_created) {
        // Nothing to show yet: the update region is only validated.
        if (onScreen) {
            ::BeginPaint(m_hWnd, &ps);
            ::EndPaint(m_hWnd, &ps);
        }
        return;
    }
    // A print or a foreign target does not touch the update region, so it uses a plain window DC.
    // The choice must match the release at the end: EndPaint for the one, ReleaseDC for the other.
    HDC screen = onScreen ? ::BeginPaint(m_hWnd, &ps) : ::GetDC(m_hWnd);
    if (!screen)
        return;
    if (!m_fontsFitted) {
        FitFonts(screen);
        m_fontsFitted = true;
    }
    const SIZE size = BitmapSize();
    m_paintUpdate = RECT{0, 0, size.cx, size.cy};
    // On screen only what the clip box meets is drawn; no clip box, no paint.
    const bool clipped = onScreen && ::GetClipBox(screen, &m_paintUpdate) == ERROR;
    if (!clipped && size.cx > 0 && size.cy > 0) {
        MemoryCanvas canvas(screen, size);
        if (canvas.Ok()) {
            HDC mem = canvas.Dc();
            RECT all{0, 0, size.cx, size.cy};
            kvatl::unique_hbrush back(::CreateSolidBrush(meterlook::kBackground));
            ::FillRect(mem, &all, back.get());
            const int oldMode = ::SetBkMode(mem, TRANSPARENT);
            const COLORREF oldColour = ::GetTextColor(mem);
            // PaintContent may leave its own fonts selected, so the original objects and modes are
            // kept and put back afterwards.
            HGDIOBJ oldFont = ::GetCurrentObject(mem, OBJ_FONT);
            PaintContent(mem, m_paintUpdate);
            ::SelectObject(mem, oldFont);
            ::SetTextColor(mem, oldColour);
            ::SetBkMode(mem, oldMode);
            if (IsPrinting()) {
                // A bitmap can be selected into only one DC at a time, so it is released before
                // FitPictureToRect gets it.
                canvas.Deselect();
                RECT box = PrintBox();
                short state = 0;
                // Starts at the top of the box, which stands for no space used.
                int used = box.top;
                if (FAILED(FitPictureToRect(&box, canvas.Bitmap(), screen, PrintTarget(),
                                            PrintShrinkFlag(), &state, &used)))
                    state = 0; // nothing printable: the window is done
                SetPrintResult(state, used);
            } else if (IsDrawingTo()) {
                const POINT at = DrawOrigin();
                ::BitBlt(DrawTarget(), at.x, at.y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
            } else {
                ::BitBlt(screen, 0, 0, size.cx, size.cy, mem, 0, 0, SRCCOPY);
            }
        }
    }
    if (onScreen)
        ::EndPaint(m_hWnd, &ps);
    else
        ::ReleaseDC(m_hWnd, screen);
    // The follow-up runs only when the painted area reaches the left or top edge. An update of 0,
    // 0, 300, 200 calls it; one of 40, 30, 90, 60 does not.
    if (onScreen && (ps.rcPaint.left == 0 || ps.rcPaint.top == 0))
        AfterScreenPaint();
}

void CMeterItemWnd::OnRButtonUp(POINT) {
    PostContextRequest();
}

// Own handling applies to map 0 only. The order is this switch, then the base class, then
// reflection, so a message taken earlier never reaches the child.
BOOL CMeterItemWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& lResult, DWORD mapId) {
    if (mapId == 0) {
        switch (msg) {
        // Only the control hosting is initialised here; the controls themselves come with the
        // first non-empty WM_SIZE.
        case WM_CREATE:
            kvatl::AxWinInit();
            lResult = 0;
            return TRUE;
        // Everything is released while the window still exists, and m_created is cleared so that a
        // late update or paint finds nothing to work on.
        case WM_DESTROY:
            DestroyControls();
            DeleteFonts();
            m_fontsFitted = false;
            m_created = false;
            lResult = 0;
            return TRUE;
        case WM_SIZE: {
            lResult = ::DefWindowProcW(hWnd, msg, wParam, lParam);
            RECT rc{};
            ::GetClientRect(hWnd, &rc);
            // An empty client area, as when minimised, keeps the existing controls; any other size
            // rebuilds them all.
            if (rc.right > rc.left && rc.bottom > rc.top)
                Rebuild();
            return TRUE;
        }
        case WM_PAINT:
            OnPaintMessage();
            lResult = 0;
            return TRUE;
        case WM_ERASEBKGND:
            // Claims the background as erased. The paint covers it with a filled bitmap anyway,
            // and erasing first would flicker.
            lResult = 1;
            return TRUE;
        case WM_RBUTTONUP:
            OnRButtonUp(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            lResult = 0;
            return TRUE;
        default:
            break;
        }
    }
    if (DefaultFormatMessage(hWnd, msg, wParam, lParam, lResult, mapId))
        return TRUE;
    if (mapId == 0 && ReflectsNotifications() && IsReflected(msg)) {
        HWND child = NotifyingChild(hWnd, msg, wParam, lParam);
        // Only a direct child gets its message back, shifted by OCM__BASE so it can tell the echo
        // from an ordinary message.
        if (child && ::IsWindow(child) && ::GetParent(child) == hWnd) {
            lResult = ::SendMessageW(child, OCM__BASE + msg, wParam, lParam);
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace obdcontrol
