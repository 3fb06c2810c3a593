// The picture the controls' picture methods return: an enhanced metafile
// behind IPicture (and IDispatch, as the callers receive it). The handle is
// not the picture's: the caller deletes it after rendering.
#pragma once

#include "kvcom/ComObject.h"

#include <ocidl.h>
#include <olectl.h>

namespace kvkit {

class CEmfPicture : public kvcom::ComObject<CEmfPicture, IPicture, IDispatch> {
public:
    static HRESULT Make(HENHMETAFILE emf, kvcom::com_ptr<CEmfPicture>& out);

    // IPicture
    STDMETHODIMP get_Handle(OLE_HANDLE* handle) override;
    STDMETHODIMP get_hPal(OLE_HANDLE* palette) override;
    STDMETHODIMP get_Type(SHORT* type) override;
    STDMETHODIMP get_Width(OLE_XSIZE_HIMETRIC* width) override;
    STDMETHODIMP get_Height(OLE_YSIZE_HIMETRIC* height) override;
    STDMETHODIMP Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                        OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                        LPCRECT bounds) override;
    STDMETHODIMP set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
    STDMETHODIMP get_CurDC(HDC* dc) override;
    STDMETHODIMP SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
    STDMETHODIMP get_KeepOriginalFormat(BOOL* keep) override;
    STDMETHODIMP put_KeepOriginalFormat(BOOL) override { return S_OK; }
    STDMETHODIMP PictureChanged() override { return S_OK; }
    STDMETHODIMP SaveAsFile(LPSTREAM, BOOL, LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Attributes(DWORD* attributes) override;

    // IDispatch: no members by name or dispid.
    STDMETHODIMP GetTypeInfoCount(UINT* n) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    friend class kvcom::ComObject<CEmfPicture, IPicture, IDispatch>;
    CEmfPicture() = default;

    HENHMETAFILE m_emf = nullptr;
    LONG m_width = 0, m_height = 0; // HIMETRIC
};

} // namespace kvkit
