/*
 * Hosts one child view per slot of the record's custom display and lays the children out by a
 * place template. Loading and resizing both tear the children down and build them again, so no
 * child outlives the layout that placed it. Screen, print and export share the paint handler: the
 * public call sets the page mode and its inputs in members, sends WM_PAINT synchronously, then
 * reads the results back from members. The layout flag keeps the WM_SIZE caused by scroll bar
 * changes from starting a second layout inside the first.
 */
#include "CustomDataView.h"

#include "ViewFactory.h"
#include "ViewIds.h"

#include "kvatlwin/AxHost.h"
#include "kvlink/DataRecord.h"
#include "kvlink/LinkGdi.h"

#include <new>

namespace kvlink {

namespace {

// Slot display types 1-5 are shown by the views 2-6.
long ViewOfDisplayType(long displayType) {
    return displayType + 1;
}

// A null context gives -1, which matches neither technology, so printing without a device context
// counts as not raster.
bool IsRaster(HDC dc) {
    const int technology = dc ? ::GetDeviceCaps(dc, TECHNOLOGY) : -1;
    return technology == DT_RASDISPLAY || technology == DT_RASPRINTER;
}

} // namespace

CCustomDataView::CCustomDataView(IViewOwner& owner) : m_owner(owner) {
    m_lineStep = 5;
}

CCustomDataView::~CCustomDataView() {
    DestroyWindow();
}

kvatl::CWndClassInfo& CCustomDataView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvCustomDataView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CCustomDataView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CCustomDataView>::Create(
               parent, area, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN,
               WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME) != nullptr;
}

