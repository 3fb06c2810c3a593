#include "kvui/COleDataSource.h"

#include <ole2.h>
#include <shlobj.h>

namespace {

// The data source this process last put on the clipboard (main thread use).
COleDataSource* g_clipboardOwner = nullptr;

FORMATETC DefaultFormat(CLIPFORMAT format, DWORD tymed) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, tymed};
}

// A copy of a cached medium for a caller of GetData.
HRESULT CopyMedium(const FORMATETC& format, const STGMEDIUM& from, STGMEDIUM* to) {
    *to = STGMEDIUM{};
    to->tymed = from.tymed;
    switch (from.tymed) {
    case TYMED_HGLOBAL:
    case TYMED_GDI:
    case TYMED_ENHMF:
    case TYMED_MFPICT:
        to->hGlobal =
            static_cast<HGLOBAL>(::OleDuplicateData(from.hGlobal, format.cfFormat, GMEM_MOVEABLE));
        return to->hGlobal ? S_OK : E_OUTOFMEMORY;
    case TYMED_ISTREAM:
    case TYMED_ISTORAGE:
        // Interface media are shared by reference.
        to->pstm = from.pstm;
        if (to->pstm)
            to->pstm->AddRef();
        return S_OK;
    default:
        return DV_E_TYMED;
    }
}

} // namespace

COleDataSource::~COleDataSource() {
    if (g_clipboardOwner == this)
        g_clipboardOwner = nullptr;
    Empty();
}

void COleDataSource::Empty() {
    for (Entry& e : m_entries) {
        ::CoTaskMemFree(e.format.ptd);
        ::ReleaseStgMedium(&e.medium);
    }
    m_entries.clear();
}

void COleDataSource::CacheData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc) {
    if (!medium)
        return;
    Entry e{};
    e.format = formatEtc ? *formatEtc : DefaultFormat(format, medium->tymed);
    e.format.cfFormat = format;
    e.format.ptd = nullptr; // target devices are not kept
    e.medium = *medium;
    for (Entry& old : m_entries)
        if (old.format.cfFormat == format && old.format.dwAspect == e.format.dwAspect &&
            old.format.lindex == e.format.lindex) {
            ::ReleaseStgMedium(&old.medium);
            old = e;
            return;
        }
    m_entries.push_back(e);
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL global, LPFORMATETC formatEtc) {
    if (!global)
        return;
    STGMEDIUM m{};
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = global;
    CacheData(format, &m, formatEtc);
}

BOOL COleDataSource::SetClipboard() {
    HRESULT hr = ::OleSetClipboard(this);
    if (SUCCEEDED(hr))
        g_clipboardOwner = this;
    Release(); // the creator's reference: the clipboard holds one now, or nobody
    return SUCCEEDED(hr);
}

void COleDataSource::FlushClipboard() {
    ::OleFlushClipboard();
}

COleDataSource* COleDataSource::GetClipboardOwner() {
    if (g_clipboardOwner && ::OleIsCurrentClipboard(g_clipboardOwner) == S_OK)
        return g_clipboardOwner;
    return nullptr;
}

STDMETHODIMP COleDataSource::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *out = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) COleDataSource::AddRef() {
    return ::InterlockedIncrement(&m_refs);
}

STDMETHODIMP_(ULONG) COleDataSource::Release() {
    LONG n = ::InterlockedDecrement(&m_refs);
    if (n == 0)
        delete this;
    return static_cast<ULONG>(n);
}

const COleDataSource::Entry* COleDataSource::Find(const FORMATETC* f, HRESULT* why) const {
    *why = DV_E_FORMATETC;
    if (!f)
        return nullptr;
    for (const Entry& e : m_entries) {
        if (e.format.cfFormat != f->cfFormat)
            continue;
        if (e.format.dwAspect != f->dwAspect) {
            *why = DV_E_DVASPECT;
            continue;
        }
        if (e.format.lindex != f->lindex && f->lindex != -1) {
            *why = DV_E_LINDEX;
            continue;
        }
        if (!(e.medium.tymed & f->tymed)) {
            *why = DV_E_TYMED;
            continue;
        }
        return &e;
    }
    return nullptr;
}

STDMETHODIMP COleDataSource::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!medium)
        return E_POINTER;
    HRESULT why;
    const Entry* e = Find(format, &why);
    if (!e)
        return why;
    return CopyMedium(e->format, e->medium, medium);
}

STDMETHODIMP COleDataSource::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
    if (!medium)
        return E_POINTER;
    HRESULT why;
    const Entry* e = Find(format, &why);
    if (!e)
        return why;
    if (e->medium.tymed != TYMED_HGLOBAL || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
        return DV_E_TYMED;
    SIZE_T need = ::GlobalSize(e->medium.hGlobal);
    if (::GlobalSize(medium->hGlobal) < need)
        return STG_E_MEDIUMFULL;
    void* from = ::GlobalLock(e->medium.hGlobal);
    void* to = ::GlobalLock(medium->hGlobal);
    if (from && to)
        ::CopyMemory(to, from, need);
    ::GlobalUnlock(medium->hGlobal);
    ::GlobalUnlock(e->medium.hGlobal);
    return from && to ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP COleDataSource::QueryGetData(FORMATETC* format) {
    HRESULT why;
    return Find(format, &why) ? S_OK : why;
}

STDMETHODIMP COleDataSource::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (!out)
        return E_POINTER;
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP COleDataSource::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP COleDataSource::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const Entry& e : m_entries)
        formats.push_back(e.format);
    return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
}

STDMETHODIMP COleDataSource::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}
STDMETHODIMP COleDataSource::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}
STDMETHODIMP COleDataSource::EnumDAdvise(IEnumSTATDATA** out) {
    if (out)
        *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}
