#include "SubviewPane.h"

#include "CurrentDataSubview.h"
#include "DtcSubview.h"
#include "InUseTrackingSubview.h"
#include "ObdEvaluationsSubview.h"
#include "TestResultsSubview.h"

#include "obdsnaplists/CsvWriter.h"
#include "obdgdi/GdiHelpers.h"
#include "kvcom/UniqueHandle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace obdcontrol {

using kvatl::MessageMap;

namespace {

constexpr int kFrameMap = 18;
constexpr int kCreationOrder[8] = {0, 1, 2, 3, 4, 6, 5, 7};

int ReadWheelScrollLines() {
    HKEY key = nullptr;
    int lines = 3;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return lines;
    wchar_t text[32] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    DWORD type = 0;
    if (::RegQueryValueExW(key, L"WheelScrollLines", nullptr, &type, reinterpret_cast<BYTE*>(text),
                           &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        lines = _wtoi(text);
    ::RegCloseKey(key);
    return lines;
}

// The Subviews submenu: command, subview number and caption, in menu order.
struct SubviewCommand {
    UINT command;
    int number;
    UINT text;
};
constexpr SubviewCommand kSubviewCommands[8] = {
    {ID_SUBVIEW_DTCS, 3, IDS_SV_DTCS},
    {ID_SUBVIEW_FREEZE_FRAME, 1, IDS_SV_FREEZE_FRAME},
    {ID_SUBVIEW_CURRENT_DATA, 0, IDS_SV_CURRENT_DATA},
    {ID_SUBVIEW_DRIVE_INFO, 2, IDS_SV_DRIVE_INFO},
    {ID_SUBVIEW_READINESS, 4, IDS_SV_EVALUATIONS},
    {ID_SUBVIEW_MONITORS, 5, IDS_SV_SPECIFIC},
    {ID_SUBVIEW_O2_SENSORS, 6, IDS_SV_O2S},
    {ID_SUBVIEW_IN_USE, 7, IDS_SV_IN_USE},
};

int DisplayRank(int number) {
    for (int i = 0; i < 8; ++i) {
        if (kSubviewDisplayOrder[i] == number)
            return i;
    }
    return 8;
}

} // namespace

CSubviewPane::CSubviewPane(kvatl::CMessageMap* ownerFrame, ISubviewController& controller,
                           const CSnaplistConfigBase& config, CObdDataSet& dataSet, int playback)
    : m_ownerFrame(ownerFrame), m_controller(controller), m_config(config), m_dataSet(dataSet),
      m_layouts(dataSet.viewState.subviewState), m_playback(playback),
      m_wheelLines(ReadWheelScrollLines()) {}

CSubviewPane::~CSubviewPane() {
    StopButtonTimer();
    for (int n = 0; n < 8; ++n) {
        while (std::any_of(m_entries.begin(), m_entries.end(),
                           [n](const auto& e) { return e->number == n; })) {
            const int shown = m_layouts.subviewFlags[static_cast<size_t>(n)];
            RemoveSubview(n);
            m_layouts.subviewFlags[static_cast<size_t>(n)] = shown; // destruction keeps them
        }
    }
}

kvatl::CWndClassInfo& CSubviewPane::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvSubviewPane", nullptr, CS_DBLCLKS, IDC_ARROW, nullptr}};
    return info;
}

BOOL CSubviewPane::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD mapId) {
    using M = CSubviewPane;
    static const MessageMap<M> map = MessageMap<M>()
                                         .Message(WM_CREATE, &M::OnCreate)
                                         .Message(WM_DESTROY, &M::OnDestroy)
                                         .Message(WM_SIZE, &M::OnSize)
                                         .Message(WM_SETFOCUS, &M::OnSetFocus)
                                         .Message(WM_PAINT, &M::OnPaint)
                                         .Message(WM_ERASEBKGND, &M::OnEraseBkgnd)
                                         .Message(WM_KEYDOWN, &M::OnKeyDown)
                                         .Message(WM_TIMER, &M::OnTimer)
                                         .Message(WM_HSCROLL, &M::OnScroll)
                                         .Message(WM_VSCROLL, &M::OnScroll)
                                         .Message(WM_MOUSEWHEEL, &M::OnMouseWheel)
                                         .Message(WM_SUBVIEW_RELAYOUT, &M::OnRelayoutRequest)
                                         .Message(WM_SUBVIEW_SORT, &M::OnSortRequest);
    // Messages the subviews leave (map 17) and the pane's own go on to the frame.
    if (mapId == 0 && map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, 0))
        return TRUE;
    return m_ownerFrame
               ? m_ownerFrame->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kFrameMap)
               : FALSE;
}

