/*
 * Paints the digital meter panels and finds the one under the mouse. LoadData only sets flags and
 * invalidates the window; on WM_PAINT, OnPaint fetches the lists afresh and DrawMeters lays out
 * the panels, fits the fonts and draws into a memory bitmap. That bitmap is copied to the window
 * and, in a page mode other than Screen, passed on to FinishPageImage. DrawMeters leaves the panel
 * rectangles in m_panels, where right clicks and menu commands look up their meter. After loading,
 * a resize drops fonts and rectangles, so hit tests find nothing until the next paint.
 */
#include "DigitalMeterView.h"

#include "ViewIds.h"
#include "ViewText.h"

#include "kvatlwin/AxHost.h"
#include "kvlink/LinkGdi.h"
#include "kvlink/ValueTexts.h"

namespace kvlink {

namespace {

constexpr COLORREF kMinimumText = 0x008000;
constexpr COLORREF kMaximumText = 0x0000FF;

// The two pixels taken off each side keep the fitted text clear of the box edge.
kvcom::unique_hfont FitFont(HDC dc, RECT rect, const std::wstring& text) {
    ::InflateRect(&rect, -2, -2);
    return kvcom::unique_hfont(CreateFittingFont(
        dc, rect, ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))));
}

std::wstring Caption(UINT id) {
    // Keeps at most three characters and widens each byte by itself, which gives the right letters
    // only for plain ASCII text.
    const std::string text = ModuleText(id).substr(0, 3);
    return std::wstring(text.begin(), text.end());
}

RECT Sized(long left, long top, long width, long height) {
    return RECT{left, top, left + width, top + height};
}

} // namespace

CDigitalMeterView::CDigitalMeterView(IViewOwner& owner)
    : CMeterViewBase(owner, kViewDigitalMeter) {}

CDigitalMeterView::~CDigitalMeterView() {
    CMeterViewBase::DestroyWindow();
}

kvatl::CWndClassInfo& CDigitalMeterView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvDigitalMeterView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CDigitalMeterView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CDigitalMeterView>::Create(parent, area, nullptr, WindowStyle(),
                                                         WindowExStyle()) != nullptr;
}

std::vector<UINT> CDigitalMeterView::OwnViewItems() const {
    return {IDM_VIEW_DIGITAL};
}

// When the lists cannot be had, the former flags stay as they were and no repaint is asked for.
HRESULT CDigitalMeterView::LoadData(long showMinMax) {
    Lists lists;
    if (!GetLists(lists))
        return E_FAIL;
    m_showMinMax = showMinMax != 0;
    m_loaded = true;
    m_needsSizing = true;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return S_OK;
}

// All sizes are integer percentages of the panel. For a panel from 0,0 to 200,200 the label is 1,1
// to 199,47 and the value box 25,48 to 175,88. The minimum box is 10,120 to 70,150 and the maximum
// box 130,120 to 190,150. The units line is 70 wide and runs from 65,160 to 135,190.
CDigitalMeterView::PanelLayout CDigitalMeterView::LayOutPanel(const RECT& panel) {
    const long x = panel.left, y = panel.top;
    const long w = panel.right - panel.left, h = panel.bottom - panel.top;
    PanelLayout out{};
    out.Label = RECT{x, y, panel.right, y + h * 24 / 100};
    ::InflateRect(&out.Label, -1, -1);
    out.Value = Sized(x + w * 25 / 200, y + h * 24 / 100, w * 75 / 100, h * 20 / 100);
    const long boxW = w * 30 / 100, boxH = h * 15 / 100, boxTop = y + h * 60 / 100;
    out.Minimum = Sized(x + w * 5 / 100, boxTop, boxW, boxH);
    out.Maximum = Sized(panel.right - w * 5 / 100 - w * 30 / 100, boxTop, boxW, boxH);
    // As high as the minimum box, as wide as from the panel's left to the
    // minimum box's right, centred across, h/5 below the minimum box.
    const long unitsW = out.Minimum.right - x;
    const long unitsLeft = x + (w - unitsW) / 2;
    out.Units = Sized(unitsLeft, out.Minimum.top + h * 20 / 100, unitsW, boxH);
    return out;
}

void CDigitalMeterView::OnSize() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (m_slot < 0 && m_scrollWindow)
        UpdateScrollBars(client.right, client.bottom);
    if (!m_loaded)
        return;
    // The fonts were fitted to the old panel size. DrawMeters builds a font only where the pointer
    // is empty, so without these resets the text would keep its old size.
    m_valueFont.reset();
    m_minMaxFont.reset();
    m_labelFont.reset();
    m_panels.clear();
    m_needsSizing = true;
}

