/*
 * Runs the life of a set of meters: makes them, drops and rebuilds them on resize, paints them and
 * routes their mouse events to the context menu. LoadData and OnSize both go through Teardown and
 * then RunLayout, which calls the derived CreateLayout; OnPaint calls the derived UpdateDisplay
 * only while a layout is loaded. Sinks, hosts and labels sit in parallel tables indexed by
 * position, and the child window id is the first id plus that position.
 */
#include "ControlMeterView.h"

#include "kvatlwin/AxHost.h"
#include "kvdisplay/DisplayControlIds.h"

namespace kvlink {

// The sinks are made once and outlive the hosts, which are replaced at each layout. All three
// tables get kMaxMeters entries here, so a checked position is a valid index into each of them.
CControlMeterView::CControlMeterView(IViewOwner& owner, long viewType, UINT firstId,
                                     const IID& events)
    : CMeterViewBase(owner, viewType), m_firstId(firstId) {
    for (long i = 0; i < kMaxMeters; ++i) {
        auto sink = std::make_unique<kvatl::DispEventSink>(firstId + static_cast<UINT>(i), events,
                                                           kvdisplay::kLibId, kvdisplay::kLibMajor,
                                                           kvdisplay::kLibMinor);
        sink->On(kvdisplay::kMouseUp, this, &CControlMeterView::OnMeterMouseUp);
        m_sinks.push_back(std::move(sink));
        m_hosts.push_back(nullptr);
        m_labels.push_back(nullptr);
    }
}

// The lists are fetched first, so a failure there leaves the present meters alone. The wish for a
// layout is recorded before the attempt, which lets OnSize retry one that failed.
HRESULT CControlMeterView::LoadData(long showMinMax) {
    Lists lists;
    if (!GetLists(lists))
        return E_FAIL;
    m_showMinMax = showMinMax != 0;
    m_layoutWanted = true;
    Teardown();
    return RunLayout();
}

HRESULT CControlMeterView::RunLayout() {
    Lists lists;
    if (!GetLists(lists) || lists.List->empty())
        return E_FAIL;
    // Setting scroll bars during CreateLayout can change the client size and send WM_SIZE from
    // inside this call. The flag keeps OnSize from tearing down the meters being built.
    m_inLayout = true;
    HRESULT hr = CreateLayout(lists);
    m_inLayout = false;
    if (FAILED(hr)) {
        // Nothing of a failed layout stays under the meters' ids: the next
        // resize tries again from scratch.
        Teardown();
        return hr;
    }
    m_loaded = true;
    ::InvalidateRect(Window(), nullptr, TRUE);
    return S_OK;
}

// May be called repeatedly, as empty entries are simply reset again. The loaded flag goes first so
// that a paint arriving while the windows are destroyed does not use them.
void CControlMeterView::Teardown() {
    m_loaded = false;
    for (auto& host : m_hosts)
        host.reset(); // unadvises its sink and destroys the host window
    for (auto& label : m_labels)
        label.reset(); // window first, then the object
    ForgetLayout();
}

HRESULT CControlMeterView::CreateMeterControl(long position, const RECT& rect, DWORD style,
                                              const CLSID& clsid, const IID& dispatch,
                                              const kvdisplay::CDisplayControlHost::SetUp& setUp) {
    if (position < 0 || position >= kMaxMeters)
        return E_INVALIDARG;
    auto host = std::make_unique<kvdisplay::CDisplayControlHost>();
    const UINT id = m_firstId + static_cast<UINT>(position);
    HRESULT hr = host->Create(Window(), ToWindow(rect), style, id, clsid, dispatch,
                              m_sinks[static_cast<size_t>(position)].get(), setUp);
    if (FAILED(hr))
        return hr;
    // Only a host that was fully created enters the table; a failed one is destroyed when the
    // local pointer goes out of scope.
    m_hosts[static_cast<size_t>(position)] = std::move(host);
    return S_OK;
}

HRESULT CControlMeterView::CreateStateLabel(long position, const RECT& rect, bool stacked,
                                            const CParameterInfo& p, const std::wstring& caption) {
    if (position < 0 || position >= kMaxMeters)
        return E_INVALIDARG;
    auto label = std::make_unique<CStateLabelWnd>(stacked);
    if (stacked)
        label->SetCaption(caption, kMeterTitleColour);
    if (!label->Create(Window(), ToWindow(rect), m_firstId + static_cast<UINT>(position)))
        return HRESULT_FROM_WIN32(::GetLastError());
    label->SetTexts(p.TrueText.value_or(L""), p.FalseText.value_or(L""));
    m_labels[static_cast<size_t>(position)] = std::move(label);
    return S_OK;
}

// Null also results for a position that holds a state label, so callers look for a label first.
IDispatch* CControlMeterView::MeterControl(long position) const {
    if (position < 0 || position >= kMaxMeters)
        return nullptr;
    const auto& host = m_hosts[static_cast<size_t>(position)];
    return host ? host->Control() : nullptr;
}

CStateLabelWnd* CControlMeterView::StateLabel(long position) const {
    if (position < 0 || position >= kMaxMeters)
        return nullptr;
    return m_labels[static_cast<size_t>(position)].get();
}

// Returns the area to lay meters out in. Eight bars ask for 1100 by 420; if a client area of 900
// by 600 then shows only the horizontal bar, the result is 1100 wide and as high as the client
// area that remains. In a slot the client area is used as it is.
RECT CControlMeterView::PrepareDrawingArea(long contentWidth, long contentHeight) {
    HWND w = Window();
    RECT client{};
    ::GetClientRect(w, &client);
    if (m_slot < 0) {
        m_scrollWindow = w;
        m_contentWidth = contentWidth;
        m_contentHeight = contentHeight;
        // Showing or hiding a bar changes the client area, hence the second measurement that
        // follows.
        UpdateScrollBars(client.right, client.bottom);
        ::GetClientRect(w, &client);
        // The window's own bars lie outside the client area: where one is
        // shown the meters are laid out over the content in that direction.
        if (m_hBarShown)
            client.right = client.left + contentWidth;
        if (m_vBarShown)
            client.bottom = client.top + contentHeight;
    }
    m_drawingArea = client;
    return client;
}

// Child windows are not moved by the viewport origin that OnPaint sets, so the scroll position is
// subtracted here: scrolled by 50, a left edge of 380 becomes 330.
RECT CControlMeterView::ToWindow(const RECT& r) const {
    RECT out = r;
    ::OffsetRect(&out, m_hBarShown ? -m_hPos : 0, m_vBarShown ? -m_vPos : 0);
    return out;
}

void CControlMeterView::OnSize() {
    RECT client{};
    ::GetClientRect(Window(), &client);
    if (m_slot < 0 && m_scrollWindow)
        UpdateScrollBars(client.right, client.bottom);
    if (m_inLayout || !m_layoutWanted)
        return;
    Teardown();
    RunLayout();
}

// Makes two passes: the first updates the controls and draws on the window, the second draws
// everything, pictures included, into the memory context of the page image. BeginPaint and
// EndPaint run even when nothing is loaded, because otherwise the update region would stay invalid
// and WM_PAINT would keep coming.
LRESULT CControlMeterView::OnPaint(HDC printDc) {
    // The screen is painted in every mode: from WM_PAINT's own context, else
    // (printing and export) from the window's.
    HWND w = Window();
    PAINTSTRUCT ps{};
    const bool fromSystem = m_mode == PageMode::Screen && !printDc;
    HDC dc = fromSystem ? ::BeginPaint(w, &ps) : ::GetDC(w);
    HRESULT hr = S_OK;
    Lists lists;
    if (dc && m_loaded && GetLists(lists)) {
        if (m_hBarShown || m_vBarShown)
            ::SetViewportOrgEx(dc, -m_hPos, -m_vPos, nullptr);
        m_drawDc = dc;
        hr = UpdateDisplay(lists, false);
        if (SUCCEEDED(hr))
            hr = ComposePageImage(dc, printDc, m_drawingArea, [&](HDC memory) {
                m_drawDc = memory;
                return UpdateDisplay(lists, true);
            });
        m_drawDc = nullptr;
    }
    if (fromSystem)
        ::EndPaint(w, &ps);
    else if (dc)
        ::ReleaseDC(w, dc);
    return FAILED(hr) ? -1 : 0;
}

// Compares in screen coordinates and gives -1 when the remembered point lies on no meter.
long CControlMeterView::MeterAtRemembered() const {
    Lists lists;
    if (!GetLists(lists))
        return -1;
    for (size_t i = 0; i < lists.List->size() && i < static_cast<size_t>(kMaxMeters); ++i) {
        HWND child = ::GetDlgItem(Window(), static_cast<int>(m_firstId + i));
        RECT r{};
        if (child && ::GetWindowRect(child, &r) && ::PtInRect(&r, m_popupPoint))
            return static_cast<long>(i);
    }
    return -1;
}

void CControlMeterView::OnMeterMouseUp(short button, short, long, long) {
    if (button != kvdisplay::kRightButton)
        return;
    POINT p{};
    ::GetCursorPos(&p);
    ShowContextMenu(p, true, false);
}

BOOL CControlMeterView::HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_CREATE:
        kvatl::AxWinInit();
        return TRUE;
    case WM_SIZE:
        OnSize();
        return TRUE;
    case WM_PAINT:
        lResult = OnPaint(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_COMMAND:
        return OnCommand(hWnd, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_RBUTTONUP: {
        // The casts to short keep the sign, so a coordinate word of 0xFFF6 is read as -10 and not
        // 65526.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hWnd, &p);
        ShowContextMenu(p, false, false);
        return TRUE;
    }
    case kMsgStateLabelPopup: {
        POINT p{};
        ::GetCursorPos(&p);
        ShowContextMenu(p, true, true);
        return TRUE;
    }
    case WM_DESTROY:
        // The parent gets WM_DESTROY before its children are destroyed, so the hosts can still
        // unadvise and close in order. Clearing the flag afterwards stops a late WM_SIZE from
        // building new meters.
        Teardown();
        m_layoutWanted = false;
        return FALSE;
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace kvlink