bool CSubviewPane::IsApplicable(int number) const {
    switch (number) {
    case 3:
        return m_config.confirmedDtcs || m_config.pendingDtcs;
    case 4:
        return !m_config.monitors.empty();
    case 5:
        return m_config.specificResults != 0;
    case 6:
        return m_config.WantsO2SensorTests();
    case 7:
        return !m_config.inUseTracking.empty();
    case 0:
        return !m_config.currentDataDdps.empty();
    case 1:
        return m_config.WantsFreezeFrames();
    case 2:
        return !m_config.driveInfoDdps.empty() && m_config.kind != 2;
    default:
        return false;
    }
}

bool CSubviewPane::IsShown(int number) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [number](const auto& e) { return e->number == number; });
}

bool CSubviewPane::AddCurrentData(int number, std::uint32_t ecuId, std::vector<std::int32_t> items,
                                  CFormatItemLists* layout, CWString title, UINT emptyText,
                                  int kind) {
    const int id = m_nextInstanceId;
    auto view = std::make_unique<CCurrentDataSubview>(
        id, this, m_controller, m_config, m_dataSet, m_playback, kind, ecuId, std::move(items),
        layout, std::move(title), CWString(emptyText));
    if (!view->Create(m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE))
        return false;
    auto entry = std::make_unique<Entry>();
    entry->subview = std::move(view);
    entry->number = number;
    entry->ecuId = ecuId;
    entry->instanceId = id;
    m_entries.push_back(std::move(entry));
    ++m_nextInstanceId;
    return true;
}

bool CSubviewPane::AddFreezeFrame(const CEcuRecord& ecu) {
    CWString name, title;
    ecu.FormatEcuName(name);
    title.Format(CWString(IDS_SV_FREEZE_FRAME_FOR).c_str(), name.c_str());
    return AddCurrentData(1, ecu.ecuId, ecu.freezeFrameDdps,
                          m_layouts.FindFreezeFrameFormats(ecu.ecuId), std::move(title),
                          IDS_SV_NO_FREEZE_FRAME, 4);
}

bool CSubviewPane::CreateCurrentDataSubview(int number) {
    auto add = [this, number](std::uint32_t ecuId, std::vector<std::int32_t> items,
                              CFormatItemLists* layout, CWString title, UINT emptyText, int kind) {
        return AddCurrentData(number, ecuId, std::move(items), layout, std::move(title), emptyText,
                              kind);
    };
    bool created = false;
    if (number == 0) {
        created = add(0, m_config.currentDataDdps, &m_layouts.currentDataFormats,
                      CWString(IDS_SV_CURRENT_DATA), IDS_SV_NO_ITEMS, 1);
    } else if (number == 2) {
        created = add(0, m_config.driveInfoDdps, &m_layouts.driveInfoFormats,
                      CWString(IDS_SV_DRIVE_INFO), IDS_SV_NO_ITEMS, 9);
    } else {
        for (CEcuRecord* ecu : m_controller.GetEcuList().Records()) {
            if (ecu->includedInViews)
                created = AddFreezeFrame(*ecu) || created;
        }
    }
    if (created)
        m_layouts.subviewFlags[static_cast<size_t>(number)] = 1;
    return created;
}

bool CSubviewPane::CreateSubview(int number) {
    if (!IsApplicable(number) || !m_hWnd)
        return false;
    RemoveSubview(number);
    if (number <= 2)
        return CreateCurrentDataSubview(number);
    std::unique_ptr<CSubview> view;
    const int id = m_nextInstanceId;
    switch (number) {
    case 3:
        view =
            std::make_unique<CDtcSubview>(id, this, m_controller, m_config, m_dataSet, m_playback);
        break;
    case 4:
        view = std::make_unique<CObdEvaluationsSubview>(id, this, m_controller, m_config, m_dataSet,
                                                        m_playback);
        break;
    case 5:
    case 6:
        view = std::make_unique<CTestResultsSubview>(id, this, m_controller, m_config, m_dataSet,
                                                     m_playback, number == 5 ? 6 : 8);
        break;
    case 7:
        view = std::make_unique<CInUseTrackingSubview>(id, this, m_controller, m_config, m_dataSet,
                                                       m_playback);
        break;
    default:
        return false;
    }
    if (!view->Create(m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE))
        return false;
    auto entry = std::make_unique<Entry>();
    entry->subview = std::move(view);
    entry->number = number;
    entry->instanceId = id;
    m_entries.push_back(std::move(entry));
    ++m_nextInstanceId;
    m_layouts.subviewFlags[static_cast<size_t>(number)] = 1;
    return true;
}

