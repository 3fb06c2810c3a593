#include "kvui/CHtmlView.h"

#include <exdispid.h>

namespace {

CString FromWide(const wchar_t* w) {
    return KvTextFromWide(w);
}

CStringW ToWide(LPCTSTR t) {
    return KvWideFromText(t);
}

CString TextOf(const VARIANT* v) {
    if (!v)
        return CString();
    const VARIANT* p = (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) ? v->pvarVal : v;
    VARIANT s;
    ::VariantInit(&s);
    CString out;
    if (SUCCEEDED(::VariantChangeType(&s, const_cast<VARIANT*>(p), 0, VT_BSTR)) && s.bstrVal)
        out = FromWide(s.bstrVal);
    ::VariantClear(&s);
    return out;
}

// A text argument for IWebBrowser2 (empty when text is NULL).
struct BstrVariant {
    VARIANT v;
    explicit BstrVariant(LPCTSTR text) {
        ::VariantInit(&v);
        if (text) {
            v.vt = VT_BSTR;
            v.bstrVal = ::SysAllocString(ToWide(text));
        }
    }
    ~BstrVariant() { ::VariantClear(&v); }
};

} // namespace

CHtmlView::CHtmlView() {
    MapEvent(kBrowserId, DISPID_BEFORENAVIGATE2, &CHtmlView::EvBeforeNavigate2);
    MapEvent(kBrowserId, DISPID_NAVIGATECOMPLETE2, &CHtmlView::EvNavigateComplete2);
    MapEvent(kBrowserId, DISPID_DOCUMENTCOMPLETE, &CHtmlView::EvDocumentComplete);
    MapEvent(kBrowserId, DISPID_NEWWINDOW2, &CHtmlView::EvNewWindow2);
    MapEvent(kBrowserId, DISPID_TITLECHANGE, &CHtmlView::EvTitleChange);
    MapEvent(kBrowserId, DISPID_ONQUIT, &CHtmlView::EvQuit);
    MapEvent(kBrowserId, DISPID_NAVIGATEERROR, &CHtmlView::EvNavigateError);
}

CHtmlView::~CHtmlView() {
    if (m_pBrowser)
        m_pBrowser->Release();
}

BOOL CHtmlView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, UINT id, void* context) {
    if (!CView::Create(className, windowName, style | WS_CLIPCHILDREN, rect, parent, id, context))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // The browser control fills the view; without it the view is not made.
    if (!m_wndBrowser.CreateControl(_T("Shell.Explorer.2"), nullptr, WS_VISIBLE | WS_CHILD, client,
                                    this, kBrowserId)) {
        DestroyWindow(); // the view deletes itself
        return FALSE;
    }
    IUnknown* unk = m_wndBrowser.GetControlUnknown();
    if (!unk ||
        FAILED(unk->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pBrowser)))) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CHtmlView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    if (m_wndBrowser.m_hWnd)
        m_wndBrowser.MoveWindow(0, 0, cx, cy);
}

HRESULT CHtmlView::Navigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, LPCTSTR headers,
                             LPVOID postData, DWORD postLength) {
    if (!m_pBrowser)
        return E_UNEXPECTED;
    if (!url)
        return E_POINTER;
    BstrVariant target(url), frame(targetFrame), head(headers);
    VARIANT flagsV;
    ::VariantInit(&flagsV);
    flagsV.vt = VT_I4;
    flagsV.lVal = static_cast<LONG>(flags);
    VARIANT post;
    ::VariantInit(&post);
    if (postData && postLength) {
        SAFEARRAY* bytes = ::SafeArrayCreateVector(VT_UI1, 0, postLength);
        if (!bytes)
            return E_OUTOFMEMORY;
        void* p = nullptr;
        ::SafeArrayAccessData(bytes, &p);
        ::CopyMemory(p, postData, postLength);
        ::SafeArrayUnaccessData(bytes);
        post.vt = VT_ARRAY | VT_UI1;
        post.parray = bytes;
    }
    HRESULT hr = m_pBrowser->Navigate2(&target.v, &flagsV, &frame.v, &post, &head.v);
    ::VariantClear(&post);
    return hr;
}