LRESULT CDigitalMeterView::OnPaint(HDC printDc) {
    PAINTSTRUCT ps{};
    // A WM_PAINT that carries a DC, or comes while m_mode is not Screen, need not have an update
    // region. BeginPaint would clip the drawing to that region, so such a paint takes the whole
    // client area through GetDC.
    const bool fromSystem = m_mode == PageMode::Screen && !printDc;
    HDC dc = fromSystem ? ::BeginPaint(m_hWnd, &ps) : ::GetDC(m_hWnd);
    HRESULT hr = S_OK;
    Lists lists;
    if (dc && m_loaded && GetLists(lists)) {
        // Moves the origin by the scroll position, so that DrawMeters can work in content
        // coordinates from 0,0.
        if (m_slot < 0 && (m_hBarShown || m_vBarShown))
            ::SetViewportOrgEx(dc, -m_hPos, -m_vPos, nullptr);
        hr = DrawMeters(dc, printDc, lists);
    }
    m_needsSizing = false;
    if (fromSystem)
        ::EndPaint(m_hWnd, &ps);
    else if (dc)
        ::ReleaseDC(m_hWnd, dc);
    // The result tells the sender of a page paint whether it worked; -1 stands for a failed
    // HRESULT.
    return FAILED(hr) ? -1 : 0;
}

HRESULT CDigitalMeterView::DrawMeters(HDC paintDc, HDC printDc, const Lists& lists) {
    m_panels.clear();
    const long n = static_cast<long>(lists.List->size());
    if (n == 0)
        return E_FAIL;
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    if (m_slot < 0) {
        // A single meter gets a content width of 270; several get 250 a column plus 20, so four
        // columns need 1020. The height of 470 serves every count above one.
        const long contentW = n == 1 ? 270 : GetMeterColumnCount(n) * 250 + 20;
        const long contentH = n == 1 ? 245 : 470;
        // Runs only on the first paint after a load or resize. Showing or hiding bars can change
        // the client area, so it is read again afterwards.
        if (m_needsSizing) {
            m_scrollWindow = m_hWnd;
            m_contentWidth = contentW;
            m_contentHeight = contentH;
            UpdateScrollBars(area.right, area.bottom);
            ::GetClientRect(m_hWnd, &area);
        }
        // A direction with a scroll bar is drawn at its full content size and scrolled; one
        // without a bar stretches the panels to the client size.
        if (m_hBarShown)
            area.right = area.left + contentW;
        if (m_vBarShown)
            area.bottom = area.top + contentH;
    }
    const long width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return S_OK;
    kvcom::unique_hdc memory(::CreateCompatibleDC(paintDc));
    kvcom::unique_hbitmap picture(::CreateCompatibleBitmap(paintDc, width, height));
    if (!memory || !picture)
        return E_OUTOFMEMORY;
    HDC mem = memory.get();
    // Kept so that the picture can be deselected again before FinishPageImage takes it over; a
    // bitmap still selected into one DC cannot be selected into another.
    HGDIOBJ oldBitmap = ::SelectObject(mem, picture.get());
    ::FillRect(mem, &area, ::GetSysColorBrush(COLOR_BTNFACE));

    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    std::vector<PanelLayout> layouts;
    // Every list entry up to the eighth gets a frame and a value box, even when ParameterAt finds
    // no parameter for it. That keeps the indexes of m_panels, layouts and the list in step.
    for (long i = 0; i < n && i < 8; ++i) {
        const CParameterInfo* p = ParameterAt(lists, i);
        RECT panel = MeterCell(area, n, i);
        ::InflateRect(&panel, -10, -10);
        ::FrameRect(mem, &panel, black);
        ::InflateRect(&panel, -1, -1);
        ::FrameRect(mem, &panel, black);
        m_panels.push_back(panel);
        const PanelLayout layout = LayOutPanel(panel);
        layouts.push_back(layout);
        DrawValueBoxFrame(mem, layout.Value);
        if (m_showMinMax && p && !IsBoolean(*p)) {
            DrawValueBoxFrame(mem, layout.Minimum);
            DrawValueBoxFrame(mem, layout.Maximum);
        }
    }
    // The fonts are fitted to the widest texts instead of the current ones, so the size of the
    // digits does not jump as values change.
    WidestTexts widest;
    BuildWidestParameterTexts(*lists.Sample, *lists.Params, widest);
    if (!layouts.empty()) {
        // Fitted to the first panel and used for all of them. Later paints reuse the fonts until
        // OnSize resets them.
        if (!m_valueFont)
            m_valueFont = FitFont(mem, layouts[0].Value, widest.Value);
        if (!m_minMaxFont)
            m_minMaxFont = FitFont(mem, layouts[0].Maximum, widest.Maximum);
        if (!m_labelFont)
            m_labelFont = FitFont(mem, layouts[0].Label, widest.Label);
    }
    const std::wstring minCaption = Caption(IDS_MIN_CAPTION), maxCaption = Caption(IDS_MAX_CAPTION);
    for (size_t i = 0; i < layouts.size(); ++i) {
        const CParameterInfo* p = ParameterAt(lists, static_cast<long>(i));
        // A panel without a parameter keeps its empty frame.
        if (!p)
            continue;
        const PanelLayout& l = layouts[i];
        const auto texts =
            CDataRecord::FormatParameterTexts(*lists.Sample, *lists.Params, (*lists.List)[i]);
        CSavedDc saved(mem);
        DrawCentredLine(mem, l.Value, m_valueFont.get(), texts.Value, RGB(0, 0, 0));
        DrawCentredLine(mem, l.Label, m_labelFont.get(), texts.Label, kMeterTitleColour);
        if (m_showMinMax && !IsBoolean(*p)) {
            DrawCentredLine(mem, l.Minimum, m_minMaxFont.get(), texts.Minimum, kMinimumText);
            // The caption takes a box of the same size, moved up by its height plus 4. A minimum
            // box from 120 to 150 puts "above" at 86 to 116.
            RECT above = l.Minimum;
            ::OffsetRect(&above, 0, -((above.bottom - above.top) + 4));
            DrawCentredLine(mem, above, m_minMaxFont.get(), minCaption, RGB(0, 0, 0));
            DrawCentredLine(mem, l.Maximum, m_minMaxFont.get(), texts.Maximum, kMaximumText);
            above = l.Maximum;
            ::OffsetRect(&above, 0, -((above.bottom - above.top) + 4));
            DrawCentredLine(mem, above, m_minMaxFont.get(), maxCaption, RGB(0, 0, 0));
        }
        // The units line is empty for a boolean.
        DrawCentredLine(mem, l.Units, m_minMaxFont.get(), IsBoolean(*p) ? L"" : texts.Units,
                        kMeterTitleColour);
    }
    ::BitBlt(paintDc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldBitmap);
    // The page image from the same bitmap; a page it cannot be scaled onto
    // stays empty and the paint fails.
    if (m_mode != PageMode::Screen)
        return FinishPageImage(std::move(picture), printDc);
    return S_OK;
}