void CSubviewPane::RemoveSubview(int number) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->number != number) {
            ++it;
            continue;
        }
        CSubview& view = *(*it)->subview;
        if (view.m_hWnd && ::IsWindow(view.m_hWnd))
            ::DestroyWindow(view.m_hWnd);
        it = m_entries.erase(it);
        if (number != 1)
            break;
    }
    m_layouts.subviewFlags[static_cast<size_t>(number)] = 0;
}

std::vector<CSubviewPane::Entry*> CSubviewPane::DisplayOrder() const {
    std::vector<Entry*> order;
    for (const auto& e : m_entries)
        order.push_back(e.get());
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        return DisplayRank(a->number) < DisplayRank(b->number);
    });
    return order;
}

LRESULT CSubviewPane::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    for (int n : kCreationOrder) {
        if (m_layouts.subviewFlags[static_cast<size_t>(n)])
            CreateSubview(n);
    }
    return 0;
}

LRESULT CSubviewPane::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    StopButtonTimer();
    for (int n = 0; n < 8; ++n) {
        const int shown = m_layouts.subviewFlags[static_cast<size_t>(n)];
        RemoveSubview(n);
        m_layouts.subviewFlags[static_cast<size_t>(n)] = shown; // recreated with the window
    }
    return 0;
}

LRESULT CSubviewPane::OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    if (!m_hWnd || m_layoutBusy)
        return 0;
    DefWindowProc(msg, wParam, lParam);
    if (LOWORD(lParam) && HIWORD(lParam))
        Relayout(false);
    return 0;
}

LRESULT CSubviewPane::OnSetFocus(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_entries.size() == 1)
        ::SetFocus(m_entries.front()->subview->m_hWnd);
    return 0;
}

LRESULT CSubviewPane::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    ::ValidateRect(m_hWnd, nullptr);
    return 0;
}

LRESULT CSubviewPane::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL&) {
    int code = -1;
    switch (wParam) {
    case VK_PRIOR:
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        code = SB_PAGEDOWN;
        break;
    case VK_END:
        code = SB_BOTTOM;
        break;
    case VK_HOME:
        code = SB_TOP;
        break;
    case VK_UP:
        code = SB_LINEUP;
        break;
    case VK_DOWN:
        code = SB_LINEDOWN;
        break;
    default:
        return 0;
    }
    ::SendMessageW(m_hWnd, WM_VSCROLL, static_cast<WPARAM>(code), 0);
    return 0;
}

void CSubviewPane::StopButtonTimer() {
    if (m_timer && m_hWnd)
        ::KillTimer(m_hWnd, kButtonTimer);
    m_timer = 0;
}

void CSubviewPane::OnSubviewButton(int number) {
    if (number < 0 || number > 7)
        return;
    if (m_timer && number == m_firstPressed) {
        ShowSubviewAlone(number);
        return;
    }
    UINT delay = 500;
    if (!m_timer) {
        m_presses.fill(0);
        m_firstPressed = number;
        delay = 1000;
    }
    ++m_presses[static_cast<size_t>(number)];
    m_timer = ::SetTimer(m_hWnd, kButtonTimer, delay, nullptr);
}

LRESULT CSubviewPane::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL&) {
    if (wParam != kButtonTimer)
        return 0;
    StopButtonTimer();
    bool anyShown = false;
    for (int n = 0; n < 8; ++n) {
        const bool toggled = (m_presses[static_cast<size_t>(n)] & 1) != 0;
        anyShown = anyShown || (IsShown(n) != toggled);
    }
    if (!anyShown)
        return 0;
    bool changed = false;
    for (int n = 0; n < 8; ++n) {
        if (!(m_presses[static_cast<size_t>(n)] & 1) || !IsApplicable(n))
            continue;
        if (IsShown(n)) {
            RemoveSubview(n);
            changed = true;
        } else {
            changed = CreateSubview(n) || changed;
        }
    }
    m_presses.fill(0);
    if (changed)
        Relayout(true);
    return 0;
}

void CSubviewPane::ShowSubviewAlone(int number) {
    StopButtonTimer();
    for (int n = 0; n < 8; ++n) {
        if (n != number && IsShown(n))
            RemoveSubview(n);
    }
    if (!IsShown(number))
        CreateSubview(number);
    Relayout(true);
}

void CSubviewPane::Relayout(bool notify) {
    for (const auto& e : m_entries)
        e->subview->InvalidateHeights();
    Layout();
    for (const auto& e : m_entries)
        e->subview->ApplyColumnWidths();
    if (notify) {
        m_controller.SetModified();
        ::PostMessageW(m_hWnd, WM_SUBVIEWS_CHANGED, 0, 0);
    }
}

void CSubviewPane::UpdateSubviews() {
    for (const auto& e : m_entries)
        e->subview->UpdateData();
}

void CSubviewPane::RefreshSubviews() {
    for (const auto& e : m_entries)
        e->subview->Refresh();
}

