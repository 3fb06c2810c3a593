#include "kvui/COleControlSite.h"
#include "kvui/CFile.h"

#include <kvatlwin/AxHost.h>

#include <functional>
#include <mutex>
#include <ocidl.h>
#include <olectl.h>
#include <unordered_map>

void COleEventMap::Apply(UINT controlId, kvatl::SimpleEventSink& sink) const {
    for (const Item& item : m_entries)
        if (item.controlId == controlId)
            item.apply(sink);
}

bool COleEventMap::Has(UINT controlId) const {
    for (const Item& item : m_entries)
        if (item.controlId == controlId)
            return true;
    return false;
}

namespace {

// Sites by host window, for every thread: a control made on a record thread
// may sit under a main-thread parent, and the program asks from either.
struct SiteMap {
    std::mutex lock;
    std::unordered_map<HWND, COleControlSite*> sites;
};
SiteMap& Sites() {
    static SiteMap m;
    return m;
}

// The default source (event) interface of a control: from its class
// information, else its only connection point.
IID DefaultEventIid(IUnknown* control) {
    IID iid = IID_NULL;
    IProvideClassInfo2* info2 = nullptr;
    if (SUCCEEDED(
            control->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&info2)))) {
        HRESULT hr = info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iid);
        info2->Release();
        if (SUCCEEDED(hr))
            return iid;
    }
    IProvideClassInfo* info = nullptr;
    if (SUCCEEDED(
            control->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&info)))) {
        ITypeInfo* coclass = nullptr;
        if (SUCCEEDED(info->GetClassInfo(&coclass)) && coclass) {
            TYPEATTR* attr = nullptr;
            if (SUCCEEDED(coclass->GetTypeAttr(&attr))) {
                for (UINT i = 0; i < attr->cImplTypes && iid == IID_NULL; ++i) {
                    INT flags = 0;
                    HREFTYPE ref = 0;
                    ITypeInfo* impl = nullptr;
                    if (SUCCEEDED(coclass->GetImplTypeFlags(i, &flags)) &&
                        (flags & IMPLTYPEFLAG_FDEFAULT) && (flags & IMPLTYPEFLAG_FSOURCE) &&
                        SUCCEEDED(coclass->GetRefTypeOfImplType(i, &ref)) &&
                        SUCCEEDED(coclass->GetRefTypeInfo(ref, &impl))) {
                        TYPEATTR* implAttr = nullptr;
                        if (SUCCEEDED(impl->GetTypeAttr(&implAttr))) {
                            iid = implAttr->guid;
                            impl->ReleaseTypeAttr(implAttr);
                        }
                    }
                    if (impl)
                        impl->Release();
                }
                coclass->ReleaseTypeAttr(attr);
            }
            coclass->Release();
        }
        info->Release();
        if (iid != IID_NULL)
            return iid;
    }
    IConnectionPointContainer* cpc = nullptr;
    if (SUCCEEDED(control->QueryInterface(IID_IConnectionPointContainer,
                                          reinterpret_cast<void**>(&cpc)))) {
        IEnumConnectionPoints* points = nullptr;
        if (SUCCEEDED(cpc->EnumConnectionPoints(&points)) && points) {
            IConnectionPoint* cp = nullptr;
            ULONG got = 0;
            if (points->Next(1, &cp, &got) == S_OK && cp) {
                cp->GetConnectionInterface(&iid);
                cp->Release();
            }
            points->Release();
        }
        cpc->Release();
    }
    return iid;
}

// Persisted properties as a stream for the control's IPersistStreamInit::Load.
IStream* StreamOf(const void* data, ULONG size) {
    if (!data || !size)
        return nullptr;
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
        return nullptr;
    ULONG written = 0;
    LARGE_INTEGER zero{};
    if (FAILED(stream->Write(data, size, &written)) || written != size ||
        FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
        stream->Release();
        return nullptr;
    }
    return stream;
}

} // namespace

COleControlSite* COleControlSite::Create(const wchar_t* name, DWORD style, const RECT& rect,
                                         CWnd* parent, UINT id, const void* persisted,
                                         ULONG persistedSize, CWnd* wrapper, HRESULT* why) {
    HRESULT ignored;
    HRESULT& hr = why ? *why : ignored;
    hr = E_FAIL;
    if (!name || !kvatl::AxWinInit())
        return nullptr;
    HWND host = ::CreateWindowExA(
        0, kvatl::kAxHostClassName, "", (style | WS_CHILD) & ~WS_VISIBLE, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ::GetModuleHandle(nullptr), nullptr);
    if (!host) {
        hr = HRESULT_FROM_WIN32(::GetLastError());
        return nullptr;
    }
    std::unique_ptr<COleControlSite> site(new COleControlSite);
    site->m_host = host;
    site->m_id = id;
    IStream* state = StreamOf(persisted, persistedSize);
    hr = kvatl::AxCreateControl(name, host, state, &site->m_control);
    if (state)
        state->Release();
    if (FAILED(hr) || !site->m_control) {
        if (SUCCEEDED(hr))
            hr = E_FAIL;
        site.reset();
        ::DestroyWindow(host);
        return nullptr;
    }
    // The site goes when its window goes: watch the host window's end.
    site->m_hostProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc)));
    COleControlSite* raw = site.release();
    {
        std::lock_guard<std::mutex> hold(Sites().lock);
        Sites().sites[host] = raw;
    }
    raw->ConnectEvents(parent);
    if (wrapper && !wrapper->SubclassWindow(host)) {
        hr = E_UNEXPECTED;
        ::DestroyWindow(host); // deletes the site
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ::ShowWindow(host, SW_SHOWNA);
    hr = S_OK;
    return raw;
}

