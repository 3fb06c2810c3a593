/*
 * Lays out the meter grid, draws its value boxes and texts, and turns a view into a page image for
 * printing or export. PrintPage and ExportImage set m_mode and send the window a WM_PAINT; the
 * painting side composes a bitmap through ComposePageImage, and FinishPageImage scales it to the
 * printer or keeps it in m_exported. The results come back through members, so the paint has to
 * run synchronously between setting and resetting the mode. The popup works in two steps:
 * ShowContextMenu remembers the point, and OnCommand later maps it back to a meter and its
 * parameter.
 */
#include "MeterViewBase.h"

#include "ViewIds.h"
#include "ViewText.h"

#include "kvlink/LinkGdi.h"

namespace kvlink {

// Five meters give 3 columns. The minimum of 1 for n = 0 keeps MeterCell from dividing by zero.
long GetMeterColumnCount(long n) {
    const long columns = (n + 1) / 2;
    return columns < 1 ? 1 : columns;
}

// With 5 meters in an area of 600 by 400, cells are 200 by 200, and meter 3 is the first of row 1
// at (0, 200). Division rounds down, so a few pixels may stay unused at the right and bottom.
RECT MeterCell(const RECT& area, long n, long i) {
    const long columns = GetMeterColumnCount(n);
    const long width = (area.right - area.left) / columns;
    const long height = n >= 2 ? (area.bottom - area.top) / 2 : area.bottom - area.top;
    const long row = i < columns ? 0 : 1, column = i < columns ? i : i - columns;
    const long left = area.left + column * width, top = area.top + row * height;
    return RECT{left, top, left + width, top + height};
}

void DrawValueBoxFrame(HDC dc, const RECT& box) {
    // The context's default pen and brush: a thin black outline on white.
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    RECT edge = box;
    ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
}

void DrawCentredLine(HDC dc, RECT box, HFONT font, const std::wstring& text, COLORREF colour) {
    ::InflateRect(&box, -2, -2);
    // Without a font the text is drawn in whatever font the context holds, and nothing is put back
    // afterwards.
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    const COLORREF oldColour = ::SetTextColor(dc, colour);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // The length passed on is that of the converted string, which can differ from the wide one in
    // multi-byte code pages.
    const std::string ansi = ToAnsi(text);
    ::DrawTextA(dc, ansi.c_str(), static_cast<int>(ansi.size()), &box,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

CMeterViewBase::CMeterViewBase(IViewOwner& owner, long viewType)
    : m_owner(owner), m_viewType(viewType) {
    m_lineStep = 5;
}

// Does nothing once the window is gone, so the control and a derived destructor can both call it.
void CMeterViewBase::DestroyWindow() {
    HWND w = Window();
    if (w && ::IsWindow(w))
        ::DestroyWindow(w);
}

// Stops at the first list that fails, so after false the structure may be half filled and must not
// be used. m_slot chooses whose parameter list is fetched.
bool CMeterViewBase::GetLists(Lists& lists) const {
    const CDataRecord& record = m_owner.ViewRecord();
    return SUCCEEDED(record.GetCurrentSample(&lists.Sample)) && lists.Sample &&
           SUCCEEDED(record.GetParameterInfoList(&lists.Params)) && lists.Params &&
           SUCCEEDED(record.GetViewParameters(&lists.List, nullptr, m_slot)) && lists.List;
}

// Goes from a place in the view to an index in the record's parameter list; a negative index means
// no parameter and gives null.
const CParameterInfo* CMeterViewBase::ParameterAt(const Lists& lists, long position) const {
    if (position < 0 || static_cast<size_t>(position) >= lists.List->size())
        return nullptr;
    const long index = (*lists.List)[static_cast<size_t>(position)];
    return index >= 0 ? lists.Params->at(static_cast<size_t>(index)) : nullptr;
}

HRESULT CMeterViewBase::PrintPage(HDC dc, long, bool fullPage, const RECT& area, short* morePages,
                                  long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    // These stand if the paint produces no page image: no further page, and nothing used below the
    // top of the area.
    m_morePages = 0;
    m_bottomReached = area.top;
    m_printRect = area;
    m_fitToPage = fullPage;
    m_mode = PageMode::Print;
    // Sent rather than posted, because the device context and the print members are valid only
    // during this call. The printer context travels in wParam, and a negative result reports
    // failure.
    const LRESULT painted = ::SendMessageA(Window(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    m_mode = PageMode::Screen;
    *morePages = m_morePages;
    *bottomReached = m_bottomReached;
    return painted < 0 ? E_FAIL : S_OK;
}

HRESULT CMeterViewBase::ExportImage(HBITMAP* image) {
    if (!image)
        return E_POINTER;
    *image = nullptr;
    // Dropping an earlier image first means that a bitmap found after the paint was made by this
    // paint.
    m_exported.reset();
    m_mode = PageMode::Export;
    const LRESULT painted = ::SendMessageA(Window(), WM_PAINT, 0, 0);
    m_mode = PageMode::Screen;
    if (painted < 0 || !m_exported)
        return E_FAIL;
    *image = m_exported.release();
    // Ownership passes to the caller, who has to delete the bitmap.
    return S_OK;
}

// Plotters and metafiles answer false, and no page image is composed for them.
bool CMeterViewBase::PrintingToRaster(HDC printDc) const {
    if (m_mode != PageMode::Print || !printDc)
        return false;
    const int technology = ::GetDeviceCaps(printDc, TECHNOLOGY);
    return technology == DT_RASDISPLAY || technology == DT_RASPRINTER;
}

HRESULT CMeterViewBase::FinishPageImage(kvcom::unique_hbitmap picture, HDC printDc) {
    if (m_mode == PageMode::Export) {
        m_exported = std::move(picture);
        return S_OK;
    }
    if (!PrintingToRaster(printDc))
        return S_OK;
    // Tries the page as requested; a nonzero m_morePages means that the picture was put off to a
    // new page.
    HRESULT hr = ScaleBitmapToRect(m_printRect, picture.get(), printDc, printDc,
                                   m_fitToPage ? 1 : 0, &m_morePages, &m_bottomReached);
    // Deferred to a new page that cannot take it either: shrink it onto
    // this one rather than ask for pages for ever.
    if (SUCCEEDED(hr) && m_morePages && m_deferred) {
        m_morePages = 0;
        hr = ScaleBitmapToRect(m_printRect, picture.get(), printDc, printDc, 1, &m_morePages,
                               &m_bottomReached);
    }
    // Clearing both flags keeps a failed print from asking for another page or affecting the next
    // one.
    if (FAILED(hr)) {
        m_morePages = 0;
        m_deferred = false;
        return hr;
    }
    // Carried over to the next PrintPage. If the picture is put off on page 1 and again on page 2,
    // the second call sees the flag and shrinks it.
    m_deferred = m_morePages != 0;
    return S_OK;
}

HRESULT CMeterViewBase::ComposePageImage(HDC paintDc, HDC printDc, const RECT& area,
                                         const std::function<HRESULT(HDC)>& draw) {
    if (m_mode == PageMode::Screen || (m_mode == PageMode::Print && !PrintingToRaster(printDc)))
        return S_OK;
    const long w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return S_OK;
    kvcom::unique_hdc memory(::CreateCompatibleDC(paintDc));
    // Made compatible with the paint context, since a fresh memory context holds a monochrome
    // bitmap and would give a picture without colour.
    kvcom::unique_hbitmap picture(::CreateCompatibleBitmap(paintDc, w, h));
    if (!memory || !picture)
        return E_OUTOFMEMORY;
    HGDIOBJ old = ::SelectObject(memory.get(), picture.get());
    const RECT local{0, 0, w, h};
    ::FillRect(memory.get(), &local, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetWindowOrgEx(memory.get(), area.left, area.top, nullptr);
    // The shifted origin lets draw use the view's own coordinates: (area.left, area.top) lands on
    // pixel (0, 0). The background was filled before the shift, in local coordinates.
    HRESULT hr = draw(memory.get());
    ::SetWindowOrgEx(memory.get(), 0, 0, nullptr);
    ::SelectObject(memory.get(), old);
    // The bitmap is already deselected here, on failure too, so its handle can be freed or passed
    // on.
    if (FAILED(hr))
        return hr;
    return FinishPageImage(std::move(picture), printDc);
}

void CMeterViewBase::ShowContextMenu(POINT screen, bool overMeter, bool fromStateLabel) {
    HMENU menu = m_owner.GetViewPopupMenu(PopupIndex());
    if (!menu)
        return;
    const bool meterControl = overMeter && !fromStateLabel;
    auto set = [menu](UINT id, bool enabled) {
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    set(IDM_CHANGE_PARAMETER, overMeter);
    if (OffersManualRange())
        set(IDM_MANUAL_RANGE, meterControl);
    set(IDM_RESET_MIN_MAX, meterControl && m_showMinMax && !m_owner.ViewRecord().IsSnapshot());
    const bool alone = m_slot < 0;
    for (UINT id : {IDM_VIEW_BAR, IDM_VIEW_DIGITAL, IDM_VIEW_ANALOG, IDM_VIEW_GAUGE})
        set(id, true);
    // Must follow the loop above, which enables all four items; the other way round the view's own
    // item would be enabled again.
    for (UINT id : OwnViewItems())
        set(id, !alone);
    set(IDM_VIEW_CUSTOM, alone);
    // Stored before the menu opens, because the chosen command reaches OnCommand later and carries
    // no position.
    m_popupOverMeter = overMeter;
    m_popupPoint = screen;
    ::TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, Window(), nullptr);
}

void CMeterViewBase::OnChangeParameter() {
    const long position = MeterAtRemembered();
    if (position < 0)
        return;
    // Inside a custom data slot the slot is the place that changes.
    m_owner.ChangeViewParameter(m_viewType, m_slot >= 0 ? m_slot : position);
}

// The parent receives the parameter's index in the record as lParam, not its position in the view.
void CMeterViewBase::OnManualRange(HWND hWnd) {
    Lists lists;
    const long position = MeterAtRemembered();
    if (position < 0 || !GetLists(lists) || static_cast<size_t>(position) >= lists.List->size())
        return;
    ::PostMessageA(::GetParent(hWnd), WM_COMMAND, IDM_MANUAL_RANGE,
                   (*lists.List)[static_cast<size_t>(position)]);
}

// The list is fetched anew because it may have changed while the menu was open, hence the second
// range check.
void CMeterViewBase::OnResetMinMax() {
    Lists lists;
    const long position = MeterAtRemembered();
    if (!m_showMinMax || position < 0 || !GetLists(lists) ||
        static_cast<size_t>(position) >= lists.List->size())
        return;
    m_owner.ResetParameterMinMax((*lists.List)[static_cast<size_t>(position)]);
}

bool CMeterViewBase::OnCommand(HWND hWnd, UINT id) {
    switch (id) {
    case IDM_CHANGE_PARAMETER:
        OnChangeParameter();
        return true;
    case IDM_MANUAL_RANGE:
        if (!OffersManualRange())
            return false;
        OnManualRange(hWnd);
        return true;
    case IDM_RESET_MIN_MAX:
        OnResetMinMax();
        return true;
    default:
        // Remaining view commands belong to the parent. The cases above come first, so the ones
        // handled here are not forwarded as well.
        if (id >= IDM_VIEW_FIRST_COMMAND && id <= IDM_VIEW_LAST_COMMAND) {
            ::PostMessageA(::GetParent(hWnd), WM_COMMAND, id, 0);
            return true;
        }
        return false;
    }
}

} // namespace kvlink
