#include "kvatlwin/EventSink.h"

#include "kvcom/ComPtr.h"
#include "kvcom/Result.h"
#include "kvcom/Variant.h"

#include <ocidl.h>
#include <olectl.h>

namespace kvatl {

namespace {

HRESULT FindPoint(IUnknown* source, const IID& iid, kvcom::com_ptr<IConnectionPoint>& point) {
    if (!source)
        return E_POINTER;
    kvcom::com_ptr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.put_void());
    if (FAILED(hr))
        return hr;
    return container->FindConnectionPoint(iid, point.put());
}

// Brings one argument to its declared type. By-reference arguments stay the
// source's own; a value sent where a reference is declared is given a
// reference to the call's copy.
HRESULT Prepare(VARIANT& src, VARTYPE declared, VARIANT& converted, VARIANT*& prepared) {
    if (declared == VT_VARIANT || declared == (VT_BYREF | VT_VARIANT) || (declared & VT_BYREF)) {
        prepared = &src;
        if ((declared & VT_BYREF) && declared != (VT_BYREF | VT_VARIANT) &&
            src.vt == (declared & ~VT_BYREF)) {
            converted.vt = declared;
            converted.byref = &src.lVal;
            prepared = &converted;
        }
        return S_OK;
    }
    VARIANT* from = (src.vt == (VT_BYREF | VT_VARIANT) && src.pvarVal) ? src.pvarVal : &src;
    HRESULT hr = ::VariantChangeType(&converted, from, 0, declared);
    if (FAILED(hr))
        return DISP_E_TYPEMISMATCH;
    if (declared == VT_BOOL)
        converted.boolVal = converted.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
    prepared = &converted;
    return S_OK;
}

// The VARTYPE a type description stands for: enums are 32-bit integers,
// aliases resolved, pointers become by-reference.
VARTYPE Resolve(ITypeInfo* info, const TYPEDESC& desc) {
    switch (desc.vt) {
    case VT_PTR: {
        if (!desc.lptdesc)
            return VT_BYREF | VT_VARIANT;
        VARTYPE inner = Resolve(info, *desc.lptdesc);
        if (desc.lptdesc->vt == VT_USERDEFINED && (inner == VT_UNKNOWN || inner == VT_DISPATCH))
            return inner; // an interface pointer passed by value
        return static_cast<VARTYPE>(VT_BYREF | inner);
    }
    case VT_USERDEFINED: {
        kvcom::com_ptr<ITypeInfo> ref;
        if (FAILED(info->GetRefTypeInfo(desc.hreftype, ref.put())))
            return VT_I4;
        TYPEATTR* attr = nullptr;
        if (FAILED(ref->GetTypeAttr(&attr)))
            return VT_I4;
        VARTYPE vt = VT_I4;
        switch (attr->typekind) {
        case TKIND_ENUM:
            vt = VT_I4;
            break;
        case TKIND_ALIAS:
            vt = Resolve(ref.get(), attr->tdescAlias);
            break;
        case TKIND_DISPATCH:
            vt = VT_DISPATCH;
            break;
        case TKIND_INTERFACE:
        case TKIND_COCLASS:
            vt = (attr->wTypeFlags & TYPEFLAG_FDISPATCHABLE) ? VT_DISPATCH : VT_UNKNOWN;
            break;
        default:
            vt = VT_I4;
            break;
        }
        ref->ReleaseTypeAttr(attr);
        return vt;
    }
    case VT_INT:
        return VT_I4;
    case VT_UINT:
        return VT_UI4;
    case VT_HRESULT:
        return VT_I4;
    default:
        return desc.vt;
    }
}

} // namespace

HRESULT EventSinkBase::Advise(IUnknown* source) {
    if (m_cookie != kNoCookie)
        return E_UNEXPECTED;
    kvcom::com_ptr<IConnectionPoint> point;
    HRESULT hr = FindPoint(source, m_eventIid, point);
    if (FAILED(hr))
        return hr;
    m_state = State::Advising;
    DWORD cookie = 0;
    hr = point->Advise(static_cast<IDispatch*>(this), &cookie);
    if (FAILED(hr)) {
        m_state = State::Closed;
        return hr;
    }
    m_cookie = cookie;
    m_state = State::Advised;
    return S_OK;
}

HRESULT EventSinkBase::Unadvise(IUnknown* source) {
    if (m_cookie == kNoCookie)
        return CONNECT_E_NOCONNECTION;
    kvcom::com_ptr<IConnectionPoint> point;
    HRESULT hr = FindPoint(source, m_eventIid, point);
    if (FAILED(hr))
        return hr;
    // From here on events are dropped, also those fired inside Unadvise.
    m_state = State::Unadvising;
    hr = point->Unadvise(m_cookie);
    if (FAILED(hr)) {
        m_state = State::Advised;
        return hr;
    }
    m_cookie = kNoCookie;
    m_state = State::Closed;
    return S_OK;
}