COleControlSite* COleControlSite::FromHandle(HWND host) {
    std::lock_guard<std::mutex> hold(Sites().lock);
    auto it = Sites().sites.find(host);
    return it == Sites().sites.end() ? nullptr : it->second;
}

LRESULT CALLBACK COleControlSite::WatchProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    COleControlSite* site = FromHandle(hWnd);
    WNDPROC next = site ? site->m_hostProc : ::DefWindowProc;
    if (msg == WM_DESTROY && site)
        site->Disconnect(); // events stop before the host closes the control
    LRESULT r = ::CallWindowProc(next, hWnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY && site) {
        {
            std::lock_guard<std::mutex> hold(Sites().lock);
            Sites().sites.erase(hWnd);
        }
        delete site;
    }
    return r;
}

HRESULT COleControlSite::ConnectEvents(CWnd* parent) {
    m_eventIid = DefaultEventIid(m_control);
    auto* container = dynamic_cast<COleEventContainer*>(parent);
    if (m_eventIid == IID_NULL || !container || !container->GetEventMap().Has(m_id))
        return S_FALSE;
    m_sink = std::make_unique<kvatl::SimpleEventSink>(m_id, m_eventIid);
    container->GetEventMap().Apply(m_id, *m_sink);
    return m_sink->Advise(m_control);
}

void COleControlSite::Disconnect() {
    if (m_sink && m_sink->IsAdvised() && m_control)
        m_sink->Unadvise(m_control);
}

COleControlSite::~COleControlSite() {
    Disconnect();
    m_sink.reset();
    if (m_control)
        m_control->Release();
}

namespace {

// The host of a control window, as our own host's interface.
HRESULT WithHost(HWND window, const std::function<HRESULT(kvatl::IKvAxHost*)>& work) {
    IUnknown* unk = nullptr;
    HRESULT hr = kvatl::AxGetHost(window, &unk);
    if (FAILED(hr))
        return hr;
    kvatl::IKvAxHost* host = nullptr;
    hr = unk->QueryInterface(__uuidof(kvatl::IKvAxHost), reinterpret_cast<void**>(&host));
    unk->Release();
    if (FAILED(hr))
        return hr;
    hr = work(host);
    host->Release();
    return hr;
}

} // namespace

HRESULT COleControlSite::SetAmbientBackColor(OLE_COLOR color) {
    return WithHost(m_host,
                    [&](kvatl::IKvAxHost* host) { return host->SetAmbientBackColor(color); });
}

HRESULT COleControlSite::SetAmbientForeColor(OLE_COLOR color) {
    return WithHost(m_host,
                    [&](kvatl::IKvAxHost* host) { return host->SetAmbientForeColor(color); });
}

namespace {

std::vector<BYTE> ReadPersisted(CFile* persist) {
    std::vector<BYTE> data;
    if (!persist)
        return data;
    try {
        DWORD left = persist->GetLength() - persist->GetPosition();
        data.resize(left);
        data.resize(persist->Read(data.data(), left));
    } catch (CException&) {
        data.clear();
    }
    return data;
}

BOOL CreateControlNamed(CWnd* self, const wchar_t* name, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, CFile* persist) {
    if (self->m_hWnd)
        return FALSE;
    std::vector<BYTE> state = ReadPersisted(persist);
    return COleControlSite::Create(name, style, rect, parent, id,
                                   state.empty() ? nullptr : state.data(),
                                   static_cast<ULONG>(state.size()), self) != nullptr;
}

} // namespace

BOOL CWnd::CreateControl(LPCTSTR progId, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id, CFile* persist, BOOL, BSTR) {
    if (!progId)
        return FALSE;
#ifdef UNICODE
    CStringW name(progId);
#else
    CStringW name = KvWideFromAnsi(progId);
#endif
    return CreateControlNamed(this, name, style, rect, parent, id, persist);
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id, CFile* persist, BOOL, BSTR) {
    wchar_t text[40] = {};
    if (!::StringFromGUID2(clsid, text, 40))
        return FALSE;
    return CreateControlNamed(this, text, style, rect, parent, id, persist);
}

IUnknown* CWnd::GetControlUnknown() const {
    COleControlSite* site = COleControlSite::FromHandle(m_hWnd);
    return site ? site->GetControlUnknown() : nullptr;
}
