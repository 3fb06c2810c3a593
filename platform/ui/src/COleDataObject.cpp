#include "kvui/COleDataObject.h"

#include <ole2.h>

void COleDataObject::Attach(IDataObject* data, BOOL autoRelease) {
    Release();
    m_lpDataObject = data;
    m_bAutoRelease = autoRelease;
}

IDataObject* COleDataObject::Detach() {
    IDataObject* d = m_lpDataObject;
    m_lpDataObject = nullptr;
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    return d;
}

void COleDataObject::Release() {
    IDataObject* d = Detach();
    if (d && m_bAutoRelease)
        d->Release();
}

BOOL COleDataObject::AttachClipboard() {
    IDataObject* data = nullptr;
    if (FAILED(::OleGetClipboard(&data)) || !data)
        return FALSE;
    Attach(data, TRUE);
    return TRUE;
}

FORMATETC COleDataObject::Default(CLIPFORMAT format, LPFORMATETC formatEtc, DWORD tymed) {
    if (formatEtc) {
        FORMATETC f = *formatEtc;
        f.cfFormat = format;
        return f;
    }
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, tymed};
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc) {
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC f = Default(format, formatEtc,
                          TYMED_HGLOBAL | TYMED_GDI | TYMED_ENHMF | TYMED_MFPICT | TYMED_ISTREAM |
                              TYMED_ISTORAGE | TYMED_FILE);
    return m_lpDataObject->QueryGetData(&f) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc) {
    if (!m_lpDataObject || !medium)
        return FALSE;
    FORMATETC f = Default(format, formatEtc,
                          TYMED_HGLOBAL | TYMED_GDI | TYMED_ENHMF | TYMED_MFPICT | TYMED_ISTREAM |
                              TYMED_ISTORAGE | TYMED_FILE);
    *medium = STGMEDIUM{};
    return SUCCEEDED(m_lpDataObject->GetData(&f, medium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc) {
    if (!m_lpDataObject)
        return nullptr;
    FORMATETC f = Default(format, formatEtc, TYMED_HGLOBAL);
    STGMEDIUM m{};
    if (FAILED(m_lpDataObject->GetData(&f, &m)))
        return nullptr;
    if (m.tymed != TYMED_HGLOBAL) {
        ::ReleaseStgMedium(&m);
        return nullptr;
    }
    if (!m.pUnkForRelease)
        return m.hGlobal; // ours now
    // The medium belongs to someone else: copy it out.
    HGLOBAL copy = static_cast<HGLOBAL>(::OleDuplicateData(m.hGlobal, format, GMEM_MOVEABLE));
    ::ReleaseStgMedium(&m);
    return copy;
}

void COleDataObject::BeginEnumFormats() {
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    if (m_lpDataObject)
        m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC formatEtc) {
    if (!m_lpEnumerator || !formatEtc)
        return FALSE;
    ULONG got = 0;
    if (m_lpEnumerator->Next(1, formatEtc, &got) != S_OK || got != 1)
        return FALSE;
    ::CoTaskMemFree(formatEtc->ptd);
    formatEtc->ptd = nullptr;
    return TRUE;
}
