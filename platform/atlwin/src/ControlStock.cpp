// Stock properties and property notifications.
#include "kvatlwin/ControlBase.h"

namespace kvatl {

namespace {

template <class F> HRESULT ForEachPropertySink(IConnectionPoint* point, F&& f) {
    if (!point)
        return S_OK;
    kvcom::com_ptr<IEnumConnections> connections;
    HRESULT hr = point->EnumConnections(connections.put());
    if (FAILED(hr) || !connections)
        return S_OK;
    CONNECTDATA cd{};
    HRESULT verdict = S_OK;
    while (connections->Next(1, &cd, nullptr) == S_OK) {
        kvcom::com_ptr<IUnknown> unknown = kvcom::com_ptr<IUnknown>::adopt(cd.pUnk);
        kvcom::com_ptr<IPropertyNotifySink> sink;
        if (unknown &&
            SUCCEEDED(unknown->QueryInterface(IID_IPropertyNotifySink, sink.put_void()))) {
            if (f(sink.get()) == S_FALSE)
                verdict = S_FALSE;
        }
    }
    return verdict;
}

} // namespace

HRESULT CComControlBase::FireOnRequestEdit(DISPID id) {
    return ForEachPropertySink(PropertyNotifyPoint(),
                               [id](IPropertyNotifySink* s) { return s->OnRequestEdit(id); });
}

void CComControlBase::FireOnChanged(DISPID id) {
    ForEachPropertySink(PropertyNotifyPoint(),
                        [id](IPropertyNotifySink* s) { return s->OnChanged(id); });
}

HRESULT CComControlBase::StockEdit(DISPID id) {
    return FireOnRequestEdit(id) == S_FALSE ? S_FALSE : S_OK;
}

void CComControlBase::StockDone(DISPID id) {
    m_requiresSave = true;
    FireOnChanged(id);
    OnStockChanged(id);
    FireViewChange();
    SendOnDataChange();
}

HRESULT CComControlBase::GetStockBackColor(OLE_COLOR* value) const {
    if (!value)
        return E_POINTER;
    *value = m_backColor;
    return S_OK;
}

HRESULT CComControlBase::PutStockBackColor(OLE_COLOR value) {
    if (StockEdit(DISPID_BACKCOLOR) == S_FALSE)
        return S_FALSE;
    m_backColor = value;
    StockDone(DISPID_BACKCOLOR);
    return S_OK;
}

HRESULT CComControlBase::GetStockForeColor(OLE_COLOR* value) const {
    if (!value)
        return E_POINTER;
    *value = m_foreColor;
    return S_OK;
}

HRESULT CComControlBase::PutStockForeColor(OLE_COLOR value) {
    if (StockEdit(DISPID_FORECOLOR) == S_FALSE)
        return S_FALSE;
    m_foreColor = value;
    StockDone(DISPID_FORECOLOR);
    return S_OK;
}

HRESULT CComControlBase::GetStockEnabled(VARIANT_BOOL* value) const {
    if (!value)
        return E_POINTER;
    *value = m_enabled;
    return S_OK;
}

HRESULT CComControlBase::PutStockEnabled(VARIANT_BOOL value) {
    if (StockEdit(DISPID_ENABLED) == S_FALSE)
        return S_FALSE;
    m_enabled = value ? VARIANT_TRUE : VARIANT_FALSE;
    if (HWND hwnd = ControlWindow())
        ::EnableWindow(hwnd, m_enabled ? TRUE : FALSE);
    StockDone(DISPID_ENABLED);
    return S_OK;
}

HRESULT CComControlBase::GetStockCaption(BSTR* value) const {
    if (!value)
        return E_POINTER;
    *value = ::SysAllocString(m_caption.c_str());
    return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT CComControlBase::PutStockCaption(BSTR value) {
    if (StockEdit(DISPID_CAPTION) == S_FALSE)
        return S_FALSE;
    kvcom::unique_bstr copy(value ? value : L"");
    if (!copy.get())
        return E_OUTOFMEMORY;
    m_caption = std::move(copy);
    StockDone(DISPID_CAPTION);
    return S_OK;
}

HRESULT CComControlBase::GetStockFont(IFontDisp** value) {
    if (!value)
        return E_POINTER;
    *value = nullptr;
    if (!m_font) {
        FONTDESC fd{sizeof(fd)};
        fd.lpstrName = const_cast<LPOLESTR>(L"MS Sans Serif");
        fd.cySize.int64 = 80000; // 8 points, in CY units
        fd.sWeight = FW_NORMAL;
        fd.sCharset = DEFAULT_CHARSET;
        HRESULT hr = ::OleCreateFontIndirect(&fd, IID_IFontDisp, m_font.put_void());
        if (FAILED(hr))
            return hr;
    }
    return m_font.copy_to(value);
}

HRESULT CComControlBase::PutStockFont(IFontDisp* value) {
    if (StockEdit(DISPID_FONT) == S_FALSE)
        return S_FALSE;
    if (value)
        value->AddRef();
    m_font.attach(value);
    StockDone(DISPID_FONT);
    return S_OK;
}

} // namespace kvatl
