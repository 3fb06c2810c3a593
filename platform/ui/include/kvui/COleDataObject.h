// Reading data from an IDataObject, usually the clipboard's.
#pragma once

#include "kvui/CObject.h"

#include <objidl.h>

class COleDataObject : public CObject {
public:
    COleDataObject() = default;
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;
    ~COleDataObject() override { Release(); }

    // autoRelease: this object releases data when it lets it go.
    void Attach(IDataObject* data, BOOL autoRelease = TRUE);
    IDataObject* Detach();
    void Release();
    // The clipboard's current data; FALSE when it cannot be had.
    BOOL AttachClipboard();

    // format matched with a NULL target device, DVASPECT_CONTENT, index -1
    // and any medium, unless formatEtc says otherwise.
    BOOL IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr);
    // The caller releases the medium (ReleaseStgMedium).
    BOOL GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc = nullptr);
    // A copy in global memory the caller frees (GlobalFree), or NULL.
    HGLOBAL GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr);

    // Walks the offered formats.
    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC formatEtc);

    IDataObject* m_lpDataObject = nullptr;

private:
    static FORMATETC Default(CLIPFORMAT format, LPFORMATETC formatEtc, DWORD tymed);
    BOOL m_bAutoRelease = TRUE;
    IEnumFORMATETC* m_lpEnumerator = nullptr;
};
