#include "PlaceholderView.h"

#include "ViewFactory.h"

#include "kvatlwin/Module.h"

#include <iterator>
#include <new>

namespace kvlink {

namespace {

// The view types' names, by view type.
const wchar_t* const kNames[] = {L"All Parameters", L"Custom List",  L"Bar Graph",
                                 L"Gauge",          L"Analog Meter", L"Digital Meter",
                                 L"Split Line",     L"Multi Line",   L"Custom Data",
                                 L"DTC List",       L"OBD Monitors", L"Tester Picture"};

} // namespace

CPlaceholderView::CPlaceholderView(long viewType) : m_type(viewType) {}

CPlaceholderView::~CPlaceholderView() {
    DestroyWindow();
}

const wchar_t* CPlaceholderView::TypeName(long viewType) {
    return viewType >= 0 && viewType < static_cast<long>(std::size(kNames)) ? kNames[viewType]
                                                                            : L"";
}

bool CPlaceholderView::Create(HWND parent, const RECT& area) {
    m_window = ::CreateWindowExW(0, L"STATIC", TypeName(m_type),
                                 WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, area.left,
                                 area.top, area.right - area.left, area.bottom - area.top, parent,
                                 nullptr, kvatl::ModuleInstance(), nullptr);
    return m_window != nullptr;
}

void CPlaceholderView::DestroyWindow() {
    if (m_window)
        ::DestroyWindow(m_window);
    m_window = nullptr;
}

HRESULT CPlaceholderView::PrintPage(HDC, long, bool, const RECT& area, short* morePages,
                                    long* bottomReached) {
    if (morePages)
        *morePages = 0;
    if (bottomReached)
        *bottomReached = area.top;
    return E_NOTIMPL; // this view draws no pages yet
}

HRESULT CPlaceholderView::ExportImage(HBITMAP* image) {
    if (image)
        *image = nullptr;
    return E_NOTIMPL;
}

std::unique_ptr<ILiveDataView> MakeLiveDataView(long viewType, HWND parent, const RECT& area,
                                                IViewOwner* owner) {
    if (viewType < 0 || viewType > 11)
        return nullptr;
    if (owner && IsBuiltView(viewType))
        return MakeBuiltView(viewType, parent, area, *owner);
    auto view = std::unique_ptr<CPlaceholderView>(new (std::nothrow) CPlaceholderView(viewType));
    if (!view || !view->Create(parent, area))
        return nullptr;
    return view;
}

void DestroyLiveDataView(std::unique_ptr<ILiveDataView>& view) {
    if (!view)
        return;
    view->DestroyWindow();
    view.reset();
}

} // namespace kvlink