STDMETHODIMP EventSinkBase::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, m_eventIid)) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP EventSinkBase::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP EventSinkBase::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    ITypeInfo* mine = TypeInfo();
    if (!mine)
        return E_NOTIMPL;
    mine->AddRef();
    *info = mine;
    return S_OK;
}

STDMETHODIMP EventSinkBase::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    ITypeInfo* mine = TypeInfo();
    if (!mine)
        return E_NOTIMPL;
    return ::DispGetIDsOfNames(mine, names, count, ids);
}

STDMETHODIMP EventSinkBase::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT* argErr) {
    try {
        if (result)
            ::VariantInit(result);
        State state = m_state;
        if (state == State::Unadvising || state == State::Closed)
            return S_OK;
        auto it = m_handlers.find(id);
        if (it == m_handlers.end())
            return S_OK; // events nobody asked for are ignored
        const Handler& h = it->second;
        std::vector<VARTYPE> declared;
        RETURN_IF_FAILED(DeclaredTypes(id, h, declared));
        UINT count = params ? params->cArgs : 0;
        if (count != declared.size() || declared.size() != h.natural.size())
            return DISP_E_BADPARAMCOUNT;
        std::vector<kvcom::unique_variant> converted(count);
        std::vector<VARIANT*> prepared(count, nullptr);
        for (UINT i = 0; i < count; ++i) {
            VARIANT& src = params->rgvarg[count - 1 - i]; // arguments arrive last first
            HRESULT hr = Prepare(src, declared[i], *converted[i].get(), prepared[i]);
            if (FAILED(hr)) {
                if (argErr)
                    *argErr = count - 1 - i;
                return hr;
            }
        }
        return h.call(prepared.data());
    }
    CATCH_RETURN();
}

DispEventSink::DispEventSink(UINT sinkId, const IID& eventIid, ITypeLib* library)
    : EventSinkBase(sinkId, eventIid), m_library(library) {
    if (m_library)
        m_library->AddRef();
}

DispEventSink::~DispEventSink() {
    if (m_info)
        m_info->Release();
    if (m_library)
        m_library->Release();
}

HRESULT DispEventSink::LoadTypeInfo() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_info)
        return S_OK;
    if (!m_library) {
        HRESULT hr = ::LoadRegTypeLib(m_libid, m_major, m_minor, 0, &m_library);
        if (FAILED(hr))
            return hr;
    }
    kvcom::com_ptr<ITypeInfo> info;
    HRESULT hr = m_library->GetTypeInfoOfGuid(EventIid(), info.put());
    if (FAILED(hr))
        return hr;
    // A dual event interface: take its dispatch half.
    TYPEATTR* attr = nullptr;
    hr = info->GetTypeAttr(&attr);
    if (FAILED(hr))
        return hr;
    bool dual = attr->typekind == TKIND_INTERFACE && (attr->wTypeFlags & TYPEFLAG_FDUAL);
    info->ReleaseTypeAttr(attr);
    if (dual) {
        HREFTYPE ref = 0;
        kvcom::com_ptr<ITypeInfo> dispatchHalf;
        if (SUCCEEDED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref)) &&
            SUCCEEDED(info->GetRefTypeInfo(ref, dispatchHalf.put())))
            info = std::move(dispatchHalf);
    }
    m_info = info.release();
    return S_OK;
}

ITypeInfo* DispEventSink::TypeInfo() {
    return SUCCEEDED(LoadTypeInfo()) ? m_info : nullptr;
}

HRESULT DispEventSink::DeclaredTypes(DISPID id, const Handler&, std::vector<VARTYPE>& types) {
    HRESULT hr = LoadTypeInfo();
    if (FAILED(hr))
        return hr;
    std::lock_guard<std::mutex> hold(m_lock);
    auto cached = m_declared.find(id);
    if (cached != m_declared.end()) {
        types = cached->second;
        return S_OK;
    }
    TYPEATTR* attr = nullptr;
    hr = m_info->GetTypeAttr(&attr);
    if (FAILED(hr))
        return hr;
    WORD funcs = attr->cFuncs;
    m_info->ReleaseTypeAttr(attr);
    for (WORD i = 0; i < funcs; ++i) {
        FUNCDESC* fd = nullptr;
        if (FAILED(m_info->GetFuncDesc(i, &fd)))
            continue;
        if (fd->memid == id) {
            std::vector<VARTYPE> found;
            for (SHORT p = 0; p < fd->cParams; ++p)
                found.push_back(Resolve(m_info, fd->lprgelemdescParam[p].tdesc));
            m_info->ReleaseFuncDesc(fd);
            m_declared[id] = found;
            types = std::move(found);
            return S_OK;
        }
        m_info->ReleaseFuncDesc(fd);
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT SimpleEventSink::DeclaredTypes(DISPID, const Handler& h, std::vector<VARTYPE>& types) {
    types = h.fixed.empty() ? h.natural : h.fixed;
    return S_OK;
}

} // namespace kvatl