// The index returned is also the position in the parameter list. Points in the gaps between panels
// give -1.
long CDigitalMeterView::PanelAt(POINT content) const {
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (::PtInRect(&m_panels[i], content))
            return static_cast<long>(i);
    return -1;
}

// m_popupPoint is a client point, so the scroll offset is added here, just as WM_RBUTTONUP does
// for its own hit test.
long CDigitalMeterView::MeterAtRemembered() const {
    POINT p = m_popupPoint;
    if (m_hBarShown)
        p.x += m_hPos;
    if (m_vBarShown)
        p.y += m_vPos;
    return PanelAt(p);
}

BOOL CDigitalMeterView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_CREATE:
        return TRUE;
    case WM_SIZE:
        OnSize();
        return TRUE;
    case WM_PAINT:
        lResult = OnPaint(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_ERASEBKGND:
        lResult = 1; // the paint covers every pixel
        return TRUE;
    case WM_COMMAND:
        return OnCommand(hWnd, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_RBUTTONUP: {
        // The casts to short keep the sign, since mouse coordinates can be negative.
        POINT client{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        POINT content = client;
        if (m_hBarShown)
            content.x += m_hPos;
        if (m_vBarShown)
            content.y += m_vPos;
        POINT screen = client;
        ::ClientToScreen(hWnd, &screen);
        // The menu needs screen coordinates, the hit test content coordinates; hence the two
        // copies of the client point.
        ShowContextMenu(screen, PanelAt(content) >= 0, false);
        // The commands run after the menu closed, from the client point.
        m_popupPoint = client;
        return TRUE;
    }
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace kvlink
