// Data offered to the OLE clipboard (or a drag): a cache of formats, each with
// its medium, answered through IDataObject.
//
// Ownership: the object starts with one reference, its creator's. After
// SetClipboard the clipboard holds the only reference and the object goes
// away when the clipboard lets it go; when SetClipboard fails the object is
// deleted at once. An object never handed out is deleted by its creator.
#pragma once

#include "kvui/CObject.h"

#include <objidl.h>
#include <vector>

class COleDataSource : public CObject, public IDataObject {
public:
    COleDataSource() = default;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;
    ~COleDataSource() override;

    // The cache takes the medium over (it is released with the cache). With
    // no format entry: NULL target device, DVASPECT_CONTENT, index -1 and the
    // medium's own TYMED. A format already cached is replaced.
    void CacheData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc = nullptr);
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL global, LPFORMATETC formatEtc = nullptr);
    void Empty();
    BOOL IsEmpty() const { return m_entries.empty(); }

    // Puts this object on the clipboard; see the ownership note above.
    BOOL SetClipboard();
    // Renders every format onto the clipboard so it outlives its source.
    static void FlushClipboard();
    // The data source this process put on the clipboard, if it is still there.
    static COleDataSource* GetClipboardOwner();

    // A reference as IDataObject (the caller releases it).
    IDataObject* GetDataObject() {
        AddRef();
        return this;
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDataObject
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP QueryGetData(FORMATETC* format) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
    STDMETHODIMP DUnadvise(DWORD) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override;

private:
    struct Entry {
        FORMATETC format;
        STGMEDIUM medium;
    };
    const Entry* Find(const FORMATETC* format, HRESULT* why) const;

    std::vector<Entry> m_entries;
    LONG m_refs = 1;
};
