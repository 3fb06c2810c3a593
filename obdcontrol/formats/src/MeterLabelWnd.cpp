#include "obdformats/MeterLabelWnd.h"

#include "kvdisplay/DisplayControlIds.h"

#include "kvatlwin/DispatchDriver.h"

#include <olectl.h>

namespace obdcontrol {

namespace {

constexpr DWORD kHostStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
constexpr long kLabelStyle = 17;
constexpr long kLitColour = 0x0080FFFF;
constexpr long kDarkColour = 0x00FFFFFF;
constexpr long kLabelLook = 3;
constexpr int kBox = 100;

VARIANT I4(long v) {
    VARIANT r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}

VARIANT Bool(bool b) {
    VARIANT r;
    r.vt = VT_BOOL;
    r.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
}

HRESULT PutText(IDispatch* label, DISPID id, const CWString& text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(text.c_str());
    if (!v.bstrVal)
        return E_OUTOFMEMORY;
    HRESULT hr = kvatl::DispatchDriver::PutProperty(label, id, v);
    ::SysFreeString(v.bstrVal);
    return hr;
}

// The label's picture rendered into box, from its bottom row upward; the
// handle is ours to delete.
HRESULT RenderPicture(IDispatch* label, HDC dc, const RECT& box) {
    if (!label)
        return E_POINTER;
    kvatl::DispatchDriver driver(label);
    VARIANT result;
    ::VariantInit(&result);
    HRESULT hr = driver.Invoke0(kvdisplay::kLabelPicture, &result);
    if (FAILED(hr))
        return hr;
    if (result.vt != VT_DISPATCH || !result.pdispVal) {
        ::VariantClear(&result);
        return E_FAIL;
    }
    kvcom::com_ptr<IPicture> picture;
    hr = result.pdispVal->QueryInterface(IID_IPicture, picture.put_void());
    ::VariantClear(&result);
    if (FAILED(hr))
        return hr;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    hr = picture->Render(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0,
                         h - 1, w, -h, nullptr);
    OLE_HANDLE handle = 0;
    if (SUCCEEDED(picture->get_Handle(&handle)) && handle)
        ::DeleteEnhMetaFile(reinterpret_cast<HENHMETAFILE>(static_cast<UINT_PTR>(handle)));
    return hr;
}

} // namespace

CMeterLabelWnd::CMeterLabelWnd(kvatl::CMessageMap* owner, BOOL sideTitle)
    : m_firstSink(IDC_METER_LABEL_FIRST, kvdisplay::kLabelEvents, kvdisplay::kLibId,
                  kvdisplay::kLibMajor, kvdisplay::kLibMinor),
      m_secondSink(IDC_METER_LABEL_SECOND, kvdisplay::kLabelEvents, kvdisplay::kLibId,
                   kvdisplay::kLibMajor, kvdisplay::kLibMinor),
      m_owner(owner), m_sideTitle(sideTitle) {
    m_firstSink.On(kvdisplay::kMouseUp, this, &CMeterLabelWnd::OnLabelMouseUp);
    m_secondSink.On(kvdisplay::kMouseUp, this, &CMeterLabelWnd::OnLabelMouseUp);
}

CMeterLabelWnd::~CMeterLabelWnd() {
    m_firstHost.Destroy();
    m_secondHost.Destroy();
}

kvatl::CWndClassInfo& CMeterLabelWnd::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{
        nullptr, nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW, nullptr}};
    return info;
}

MeterLabelLayout CMeterLabelWnd::Layout(const RECT& c, BOOL sideTitle) {
    MeterLabelLayout out{};
    const int w = c.right - c.left, h = c.bottom - c.top;
    const int mid = c.top + h / 2, centre = c.left + w / 2;
    if (sideTitle) {
        const int strip = static_cast<int>(0.2 * w);
        out.title = RECT{c.left, c.top, c.left + strip, c.bottom};
        const int L = c.left + strip, W2 = w - strip;
        int left = L, right = c.right;
        if (W2 > kBox) {
            left = L + (W2 - kBox) / 2;
            right = left + kBox;
        }
        out.first = RECT{left, mid - kBox, right, mid};
        if (mid - c.top <= kBox)
            out.first.top = c.top;
        out.second = RECT{left, mid, right, mid + kBox};
        if (c.bottom - mid <= kBox)
            out.second.bottom = c.bottom;
        return out;
    }
    int top = c.top + (h - kBox) / 2, bottom = top + kBox;
    if (h <= kBox) {
        top = c.top;
        bottom = c.bottom;
    }
    out.first = RECT{centre - kBox, top, centre, bottom};
    if (w / 2 <= kBox)
        out.first.left = c.left;
    out.second = RECT{centre, top, centre + kBox, bottom};
    if (c.right - centre <= kBox)
        out.second.right = c.right;
    return out;
}