void CSubviewPane::SyncSubviews() {
    if (m_config.WantsFreezeFrames() && m_hWnd)
        SyncFreezeFrames();
    for (const auto& e : m_entries)
        e->subview->InvalidateLayout();
    Layout();
    for (const auto& e : m_entries)
        e->subview->Rebuild();
}

void CSubviewPane::LeavePlayback() {
    StopButtonTimer();
    m_playback = 0;
    for (const auto& e : m_entries)
        e->subview->OnLiveMode();
}

LRESULT CSubviewPane::OnRelayoutRequest(UINT, WPARAM wParam, LPARAM, BOOL&) {
    if (wParam > 3)
        return 0;
    // No pause here: the request is posted, so the layout it asks for is
    // already settled, and a wait would only hold the window thread.
    StopButtonTimer();
    if (wParam == 0 || wParam == 2) {
        for (const auto& e : m_entries)
            e->subview->InvalidateHeights();
        Layout();
    }
    SyncSubviews();
    return 0;
}

void CSubviewPane::Distribute(int usable) {
    int minimums = 0, preferreds = 0;
    for (const auto& e : m_entries) {
        minimums += e->minimum;
        preferreds += e->preferred;
        e->assigned = e->minimum;
        e->fixed = e->preferred <= e->minimum;
    }
    if (minimums >= usable)
        return;
    if (preferreds <= usable) {
        for (const auto& e : m_entries)
            e->assigned = e->preferred;
        return;
    }
    // The extra height goes to the entries that want more, the smallest need
    // first, none beyond its preferred height.
    int extra = usable - minimums;
    std::vector<Entry*> wanting;
    for (const auto& e : m_entries) {
        if (!e->fixed)
            wanting.push_back(e.get());
    }
    std::stable_sort(wanting.begin(), wanting.end(), [](const Entry* a, const Entry* b) {
        return a->preferred - a->minimum < b->preferred - b->minimum;
    });
    for (size_t i = 0; i < wanting.size() && extra > 0; ++i) {
        const int share = std::max(1, extra / static_cast<int>(wanting.size() - i));
        const int give = std::min(share, wanting[i]->preferred - wanting[i]->minimum);
        wanting[i]->assigned += give;
        extra -= give;
    }
}

