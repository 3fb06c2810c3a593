#include "BottomBar.h"

#include "ControlMessages.h"
#include "ViewIds.h"

#include "obdshared/CWString.h"

#include <commctrl.h>

namespace obdcontrol {

namespace {

constexpr COLORREF kMilColour = RGB(255, 255, 0);
constexpr CBottomBar::StripIds kStripIds{IDC_STRIP_VIN_LABEL, IDC_STRIP_VIN_VALUE,
                                         IDC_STRIP_PROTOCOL_LABEL, IDC_STRIP_PROTOCOL_VALUE};

RECT PlacementOf(HWND child, HWND parent) {
    RECT rc{};
    if (!child)
        return rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

} // namespace

void CBarIconSet::AddRef() {
    if (users_++ > 0)
        return;
    icons_.clear();
    for (UINT id : ids_)
        icons_.push_back(static_cast<HICON>(::LoadImageW(
            kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
}

void CBarIconSet::Release(bool all) {
    if (users_ == 0)
        return;
    users_ = all ? 0 : users_ - 1;
    if (users_ > 0)
        return;
    for (HICON icon : icons_)
        if (icon)
            ::DestroyIcon(icon);
    icons_.clear();
}

HICON CBarIconSet::Get(UINT id) const {
    for (std::size_t i = 0; i < ids_.size() && i < icons_.size(); ++i)
        if (ids_[i] == id)
            return icons_[i];
    return nullptr;
}

CBottomBar::CBottomBar(kvatl::CMessageMap* owner)
    : CBottomBar(IDD_HEALTH_STRIP, owner, kMapHealthStrip, kStripIds, 0, false) {}

CBottomBar::CBottomBar(UINT templateId, kvatl::CMessageMap* owner, DWORD ownerMap,
                       const StripIds& ids, int leftLimitControl, bool canHideMil)
    : kvatl::CDialogImpl(templateId), owner_(owner), ownerMap_(ownerMap), ids_(ids),
      leftLimitControl_(leftLimitControl), canHideMil_(canHideMil), onText_(CWString(IDS_MIL_ON)),
      offText_(CWString(IDS_MIL_OFF)) {
    milField_.colour = kMilColour;
}

CBottomBar::~CBottomBar() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CBottomBar::SetVinText(const wchar_t* text) {
    if (vinValue_)
        ::SetWindowTextW(vinValue_, text ? text : L"");
}

void CBottomBar::SetProtocolText(const wchar_t* text) {
    if (protocolValue_)
        ::SetWindowTextW(protocolValue_, text ? text : L"");
}

void CBottomBar::SetMilText(const wchar_t* text) {
    if (!milValue_)
        return;
    ::SetWindowTextW(milValue_, text);
    ::InvalidateRect(milValue_, nullptr, TRUE);
}

void CBottomBar::SetMilState(bool known, bool on) {
    if (canHideMil_ && !showsMil_)
        return;
    milField_.highlighted = on;
    if (known && !milKnown_) {
        if (milValue_)
            ::ShowWindow(milValue_, SW_SHOW);
        if (milLabel_)
            ::EnableWindow(milLabel_, TRUE);
        SetMilText(on ? onText_.c_str() : offText_.c_str());
    } else if (known) {
        if (on != milOn_)
            SetMilText(on ? onText_.c_str() : offText_.c_str());
    } else if (milKnown_) {
        // The field and the label stay as they are; only the text goes.
        SetMilText(L"");
    }
    milKnown_ = known;
    milOn_ = on;
}

void CBottomBar::AddButtonFaces(const std::vector<ButtonFace>& faces, const CBarIconSet& icons) {
    toolTip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                 kvatl::ModuleInstance(), nullptr);
    for (const ButtonFace& face : faces) {
        HWND button = ::GetDlgItem(m_hWnd, face.id);
        if (!button)
            continue;
        if (HICON icon = icons.Get(face.icon))
            ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        if (!toolTip_)
            continue;
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(button);
        ti.hinst = kvatl::ModuleInstance();
        ti.lpszText = MAKEINTRESOURCEW(face.tip);
        ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    if (toolTip_)
        ::SendMessageW(toolTip_, TTM_ACTIVATE, TRUE, 0);
}

void CBottomBar::SetButton(int id, bool enabled, bool checked) {
    HWND button = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    if (!button)
        return;
    ::EnableWindow(button, enabled);
    ::SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CBottomBar::Layout(int w, int h) {
    if (!m_hWnd || w == 0 || h == 0 || !vinLabel_)
        return;
    const int lh = labelHeight_;
    int top = (h - 2 * lh - 1) / 2;
    if (top < 1)
        top = 1;
    const int bottom = h - top;
    RECT value{w - 3 - valueWidth_, 0, w - 3, 0};
    RECT label{value.left - 3 - labelWidth_, 0, value.left - 3, 0};
    RECT mil{label.left - 3 - milWidth_, 0, label.left - 3, 0};
    // The strip never starts left of the bar's own texts; it may run past
    // the bar's right edge instead.
    const int shift = mil.left < leftLimit_ + 3 ? leftLimit_ + 3 - mil.left : 0;
    for (RECT* rc : {&value, &label, &mil})
        ::OffsetRect(rc, shift, 0);
    auto place = [](HWND wnd, const RECT& column, int y0, int y1) {
        if (wnd)
            ::MoveWindow(wnd, column.left, y0, column.right - column.left, y1 - y0, TRUE);
    };
    place(vinLabel_, label, top, top + lh);
    place(vinValue_, value, top, top + lh);
    place(milLabel_, mil, top, top + lh);
    place(protocolLabel_, label, bottom - lh, bottom);
    place(protocolValue_, value, bottom - lh, bottom);
    place(milValue_, mil, bottom - lh, bottom);
}

BOOL CBottomBar::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        OnInitBar(hWnd);
        vinLabel_ = ::GetDlgItem(hWnd, ids_.vinLabel);
        vinValue_ = ::GetDlgItem(hWnd, ids_.vinValue);
        protocolLabel_ = ::GetDlgItem(hWnd, ids_.protocolLabel);
        protocolValue_ = ::GetDlgItem(hWnd, ids_.protocolValue);
        milLabel_ = ::GetDlgItem(hWnd, IDC_MIL_LABEL);
        milValue_ = ::GetDlgItem(hWnd, IDC_MIL_VALUE);
        if (milValue_)
            milField_.SubclassWindow(milValue_);
        ::SetWindowLongPtrW(hWnd, GWLP_ID, static_cast<LONG_PTR>(TemplateId()));
        leftLimit_ =
            leftLimitControl_ ? PlacementOf(::GetDlgItem(hWnd, leftLimitControl_), hWnd).right : 0;
        RECT rc{};
        ::GetClientRect(vinLabel_, &rc);
        labelHeight_ = rc.bottom;
        labelWidth_ = rc.right;
        ::GetClientRect(vinValue_, &rc);
        valueWidth_ = rc.right;
        ::GetClientRect(milLabel_, &rc);
        milWidth_ = rc.right;
        if (milValue_) {
            ::SetWindowTextW(milValue_, L"");
            ::ShowWindow(milValue_, SW_HIDE);
        }
        if (milLabel_) {
            if (canHideMil_ && !showsMil_)
                ::ShowWindow(milLabel_, SW_HIDE);
            else
                ::EnableWindow(milLabel_, FALSE);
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
        OnDestroyBar();
        if (toolTip_) {
            ::SendMessageW(toolTip_, TTM_ACTIVATE, FALSE, 0);
            ::DestroyWindow(toolTip_);
            toolTip_ = nullptr;
        }
        if (milField_.m_hWnd && milField_.IsOurProcCurrent())
            milField_.UnsubclassWindow();
        vinLabel_ = vinValue_ = protocolLabel_ = protocolValue_ = milLabel_ = milValue_ = nullptr;
        return FALSE;
    default:
        break;
    }
    if (OnBarMessage(hWnd, msg, wParam, lParam, lResult))
        return TRUE;
    return owner_ ? owner_->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, ownerMap_)
                  : FALSE;
}

} // namespace obdcontrol