HRESULT CMeterLabelWnd::CreateControls() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const MeterLabelLayout layout = Layout(client, m_sideTitle);
    m_titleRect = layout.title;
    auto setUp = [](IDispatch* label) -> HRESULT {
        kvatl::DispatchDriver d(label);
        HRESULT hr = d.Invoke1(kvdisplay::kLabelSetStyle, I4(kLabelStyle));
        if (SUCCEEDED(hr))
            hr = d.PutProperty(kvdisplay::kLabelLitColour, I4(kLitColour));
        if (SUCCEEDED(hr))
            hr = d.PutProperty(kvdisplay::kLabelDarkColour, I4(kDarkColour));
        if (SUCCEEDED(hr))
            hr = d.PutProperty(kvdisplay::kLabelLook, I4(kLabelLook));
        return hr;
    };
    HRESULT hr =
        m_firstHost.Create(m_hWnd, layout.first, kHostStyle, IDC_METER_LABEL_FIRST,
                           kvdisplay::kLabelClsid, kvdisplay::kLabelDispatch, &m_firstSink, setUp);
    if (FAILED(hr))
        return hr;
    return m_secondHost.Create(m_hWnd, layout.second, kHostStyle, IDC_METER_LABEL_SECOND,
                               kvdisplay::kLabelClsid, kvdisplay::kLabelDispatch, &m_secondSink,
                               setUp);
}

HRESULT CMeterLabelWnd::SetTexts(const CWString& first, const CWString& second) {
    m_firstText = first;
    m_secondText = second;
    IDispatch* a = m_firstHost.Control();
    IDispatch* b = m_secondHost.Control();
    if (!a || !b)
        return E_POINTER;
    HRESULT hr = PutText(a, kvdisplay::kLabelLitText, first);
    if (SUCCEEDED(hr))
        hr = PutText(a, kvdisplay::kLabelDarkText, first);
    if (SUCCEEDED(hr))
        hr = PutText(b, kvdisplay::kLabelLitText, second);
    if (SUCCEEDED(hr))
        hr = PutText(b, kvdisplay::kLabelDarkText, second);
    return hr;
}

void CMeterLabelWnd::SetTitle(const CWString& text, COLORREF colour) {
    if (m_title != text)
        m_title = text;
    m_titleColour = colour;
}

HRESULT CMeterLabelWnd::ShowLabel(int which) {
    m_lit = which;
    IDispatch* a = m_firstHost.Control();
    IDispatch* b = m_secondHost.Control();
    if (!a || !b)
        return E_POINTER;
    HRESULT hr = kvatl::DispatchDriver::PutProperty(a, kvdisplay::kLabelLit, Bool(which == 1));
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver::PutProperty(b, kvdisplay::kLabelLit, Bool(which != 1));
    return hr;
}

void CMeterLabelWnd::PaintTitle(HDC dc, const RECT& box) {
    if (!m_titleFont)
        m_titleFont.reset(::CreateFontW(-16, 0, 900, 900, FW_BOLD, 0, 0, 0, ANSI_CHARSET,
                                        OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                                        FF_SWISS | VARIABLE_PITCH, L"Arial"));
    const COLORREF oldColour = ::SetTextColor(dc, m_titleColour);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(dc, m_titleFont.get());
    const UINT oldAlign = ::SetTextAlign(dc, TA_CENTER);
    RECT rc = box;
    ::DrawTextW(dc, m_title.c_str(), static_cast<int>(m_title.size()), &rc,
                DT_SINGLELINE | DT_VCENTER);
    ::SetTextAlign(dc, oldAlign);
    ::SelectObject(dc, oldFont);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
}

HRESULT CMeterLabelWnd::PrintTo(HDC dc, int left, int top, int right, int bottom) {
    const MeterLabelLayout layout = Layout(RECT{left, top, right, bottom}, m_sideTitle);
    if (m_sideTitle)
        PaintTitle(dc, layout.title);
    HRESULT hr = RenderPicture(m_firstHost.Control(), dc, layout.first);
    if (SUCCEEDED(hr))
        hr = RenderPicture(m_secondHost.Control(), dc, layout.second);
    return hr;
}

void CMeterLabelWnd::OnLabelMouseUp(short button, short, long, long) {
    // A right click on a label opens the owning format window's menu.
    if (button == kvdisplay::kRightButton && m_hWnd)
        ::SendMessageW(::GetParent(m_hWnd), WM_RBUTTONUP, 0, 0);
}

BOOL CMeterLabelWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId == 0) {
        switch (msg) {
        case WM_CREATE:
            // A label that cannot be made leaves the window blank.
            CreateControls();
            lResult = 0;
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hWnd, &ps);
            const RECT& t = m_titleRect;
            const int w = t.right - t.left, h = t.bottom - t.top;
            if (w > 0 && h > 0) {
                HDC mem = ::CreateCompatibleDC(dc);
                kvatl::unique_hbitmap bitmap(::CreateCompatibleBitmap(dc, w, h));
                HGDIOBJ old = ::SelectObject(mem, bitmap.get());
                RECT local{0, 0, w, h};
                ::FillRect(mem, &local, ::GetSysColorBrush(COLOR_BTNFACE));
                PaintTitle(mem, local);
                ::BitBlt(dc, t.left, t.top, w, h, mem, 0, 0, SRCCOPY);
                ::SelectObject(mem, old);
                ::DeleteDC(mem);
            }
            ::EndPaint(hWnd, &ps);
            // The labels paint over the new background.
            for (HWND host : {m_firstHost.Host(), m_secondHost.Host()})
                if (host)
                    if (HWND control = ::GetWindow(host, GW_CHILD)) {
                        ::InvalidateRect(control, nullptr, FALSE);
                        ::UpdateWindow(control);
                    }
            lResult = 0;
            return TRUE;
        }
        case WM_DESTROY:
            lResult = 0;
            return TRUE;
        default:
            break;
        }
    }
    return m_owner ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult,
                                                   METER_LABEL_OWNER_MAP)
                   : FALSE;
}

} // namespace obdcontrol