void CCustomDataView::DestroyWindow() {
    // Children go while this window still exists. WM_DESTROY calls DestroyChildren again, which
    // then finds an empty list.
    DestroyChildren();
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CCustomDataView::DestroyChildren() {
    // Cleared first, so that a paint arriving during the teardown skips the loop over the
    // children.
    m_loaded = false;
    // Each by its own class: the window first, then the object.
    for (Child& c : m_children) {
        c.View->DestroyWindow();
        c.View.reset();
    }
    m_children.clear();
    // LayOutSlots appends to the slot rectangles, so leftovers would shift the slot indexes of the
    // next layout.
    m_places.clear();
    m_slotRects.clear();
}

HRESULT CCustomDataView::LoadData(long notFreezeFrame) {
    m_notFreezeFrame = notFreezeFrame;
    // Set before the attempt, so a layout that fails here is still wanted at the next WM_SIZE.
    m_layoutWanted = true;
    DestroyChildren();
    return CreateSlotViews();
}

HRESULT CCustomDataView::CreateSlotViews() {
    // The scroll bars' own WM_SIZE comes back here while the layout runs.
    m_inLayout = true;
    const HRESULT hr = LayOutSlots();
    m_inLayout = false;
    // After a failure m_loaded stays false, and OnPaint then leaves the children and the picture
    // alone.
    if (SUCCEEDED(hr)) {
        m_loaded = true;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return hr;
}

HRESULT CCustomDataView::LayOutSlots() {
    const CDataRecord& record = m_owner.ViewRecord();
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    OwnedList<CustomSlot>* slots = nullptr;
    // All three must be there before anything is laid out; the sample and the parameter list are
    // only tested here, the slots are used below.
    if (FAILED(record.GetCurrentSample(&sample)) || !sample ||
        FAILED(record.GetParameterInfoList(&params)) || !params ||
        FAILED(record.GetCustomDisplaySlots(&slots, nullptr)) || !slots)
        return E_FAIL;

    m_scrollWindow = m_hWnd;
    m_contentWidth = kContentWidth;
    m_contentHeight = kContentHeight;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Showing or hiding a bar changes the client area, so the rectangle is read again afterwards.
    UpdateScrollBars(client.right, client.bottom);
    ::GetClientRect(m_hWnd, &client);
    m_area = client;
    // With a horizontal bar the places spread over the full 720 of content width and are scrolled,
    // instead of being squeezed into the client width.
    if (m_hBarShown) {
        m_area.right = m_area.left + kContentWidth;
        m_area.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    }
    if (m_vBarShown) {
        m_area.bottom = m_area.top + kContentHeight;
        m_area.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    }

    std::vector<long> types;
    // Slots past the sixth are dropped here, because ChoosePlaceTemplate has no template for more
    // than six and would return an empty name.
    for (std::size_t i = 0; i < slots->size() && i < static_cast<std::size_t>(kMaxSlots); ++i)
        types.push_back((*slots)[i].Code);
    const SlotCounts counts = CountSlots(types);
    m_template = ChoosePlaceTemplate(counts);
    m_places = FillPlaceTemplate(m_template, m_area, counts);
    const std::vector<long> assigned = AssignPlaces(m_places, types);

    for (std::size_t s = 0; s < types.size(); ++s) {
        RECT place{};
        if (assigned[s] >= 0)
            place = m_places[static_cast<std::size_t>(assigned[s])].Rect;
        // Pushed before the test below, so that index s stays the slot number: a slot without a
        // place keeps an empty rectangle.
        m_slotRects.push_back(place);
        if (assigned[s] < 0)
            continue;
        // Places are in content coordinates, child windows in client ones. A place at left 360
        // with the view scrolled by 100 gets its window at 260, while the stored place stays 360
        // so that composing a picture doesn't depend on scrolling.
        RECT placed = place;
        ::OffsetRect(&placed, m_hBarShown ? -m_hPos : 0, m_vBarShown ? -m_vPos : 0);
        std::unique_ptr<ILiveDataView> child = MakeSlotView(
            ViewOfDisplayType(types[s]), static_cast<long>(s), m_hWnd, placed, m_owner);
        if (!child)
            continue; // a kind of child not made here, or no window: the slot stays empty
        // A line graph is given 0 whatever the record is; the other types get the flag kept from
        // LoadData, which is also what a resize uses.
        child->LoadData(types[s] == kSlotLineGraph ? 0 : m_notFreezeFrame);
        try {
            m_children.push_back(Child{std::move(child), types[s], place});
        } catch (const std::bad_alloc&) {
            // not kept: the holder goes out of scope and destroys it
        }
    }
    return S_OK;
}

void CCustomDataView::OnSize() {
    // The scroll bars shown or hidden here size the window again: that
    // WM_SIZE comes back while this one runs.
    if (m_inLayout)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_inLayout = true;
    // LayOutSlots sets m_scrollWindow, so with it unset there has been no layout and the bars are
    // left alone.
    if (m_scrollWindow)
        UpdateScrollBars(client.right, client.bottom);
    // Cleared before the new layout; CreateSlotViews raises and drops the flag itself.
    m_inLayout = false;
    // Laid out again at every resize; a layout that failed is tried again.
    if (!m_layoutWanted)
        return;
    DestroyChildren();
    CreateSlotViews();
}

// Draws the children into one off-screen bitmap of the layout area, then either keeps it for
// ExportImage or scales it onto the printer. An empty area succeeds without a picture.
HRESULT CCustomDataView::Compose(HDC paintDc, HDC printDc) {
    if (m_mode == PageMode::Print && !IsRaster(printDc))
        return S_OK; // nothing on a device of another kind
    const long w = m_area.right - m_area.left, h = m_area.bottom - m_area.top;
    if (w <= 0 || h <= 0)
        return S_OK;
    kvcom::unique_hdc memory(::CreateCompatibleDC(paintDc));
    // Made from the paint context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    kvcom::unique_hbitmap picture(::CreateCompatibleBitmap(paintDc, w, h));
    if (!memory || !picture)
        return E_OUTOFMEMORY;
    // The old bitmap is put back before the picture is handed on, since a bitmap can be selected
    // into only one context at a time.
    HGDIOBJ old = ::SelectObject(memory.get(), picture.get());
    const RECT local{0, 0, w, h};
    ::FillRect(memory.get(), &local, ::GetSysColorBrush(COLOR_BTNFACE));
    // Each child prints its picture shrunk into its place.
    for (Child& c : m_children) {
        // The bitmap's origin is the area's top left corner, so places are moved from area to
        // bitmap coordinates.
        RECT place = c.Place;
        ::OffsetRect(&place, -m_area.left, -m_area.top);
        // Paging results of a child are dropped: each one is asked to fit its place as a full
        // page.
        short more = 0;
        long bottom = 0;
        c.View->PrintPage(memory.get(), 0, true, place, &more, &bottom);
    }
    ::SelectObject(memory.get(), old);
    if (m_mode == PageMode::Export) {
        m_exported = std::move(picture);
        return S_OK;
    }
    HRESULT hr = ScaleBitmapToRect(m_printRect, picture.get(), memory.get(), printDc,
                                   m_fitToPage ? 1 : 0, &m_morePages, &m_bottomReached);
    // A picture that failed must not ask for another page.
    if (FAILED(hr))
        m_morePages = 0;
    return hr;
}

// Handles both the system's WM_PAINT and the ones sent by PrintPage and ExportImage. Only a screen
// paint without a printer context uses BeginPaint; the others borrow the window's context, as
// there need be no update region behind them.
LRESULT CCustomDataView::OnPaint(HDC printDc) {
    PAINTSTRUCT ps{};
    const bool fromSystem = m_mode == PageMode::Screen && !printDc;
    HDC dc = fromSystem ? ::BeginPaint(m_hWnd, &ps) : ::GetDC(m_hWnd);
    if (dc && (m_hBarShown || m_vBarShown))
        ::SetViewportOrgEx(dc, m_hBarShown ? -m_hPos : 0, m_vBarShown ? -m_vPos : 0, nullptr);
    const CDataRecord& record = m_owner.ViewRecord();
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    OwnedList<CustomSlot>* slots = nullptr;
    // Nothing is repainted or composed unless the last layout succeeded and the record still has
    // its sample and lists.
    if (dc && m_loaded && SUCCEEDED(record.GetCurrentSample(&sample)) && sample &&
        SUCCEEDED(record.GetParameterInfoList(&params)) && params &&
        SUCCEEDED(record.GetCustomDisplaySlots(&slots, nullptr)) && slots) {
        // The children repaint themselves with the record's new data.
        for (Child& c : m_children)
            if (c.View->Window())
                ::InvalidateRect(c.View->Window(), nullptr, FALSE);
        // The result isn't passed on; ExportImage notices a failure by finding no bitmap.
        if (m_mode != PageMode::Screen)
            Compose(dc, printDc);
    }
    if (fromSystem)
        ::EndPaint(m_hWnd, &ps);
    else if (dc)
        ::ReleaseDC(m_hWnd, dc);
    return 1;
}

// A window message carries just the printer context, so the rectangle, the fit flag and both
// results travel through members. SendMessage returns after the paint is done, so the results are
// ready to copy.
HRESULT CCustomDataView::PrintPage(HDC dc, long, bool fullPage, const RECT& area, short* morePages,
                                   long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    // These defaults, no further page and nothing drawn below the top, are what the caller gets
    // when the paint composes nothing.
    m_morePages = 0;
    m_bottomReached = area.top;
    m_printRect = area;
    m_fitToPage = fullPage;
    m_mode = PageMode::Print;
    ::SendMessageA(m_hWnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    m_mode = PageMode::Screen;
    *morePages = m_morePages;
    *bottomReached = m_bottomReached;
    return S_OK;
}

HRESULT CCustomDataView::ExportImage(HBITMAP* image) {
    if (!image)
        return E_POINTER;
    *image = nullptr;
    // Drops a picture left from before, so that a bitmap found after the paint is this call's own.
    m_exported.reset();
    m_mode = PageMode::Export;
    ::SendMessageA(m_hWnd, WM_PAINT, 0, 0);
    m_mode = PageMode::Screen;
    // Empty when nothing is loaded, the area is empty or composing failed. Otherwise release hands
    // the bitmap to the caller, who must delete it.
    if (!m_exported)
        return E_FAIL;
    *image = m_exported.release();
    return S_OK;
}

BOOL CCustomDataView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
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
        // The system's own WM_PAINT carries no context here; a non-null one comes from PrintPage.
        lResult = OnPaint(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        // A child's popup commands go on to the control as they came: a
        // parameter index in the second parameter is kept.
        if (id >= IDM_VIEW_FIRST_COMMAND && id <= IDM_MANUAL_RANGE) {
            ::PostMessageA(::GetParent(hWnd), WM_COMMAND, wParam, lParam);
            return TRUE;
        }
        return FALSE;
    }
    // Windows sends this to the parent before its child windows are destroyed, so each child can
    // still be closed through its own class. Clearing m_layoutWanted keeps a late WM_SIZE from
    // building them again.
    case WM_DESTROY:
        DestroyChildren();
        m_layoutWanted = false;
        return FALSE;
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace kvlink