HRESULT CHtmlView::GoBack() {
    return m_pBrowser ? m_pBrowser->GoBack() : E_UNEXPECTED;
}
HRESULT CHtmlView::GoForward() {
    return m_pBrowser ? m_pBrowser->GoForward() : E_UNEXPECTED;
}
HRESULT CHtmlView::GoHome() {
    return m_pBrowser ? m_pBrowser->GoHome() : E_UNEXPECTED;
}
HRESULT CHtmlView::Refresh() {
    return m_pBrowser ? m_pBrowser->Refresh() : E_UNEXPECTED;
}
HRESULT CHtmlView::Stop() {
    return m_pBrowser ? m_pBrowser->Stop() : E_UNEXPECTED;
}

BOOL CHtmlView::GetBusy() const {
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (m_pBrowser)
        m_pBrowser->get_Busy(&busy);
    return busy != VARIANT_FALSE;
}

CString CHtmlView::GetLocationName() const {
    BSTR name = nullptr;
    CString out;
    if (m_pBrowser && SUCCEEDED(m_pBrowser->get_LocationName(&name)) && name)
        out = FromWide(name);
    ::SysFreeString(name);
    return out;
}

CString CHtmlView::GetLocationURL() const {
    BSTR url = nullptr;
    CString out;
    if (m_pBrowser && SUCCEEDED(m_pBrowser->get_LocationURL(&url)) && url)
        out = FromWide(url);
    ::SysFreeString(url);
    return out;
}

READYSTATE CHtmlView::GetReadyState() const {
    READYSTATE state = READYSTATE_UNINITIALIZED;
    if (m_pBrowser)
        m_pBrowser->get_ReadyState(&state);
    return state;
}

HRESULT CHtmlView::ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) {
    return m_pBrowser ? m_pBrowser->ExecWB(command, option, in, out) : E_UNEXPECTED;
}

void CHtmlView::OnFilePrint() {
    ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_PROMPTUSER);
}
void CHtmlView::OnFilePrintDirect() {
    ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DONTPROMPTUSER);
}

void CHtmlView::EvBeforeNavigate2(IDispatch*, VARIANT* url, VARIANT* flags, VARIANT* target,
                                  VARIANT*, VARIANT*, short* cancel) {
    BOOL stop = FALSE;
    VARIANT f;
    ::VariantInit(&f);
    DWORD navFlags = 0;
    if (flags && SUCCEEDED(::VariantChangeType(
                     &f, flags->vt == (VT_BYREF | VT_VARIANT) ? flags->pvarVal : flags, 0, VT_I4)))
        navFlags = static_cast<DWORD>(f.lVal);
    CString frame = TextOf(target);
    OnBeforeNavigate2(TextOf(url), navFlags, frame.IsEmpty() ? nullptr : (LPCTSTR)frame, &stop);
    if (cancel)
        *cancel = stop ? VARIANT_TRUE : VARIANT_FALSE;
}

void CHtmlView::EvNavigateComplete2(IDispatch*, VARIANT* url) {
    OnNavigateComplete2(TextOf(url));
}
void CHtmlView::EvDocumentComplete(IDispatch*, VARIANT* url) {
    OnDocumentComplete(TextOf(url));
}

void CHtmlView::EvNewWindow2(IDispatch** browser, short* cancel) {
    BOOL stop = FALSE;
    OnNewWindow2(browser, &stop);
    if (cancel)
        *cancel = stop ? VARIANT_TRUE : VARIANT_FALSE;
}

void CHtmlView::EvTitleChange(BSTR title) {
    OnTitleChange(FromWide(title));
}

void CHtmlView::EvQuit() {
    OnQuit();
}

void CHtmlView::EvNavigateError(IDispatch*, VARIANT* url, VARIANT* frame, VARIANT* status,
                                short* cancel) {
    BOOL stop = FALSE;
    VARIANT s;
    ::VariantInit(&s);
    DWORD code = 0;
    const VARIANT* st = status && status->vt == (VT_BYREF | VT_VARIANT) ? status->pvarVal : status;
    if (st && SUCCEEDED(::VariantChangeType(&s, const_cast<VARIANT*>(st), 0, VT_I4)))
        code = static_cast<DWORD>(s.lVal);
    OnNavigateError(TextOf(url), TextOf(frame), code, &stop);
    if (cancel)
        *cancel = stop ? VARIANT_TRUE : VARIANT_FALSE;
}