void CSubviewPane::Layout() {
    if (m_entries.empty() || !m_hWnd)
        return;
    m_layoutBusy = 1;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    const int vw = ::GetSystemMetrics(SM_CXVSCROLL), hh = ::GetSystemMetrics(SM_CYHSCROLL);
    const int W = rc.right + (m_vbar ? vw : 0);
    const int H = rc.bottom + (m_hbar ? hh : 0);
    const int usableW = W - vw, usableH = H - hh;
    if (usableW <= 0 || usableH <= 0) {
        m_layoutBusy = 0;
        return;
    }
    m_pageWidth = W;
    m_pageHeight = H;
    if (m_entries.size() == 1 && m_entries.front()->subview->CanFillPane()) {
        Entry& e = *m_entries.front();
        e.subview->SetFillsPane(true);
        m_contentWidth = std::max(e.subview->GetRequiredWidth(), usableW);
        int minimum = 0, preferred = 0;
        e.subview->GetHeights(m_contentWidth, &minimum, &preferred);
        m_contentHeight = std::max(minimum, H);
        SCROLLINFO none{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        ::SetScrollInfo(m_hWnd, SB_VERT, &none, TRUE);
        ::SetScrollInfo(m_hWnd, SB_HORZ, &none, TRUE);
        m_vbar = m_hbar = 0;
        m_hpos = m_vpos = 0;
        ::GetClientRect(m_hWnd, &rc);
        e.layout = RECT{0, 0, rc.right, rc.bottom};
        e.current = e.layout;
        ::MoveWindow(e.subview->m_hWnd, 0, 0, rc.right, rc.bottom, FALSE);
        m_layoutBusy = 0;
        return;
    }
    m_contentWidth = usableW;
    for (const auto& e : m_entries) {
        e->subview->SetFillsPane(false);
        m_contentWidth = std::max(m_contentWidth, e->subview->GetRequiredWidth());
    }
    for (const auto& e : m_entries)
        e->subview->GetHeights(m_contentWidth, &e->minimum, &e->preferred);
    Distribute(usableH);
    m_contentHeight = 0;
    for (const auto& e : m_entries)
        m_contentHeight += e->assigned;
    const bool vNeeded = m_contentHeight > H;
    if (!vNeeded)
        m_contentWidth = std::max(m_contentWidth, W);
    const bool hNeeded = m_contentWidth > W;
    const std::vector<Entry*> order = DisplayOrder();
    if (!hNeeded && H > m_contentHeight) {
        order.back()->assigned += H - m_contentHeight;
        m_contentHeight = H;
    }
    int top = 0;
    for (Entry* e : order) {
        e->layout = RECT{0, top, m_contentWidth, top + e->assigned};
        top += e->assigned;
    }
    m_hpos = m_contentWidth > W ? std::min(m_hpos, m_contentWidth - W + 1) : 0;
    m_vpos = m_contentHeight > H ? std::min(m_vpos, m_contentHeight - H + 1) : 0;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
    si.nMax = m_contentWidth > W ? m_contentWidth : 0;
    si.nPage = static_cast<UINT>(W);
    si.nPos = m_hpos;
    m_hpos = ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
    si.nMax = m_contentHeight > H ? m_contentHeight : 0;
    si.nPage = static_cast<UINT>(H);
    si.nPos = m_vpos;
    m_vpos = ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    m_hbar = hNeeded;
    m_vbar = vNeeded;
    MoveSubviews();
    m_layoutBusy = 0;
}

void CSubviewPane::MoveSubviews() {
    std::vector<Entry*> moving;
    for (const auto& e : m_entries) {
        RECT shifted = e->layout;
        ::OffsetRect(&shifted, -m_hpos, -m_vpos);
        if (!::EqualRect(&shifted, &e->current))
            moving.push_back(e.get());
        e->current = shifted;
    }
    if (moving.empty())
        return;
    HDWP batch = ::BeginDeferWindowPos(static_cast<int>(moving.size()));
    for (Entry* e : moving) {
        if (batch)
            batch = ::DeferWindowPos(batch, e->subview->m_hWnd, HWND_NOTOPMOST, e->current.left,
                                     e->current.top, e->current.right - e->current.left,
                                     e->current.bottom - e->current.top,
                                     SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOZORDER);
    }
    if (!batch || !::EndDeferWindowPos(batch)) {
        for (Entry* e : moving)
            ::MoveWindow(e->subview->m_hWnd, e->current.left, e->current.top,
                         e->current.right - e->current.left, e->current.bottom - e->current.top,
                         FALSE);
    }
}

LRESULT CSubviewPane::OnScroll(UINT msg, WPARAM wParam, LPARAM, BOOL&) {
    const int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
    const int p = bar == SB_VERT ? m_vpos : m_hpos;
    const int page = bar == SB_VERT ? m_pageHeight : m_pageWidth;
    const int content = bar == SB_VERT ? m_contentHeight : m_contentWidth;
    const int step = page / 8;
    int next = p;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        next = p - std::min(p, step);
        break;
    case SB_LINEDOWN:
        next = p + std::min(content - page - p, step);
        break;
    case SB_PAGEUP:
        next = std::max(p - page, 0);
        break;
    case SB_PAGEDOWN:
        next = std::min(p + page, content);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = static_cast<short>(HIWORD(wParam));
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = content;
        break;
    default:
        return 0;
    }
    ScrollTo(bar, next);
    return 0;
}

