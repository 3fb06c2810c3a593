/*
 * Runs a dialog strip that shows the VIN, the protocol and the MIL state at the right of a bar,
 * and keeps a counted set of icons for bar buttons. WM_INITDIALOG looks up the fields and records
 * their template sizes, WM_SIZE places them from those sizes, and WM_DESTROY clears the handles,
 * so the text setters have no effect outside that span. SetMilState compares each new state with
 * the last one and touches the field only as far as needed. Messages not finished here go to the
 * bar's own hook and then to the owner's message map.
 */
#include "BottomBar.h"

#include "ControlMessages.h"
#include "ViewIds.h"

#include "obdshared/CWString.h"

#include <commctrl.h>

#include <algorithm>

namespace obdcontrol {

namespace {

constexpr COLORREF kMilColour = RGB(255, 255, 0);
constexpr CBottomBar::StripIds kStripIds{IDC_STRIP_VIN_LABEL, IDC_STRIP_VIN_VALUE,
                                         IDC_STRIP_PROTOCOL_LABEL, IDC_STRIP_PROTOCOL_VALUE};

// Gives the child's rectangle in client coordinates of the parent, as MoveWindow expects them. A
// null child gives an all-zero rectangle.
RECT PlacementOf(HWND child, HWND parent) {
    RECT rc{};
    if (!child)
        return rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

} // namespace

// Only the first user loads the icons; later ones just raise the count. A failed load is still
// stored, as null, so that an icon keeps the same position as its id.
void CBarIconSet::AddRef() {
    if (m_users++ > 0)
        return;
    m_icons.clear();
    for (UINT id : m_ids)
        m_icons.push_back(static_cast<HICON>(::LoadImageW(
            kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
}

// Drops one user, or all of them at once, and destroys the icons when none is left. A call without
// users does nothing, so the count cannot go below zero. Buttons still showing the icons at that
// point would hold dead handles.
void CBarIconSet::Release(bool all) {
    if (m_users == 0)
        return;
    m_users = all ? 0 : m_users - 1;
    if (m_users > 0)
        return;
    for (HICON icon : m_icons)
        if (icon)
            ::DestroyIcon(icon);
    m_icons.clear();
}

// The set keeps ownership of the returned icon, which is valid until the last Release. The result
// is null for an unknown id, after a failed load and before the first AddRef.
HICON CBarIconSet::Get(UINT id) const {
    for (std::size_t i = 0; i < m_ids.size() && i < m_icons.size(); ++i)
        if (m_ids[i] == id)
            return m_icons[i];
    return nullptr;
}

// The plain strip: there is no text on its left to keep clear of, and its MIL label is not hidden.
CBottomBar::CBottomBar(kvatl::CMessageMap* owner)
    : CBottomBar(IDD_HEALTH_STRIP, owner, kMapHealthStrip, kStripIds, 0, false) {}

CBottomBar::CBottomBar(UINT templateId, kvatl::CMessageMap* owner, DWORD ownerMap,
                       const StripIds& ids, int leftLimitControl, bool canHideMil)
    : kvatl::CDialogImpl(templateId), m_owner(owner), m_ownerMap(ownerMap), m_ids(ids),
      m_leftLimitControl(leftLimitControl), m_canHideMil(canHideMil),
      m_onText(CWString(IDS_MIL_ON)), m_offText(CWString(IDS_MIL_OFF)) {
    m_milField.colour = kMilColour;
}

// The window sends its messages to this object, so it must not outlive it.
CBottomBar::~CBottomBar() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

// Null clears the field. A text set before the dialog is initialised is dropped and not kept for
// later.
void CBottomBar::SetVinText(const wchar_t* text) {
    if (m_vinValue)
        ::SetWindowTextW(m_vinValue, text ? text : L"");
}

void CBottomBar::SetProtocolText(const wchar_t* text) {
    if (m_protocolValue)
        ::SetWindowTextW(m_protocolValue, text ? text : L"");
}

void CBottomBar::SetMilText(const wchar_t* text) {
    if (!m_milValue)
        return;
    ::SetWindowTextW(m_milValue, text);
    ::InvalidateRect(m_milValue, nullptr, TRUE);
}

// The first known state shows the field, enables the label and writes the text. After that the
// text is written only when the state changes, and going back to unknown just empties it.
void CBottomBar::SetMilState(bool known, bool on) {
    if (m_canHideMil && !m_showsMil)
        return;
    // Set before the text, because SetMilText invalidates the field and the paint that follows
    // takes its look from this flag.
    m_milField.highlighted = on;
    if (known && !m_milKnown) {
        if (m_milValue)
            ::ShowWindow(m_milValue, SW_SHOW);
        if (m_milLabel)
            ::EnableWindow(m_milLabel, TRUE);
        SetMilText(on ? m_onText.c_str() : m_offText.c_str());
    } else if (known) {
        if (on != m_milOn)
            SetMilText(on ? m_onText.c_str() : m_offText.c_str());
    } else if (m_milKnown) {
        // The field and the label stay as they are; only the text goes.
        SetMilText(L"");
    }
    m_milKnown = known;
    m_milOn = on;
}

// The icons must be loaded before this call, since an icon that is not found leaves the button
// with its template look. Faces without a button in the dialog are skipped, and without a tooltip
// window the icons are still set.
void CBottomBar::AddButtonFaces(const std::vector<ButtonFace>& faces, const CBarIconSet& icons) {
    m_toolTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                  kvatl::ModuleInstance(), nullptr);
    for (const ButtonFace& face : faces) {
        HWND button = ::GetDlgItem(m_hWnd, face.id);
        if (!button)
            continue;
        if (HICON icon = icons.Get(face.icon))
            ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        if (!m_toolTip)
            continue;
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        // The tool is a whole button, named by its window handle. Subclassing lets the tooltip see
        // the button's mouse messages without the dialog relaying them.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(button);
        ti.hinst = kvatl::ModuleInstance();
        // A string id in place of a pointer; the tooltip loads the text from the module in hinst.
        ti.lpszText = MAKEINTRESOURCEW(face.tip);
        ::SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    if (m_toolTip)
        ::SendMessageW(m_toolTip, TTM_ACTIVATE, TRUE, 0);
}

void CBottomBar::SetButton(int id, bool enabled, bool checked) {
    HWND button = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    if (!button)
        return;
    ::EnableWindow(button, enabled);
    ::SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CBottomBar::Layout(int w, int h) {
    // WM_SIZE can come before WM_INITDIALOG has found the fields, and a minimised window reports a
    // size of zero.
    if (!m_hWnd || w == 0 || h == 0 || !m_vinLabel)
        return;
    const int lh = m_labelHeight;
    // Splits the spare height above and below two rows of labels. With h 40 and lh 15 top is (40 -
    // 30 - 1) / 2 = 4, so the rows run from 4 to 19 and from 21 to 36.
    int top = (h - 2 * lh - 1) / 2;
    if (top < 1)
        top = 1;
    const int bottom = h - top;
    // The columns are built from the right edge inwards with gaps of three pixels. For w 600 and
    // widths of 100, 60 and 50 the value runs from 497 to 597, the label from 434 to 494 and the
    // MIL column from 381 to 431.
    RECT value{w - 3 - m_valueWidth, 0, w - 3, 0};
    RECT label{value.left - 3 - m_labelWidth, 0, value.left - 3, 0};
    RECT mil{label.left - 3 - m_milWidth, 0, label.left - 3, 0};
    // The strip never starts left of the bar's own texts; it may run past
    // the bar's right edge instead.
    const int shift = mil.left < m_leftLimit + 3 ? m_leftLimit + 3 - mil.left : 0;
    // All three columns move by the same amount, which keeps the gaps. With the MIL column at 381
    // and a left limit of 400 the shift is 403 - 381 = 22.
    for (RECT* rc : {&value, &label, &mil})
        ::OffsetRect(rc, shift, 0);
    auto place = [](HWND wnd, const RECT& column, int y0, int y1) {
        if (wnd)
            ::MoveWindow(wnd, column.left, y0, column.right - column.left, y1 - y0, TRUE);
    };
    place(m_vinLabel, label, top, top + lh);
    place(m_vinValue, value, top, top + lh);
    place(m_milLabel, mil, top, top + lh);
    place(m_protocolLabel, label, bottom - lh, bottom);
    place(m_protocolValue, value, bottom - lh, bottom);
    place(m_milValue, mil, bottom - lh, bottom);
    // The bar's own text takes the room left of the strip, so that a long
    // frame and time line does not wrap its state words out of sight; it
    // never shrinks below its place in the template.
    if (HWND text = m_leftLimitControl ? ::GetDlgItem(m_hWnd, m_leftLimitControl) : nullptr) {
        // The MIL column has been shifted by now, so in the example above the text ends at 403 - 3
        // = 400, its right edge in the template.
        const int right = std::max<int>(m_leftLimit, mil.left - 3);
        ::MoveWindow(text, m_textPlace.left, m_textPlace.top, right - m_textPlace.left,
                     m_textPlace.bottom - m_textPlace.top, TRUE);
    }
}

BOOL CBottomBar::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        // Runs before the fields are looked up, so the hook cannot use the text setters yet.
        OnInitBar(hWnd);
        m_vinLabel = ::GetDlgItem(hWnd, m_ids.vinLabel);
        m_vinValue = ::GetDlgItem(hWnd, m_ids.vinValue);
        m_protocolLabel = ::GetDlgItem(hWnd, m_ids.protocolLabel);
        m_protocolValue = ::GetDlgItem(hWnd, m_ids.protocolValue);
        m_milLabel = ::GetDlgItem(hWnd, IDC_MIL_LABEL);
        m_milValue = ::GetDlgItem(hWnd, IDC_MIL_VALUE);
        if (m_milValue)
            m_milField.SubclassWindow(m_milValue);
        ::SetWindowLongPtrW(hWnd, GWLP_ID, static_cast<LONG_PTR>(TemplateId()));
        // Taken before the first layout stretches the text, so that the limit stays the right edge
        // from the template and does not grow with the window.
        if (m_leftLimitControl)
            m_textPlace = PlacementOf(::GetDlgItem(hWnd, m_leftLimitControl), hWnd);
        m_leftLimit = m_leftLimitControl ? m_textPlace.right : 0;
        RECT rc{};
        ::GetClientRect(m_vinLabel, &rc);
        // A client rectangle starts at zero, so right and bottom are sizes. The VIN row is
        // measured for both rows, since Layout gives the protocol fields the same sizes.
        m_labelHeight = rc.bottom;
        m_labelWidth = rc.right;
        ::GetClientRect(m_vinValue, &rc);
        m_valueWidth = rc.right;
        ::GetClientRect(m_milLabel, &rc);
        m_milWidth = rc.right;
        // Nothing is known about the MIL yet. The field stays hidden until SetMilState gets its
        // first known state.
        if (m_milValue) {
            ::SetWindowTextW(m_milValue, L"");
            ::ShowWindow(m_milValue, SW_HIDE);
        }
        if (m_milLabel) {
            if (m_canHideMil && !m_showsMil)
                ::ShowWindow(m_milLabel, SW_HIDE);
            else
                ::EnableWindow(m_milLabel, FALSE);
        }
        lResult = TRUE;
        return TRUE;
    }
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        lResult = 0;
        return TRUE;
    case WM_RBUTTONUP:
        ::PostMessageW(::GetParent(hWnd), WM_OBD_FRAME_MENU, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        // The hook runs while the child windows and their handles are still there.
        OnDestroyBar();
        if (m_toolTip) {
            ::SendMessageW(m_toolTip, TTM_ACTIVATE, FALSE, 0);
            ::DestroyWindow(m_toolTip);
            m_toolTip = nullptr;
        }
        // If another subclass was put on top later, taking ours out would cut that one off as
        // well, so it is then left in place.
        if (m_milField.m_hWnd && m_milField.IsOurProcCurrent())
            m_milField.UnsubclassWindow();
        m_vinLabel = m_vinValue = m_protocolLabel = m_protocolValue = m_milLabel = m_milValue =
            nullptr;
        return FALSE;
    default:
        break;
    }
    if (OnBarMessage(hWnd, msg, wParam, lParam, lResult))
        return TRUE;
    // The owner handles what is left in its map numbered m_ownerMap, which keeps the messages of
    // this bar apart from the owner's own.
    return m_owner ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, m_ownerMap)
                   : FALSE;
}

} // namespace obdcontrol