void CSubviewPane::ScrollTo(int bar, int position) {
    int& p = bar == SB_VERT ? m_vpos : m_hpos;
    const int page = bar == SB_VERT ? m_pageHeight : m_pageWidth;
    const int content = bar == SB_VERT ? m_contentHeight : m_contentWidth;
    if (position == p || page <= 0)
        return;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
    si.nMax = content > page ? content : 0;
    si.nPage = static_cast<UINT>(page);
    si.nPos = position;
    const int accepted = ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
    const int delta = p - accepted;
    p = accepted;
    if (delta == 0)
        return;
    MoveSubviews();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CSubviewPane::OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const int n = static_cast<short>(HIWORD(wParam)) * WheelScrollLines() / WHEEL_DELTA;
    for (int i = 0; i < std::abs(n); ++i)
        ::PostMessageW(m_hWnd, WM_VSCROLL, n > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return 0;
}

int CSubviewPane::WheelScrollLines() const {
    return m_wheelLines;
}

LRESULT CSubviewPane::OnSortRequest(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const int t = static_cast<int>(wParam);
    if (t < 1 || t > 3)
        return 0;
    CViewSettings& v = m_controller.GetViewSettings();
    auto direction = [&v](int type) -> std::int32_t& {
        return v.sortOrder[static_cast<size_t>(type - 1)];
    };
    if (t == 1 || t == 2) {
        if (v.primarySortKey == 1 || v.primarySortKey == 2) {
            direction(t) = direction(v.primarySortKey) ? 0 : 1;
            v.primarySortKey = t;
        } else {
            v.primarySortKey = t;
            v.secondarySortKey = 3;
        }
    } else if (v.primarySortKey == 3) {
        direction(3) = direction(3) ? 0 : 1;
    } else {
        const int previous = v.primarySortKey;
        v.primarySortKey = 3;
        if ((previous == 1 && v.showEcuIdColumn) || (previous == 2 && v.showEcuTypeColumn))
            v.secondarySortKey = previous;
        else if (v.showEcuIdColumn)
            v.secondarySortKey = 1;
        else if (v.showEcuTypeColumn)
            v.secondarySortKey = 2;
        else
            v.secondarySortKey = 0;
    }
    for (const auto& e : m_entries)
        e->subview->OnSortChanged();
    return 0;
}

int CSubviewPane::ExportText(CCsvWriter& writer, int titleOnly) {
    bool first = true;
    for (Entry* e : DisplayOrder()) {
        if (!first)
            writer.Append(writer.LineEnd());
        first = false;
        e->subview->ExportText(writer, titleOnly);
    }
    return 0;
}

HRESULT CSubviewPane::BeginPrint() {
    m_pages.clear();
    m_firstPage = 1;
    m_continuing = false;
    m_lastPrinted = nullptr;
    HRESULT result = S_OK;
    for (Entry* e : DisplayOrder()) {
        const HRESULT hr = e->subview->BeginPrint();
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

HRESULT CSubviewPane::EndPrint() {
    m_pages.clear();
    HRESULT result = S_OK;
    for (Entry* e : DisplayOrder()) {
        const HRESULT hr = e->subview->EndPrint();
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

HRESULT CSubviewPane::PrintPage(HDC hdc, int page, short shrink, int left, int top, int right,
                                int bottom, short* more, int* bottomReached) {
    if (!more || !bottomReached)
        return E_POINTER;
    auto known = m_pages.find(page);
    if (known != m_pages.end()) {
        short ignored = 0;
        const HRESULT hr = known->second.subview->PrintPage(hdc, page, shrink, left, top, right,
                                                            bottom, &ignored, bottomReached);
        if (FAILED(hr))
            return hr;
        *more = known->second.more;
        return hr;
    }
    const std::vector<Entry*> order = DisplayOrder();
    CSubview* next = nullptr;
    if (page == m_firstPage || !m_lastPrinted) {
        next = order.empty() ? nullptr : order.front()->subview.get();
    } else if (m_continuing) {
        next = m_lastPrinted;
    } else {
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            if (order[i]->subview.get() == m_lastPrinted)
                next = order[i + 1]->subview.get();
        }
    }
    if (!next) {
        *more = 0;
        *bottomReached = top;
        return S_OK;
    }
    const HRESULT hr =
        next->PrintPage(hdc, page, shrink, left, top, right, bottom, more, bottomReached);
    if (FAILED(hr))
        return hr;
    m_lastPrinted = next;
    if (*more == -1) {
        m_continuing = true;
        m_pages[page] = {next, -1};
        return hr;
    }
    m_continuing = false;
    const bool follows = order.back()->subview.get() != next;
    m_pages[page] = {next, static_cast<short>(follows ? -1 : 0)};
    *more = follows ? -1 : 0;
    return hr;
}

// One Freeze Frame subview per ECU included in the views, while they are
// shown.
void CSubviewPane::SyncFreezeFrames() {
    const bool shown = m_layouts.subviewFlags[1] != 0;
    CEcuList& ecus = m_controller.GetEcuList();
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& e = **it;
        const CEcuRecord* ecu = e.number == 1 ? ecus.Find(e.ecuId) : nullptr;
        if (e.number == 1 && (!shown || !ecu || !ecu->includedInViews)) {
            if (e.subview->m_hWnd && ::IsWindow(e.subview->m_hWnd))
                ::DestroyWindow(e.subview->m_hWnd);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    if (!shown)
        return;
    for (CEcuRecord* ecu : ecus.Records()) {
        if (!ecu->includedInViews)
            continue;
        const bool exists = std::any_of(m_entries.begin(), m_entries.end(), [ecu](const auto& e) {
            return e->number == 1 && e->ecuId == ecu->ecuId;
        });
        if (!exists)
            AddFreezeFrame(*ecu);
    }
}

// ---- Operations from outside ------------------------------------------------

CSubviewPane::Entry* CSubviewPane::FindEntry(int instanceId) const {
    for (const auto& e : m_entries) {
        if (e->instanceId == instanceId)
            return e.get();
    }
    return nullptr;
}

void CSubviewPane::ResetSubviews() {
    m_layouts.Reset();
    for (const auto& e : m_entries)
        e->subview->InvalidateLayout();
    Layout();
    for (const auto& e : m_entries)
        e->subview->OnSettingsReset();
}

void CSubviewPane::ShowAllSubviews() {
    bool anyHidden = false;
    for (int n : kCreationOrder) {
        if (m_layouts.subviewFlags[static_cast<size_t>(n)])
            continue;
        anyHidden = true;
        CreateSubview(n);
    }
    if (anyHidden)
        Relayout(true);
}

void CSubviewPane::ResyncSubviews() {
    StopButtonTimer();
    SyncSubviews();
}

void CSubviewPane::OnEcuColumnsChanged() {
    StopButtonTimer();
    CViewSettings& v = m_controller.GetViewSettings();
    auto direction = [&v](int type) -> std::int32_t& {
        return v.sortOrder[static_cast<size_t>(type - 1)];
    };
    // A primary key whose column went away passes to the other ECU column,
    // else to the item column.
    auto correct = [&](int hiddenType, bool hidden, int otherType, bool otherShown) {
        if (v.primarySortKey != hiddenType || !hidden)
            return;
        if (otherShown) {
            direction(otherType) = direction(hiddenType);
            v.primarySortKey = otherType;
            v.secondarySortKey = 3;
        } else {
            v.primarySortKey = 3;
            v.secondarySortKey = 0;
        }
    };
    correct(1, !v.showEcuIdColumn, 2, v.showEcuTypeColumn != 0);
    correct(2, !v.showEcuTypeColumn, 1, v.showEcuIdColumn != 0);
    SyncSubviews();
}

void CSubviewPane::BuildSubviewsMenu(HMENU menu) {
    if (!menu)
        return;
    const CViewSettings& v = m_controller.GetViewSettings();
    ::CheckMenuItem(menu, ID_SHOW_DETAIL,
                    MF_BYCOMMAND | (v.showDetail ? MF_CHECKED : MF_UNCHECKED));
    ::CheckMenuItem(menu, ID_SHOW_ALL,
                    MF_BYCOMMAND | (v.showUnsupported ? MF_CHECKED : MF_UNCHECKED));
    if (HMENU subviews = ::GetSubMenu(menu, 1)) {
        while (::GetMenuItemCount(subviews) > 0)
            ::DeleteMenu(subviews, 0, MF_BYPOSITION);
        for (const SubviewCommand& c : kSubviewCommands) {
            if (!IsApplicable(c.number))
                continue;
            const UINT check = IsShown(c.number) ? MF_CHECKED : MF_UNCHECKED;
            ::AppendMenuW(subviews, MF_STRING | check, c.command, CWString(c.text).c_str());
        }
    }
    // The control keeps its menus loaded: the item is enabled again once a
    // second ECU is there.
    ::EnableMenuItem(menu, ID_SELECT_ECUS,
                     MF_BYCOMMAND |
                         (m_controller.GetEcuList().Count() < 2 ? MF_GRAYED : MF_ENABLED));
}

void CSubviewPane::BuildContextMenu(HMENU menu, int instanceId, int flag, int parameter) {
    BuildSubviewsMenu(menu);
    if (Entry* e = FindEntry(instanceId))
        e->subview->PrepareContextMenu(menu, flag, parameter);
}

int CSubviewPane::SubviewOfCommand(UINT command) {
    for (const SubviewCommand& c : kSubviewCommands) {
        if (c.command == command)
            return c.number;
    }
    return -1;
}

BOOL CSubviewPane::ChangeUnits(int units) {
    BOOL changed = FALSE;
    for (const auto& e : m_entries)
        changed = e->subview->ChangeUnits(units) || changed;
    return changed;
}

void CSubviewPane::GetExportFormats(std::vector<int>& formats) {
    for (const auto& e : m_entries) {
        std::vector<int> own;
        e->subview->GetExportFormats(own);
        for (int f : own) {
            if (std::find(formats.begin(), formats.end(), f) == formats.end())
                formats.push_back(f);
        }
    }
}

void CSubviewPane::GetFormatAvailability(int* anySelected, int* tooMany) {
    int any = 0, many = 0;
    for (const auto& e : m_entries) {
        int a = 0, m = 0;
        e->subview->GetFormatAvailability(&a, &m);
        any = any || a;
        many = many || m;
    }
    if (anySelected)
        *anySelected = any;
    if (tooMany)
        *tooMany = many;
}

int CSubviewPane::GetSubviewNumber(int instanceId) {
    Entry* e = FindEntry(instanceId);
    return e ? e->subview->GetSubviewNumber() : 0;
}

void CSubviewPane::OnMenuCommand(HMENU popup, int instanceId, int key, UINT command) {
    if (Entry* e = FindEntry(instanceId))
        e->subview->OnMenuCommand(popup, key, command);
}

namespace {

int ApplyFormat(CCurrentDataSubview& view, CSubviewPane::Format format, int window) {
    using F = CSubviewPane::Format;
    switch (format) {
    case F::AnalogMeter:
        return view.SetAnalogMeterFormat(window);
    case F::BarChart:
        return view.SetBarChartFormat(window);
    case F::CustomList:
        return view.SetCustomListFormat(window);
    case F::Gauge:
        return view.SetGaugeFormat(window);
    case F::DigitalMeter:
        return view.SetDigitalMeterFormat(window);
    case F::MultiLine:
        return view.SetMultiLineFormat(window);
    case F::SplitLine:
        return view.SetSplitLineFormat(window);
    }
    return 0;
}

CCurrentDataSubview* AsCurrentData(const CSubviewPane::Entry& e) {
    return e.number <= 2 ? static_cast<CCurrentDataSubview*>(e.subview.get()) : nullptr;
}

} // namespace

int CSubviewPane::SetFormat(Format format, int instanceId, int formatWindow) {
    Entry* e = FindEntry(instanceId);
    CCurrentDataSubview* view = e ? AsCurrentData(*e) : nullptr;
    if (!view)
        return 0;
    const int changed = ApplyFormat(*view, format, formatWindow);
    if (changed)
        m_controller.SetModified();
    return changed;
}

int CSubviewPane::SetFormatAll(Format format) {
    int result = 0;
    for (const auto& e : m_entries) {
        if (e->subview->GetSubviewNumber() != 0)
            continue;
        if (CCurrentDataSubview* view = AsCurrentData(*e))
            result = ApplyFormat(*view, format, 0);
    }
    return result;
}

int CSubviewPane::RestoreDefaultList(int instanceId, int formatWindow) {
    Entry* e = FindEntry(instanceId);
    CCurrentDataSubview* view = e ? AsCurrentData(*e) : nullptr;
    if (!view)
        return 0;
    const int changed = view->RestoreDefaultList(formatWindow);
    if (changed)
        m_controller.SetModified();
    return changed;
}

int CSubviewPane::RestoreDefaultListAll() {
    int any = 0;
    for (const auto& e : m_entries) {
        if (e->subview->GetSubviewNumber() != 0)
            continue;
        if (CCurrentDataSubview* view = AsCurrentData(*e))
            any = view->RestoreDefaultListAll() || any;
    }
    if (any)
        m_controller.SetModified();
    return any;
}

void CSubviewPane::RefreshSplitLineCursors() {
    for (const auto& e : m_entries) {
        if (CCurrentDataSubview* view = AsCurrentData(*e))
            view->RefreshSplitLineCursors();
    }
}

void CSubviewPane::RefreshSplitLineGrid() {
    for (const auto& e : m_entries) {
        if (CCurrentDataSubview* view = AsCurrentData(*e))
            view->RefreshSplitLineGrid();
    }
}

HRESULT CSubviewPane::RenderImage(VARIANT* image) {
    if (!image)
        return E_POINTER;
    if (m_entries.empty())
        return E_FAIL;
    const std::vector<Entry*> order = DisplayOrder();
    int width = 0, height = 0;
    for (Entry* e : order) {
        int w = 0, h = 0;
        e->subview->GetImageSize(&w, &h);
        width = std::max(width, w);
        height += h;
    }
    if (width <= 0 || height <= 0)
        return E_FAIL;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return E_FAIL;
    kvcom::unique_hdc dc(::CreateCompatibleDC(screen));
    kvatl::unique_hbitmap bitmap(::CreateCompatibleBitmap(screen, width, height));
    ::ReleaseDC(nullptr, screen);
    if (!dc || !bitmap)
        return E_FAIL;
    {
        HGDIOBJ old = ::SelectObject(dc.get(), bitmap.get());
        RECT all{0, 0, width, height};
        kvatl::unique_hbrush face(::CreateSolidBrush(RGB(214, 211, 206)));
        ::FillRect(dc.get(), &all, face.get());
        int top = 0;
        for (Entry* e : order) {
            // The Freeze Frame subviews follow one another until the bitmap
            // is full.
            if (e->number == 1 && top >= height)
                continue;
            int drawn = 0;
            e->subview->DrawImage(dc.get(), m_contentWidth, m_contentHeight, top, &drawn);
            top += drawn;
        }
        ::SelectObject(dc.get(), old);
    }
    BYTE* dib = nullptr;
    DWORD size = 0;
    BitmapToDib(bitmap.get(), BI_RGB, nullptr, &dib, &size);
    if (!dib || !size) {
        std::free(dib);
        return E_FAIL;
    }
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = block ? ::GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block)
            ::GlobalFree(block);
        std::free(dib);
        return E_OUTOFMEMORY;
    }
    std::memcpy(bytes, dib, size);
    ::GlobalUnlock(block);
    std::free(dib);
    ::VariantClear(image);
    image->vt = VT_I4;
    image->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(block));
    return S_OK;
}

} // namespace obdcontrol
