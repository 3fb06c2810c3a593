// The image object of the imaging kit: holds one picture, shows it in an
// optional child window, loads and saves it through Windows' codecs and fires
// mouse and key events on the connected sinks.
#pragma once

#include "WicCodec.h"
#include "kvkits/ImagingKit.h"
#include "kvkits/KitConnections.h"
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/UniqueHandle.h"

#include <string>
#include <utility>
#include <vector>

namespace kvkits {

// Answered only by our own objects, so the exports can tell them from others.
// {6C1F4E52-9B3A-4D7E-8F21-3A5B7C9D0E14}
inline constexpr IID IID_KvImageObjectSelf = {
    0x6c1f4e52, 0x9b3a, 0x4d7e, {0x8f, 0x21, 0x3a, 0x5b, 0x7c, 0x9d, 0x0e, 0x14}};

class ImageObject : public kvcom::ComObject<ImageObject, IImagingKit> {
public:
    void FinalRelease();
    HRESULT QueryExtraInterface(REFIID iid, void** out) {
        if (!IsEqualIID(iid, IID_KvImageObjectSelf))
            return E_NOINTERFACE;
        AddRef();
        *out = this;
        return S_OK;
    }

    DWORD connect(IUnknown* sink) { return m_sinks.connect(sink); }
    bool disconnect(DWORD cookie) { return m_sinks.disconnect(cookie); }

    STDMETHODIMP CreateControlWindow(HWND parent, long x, long y, long width, long height) override;
    STDMETHODIMP GetWindowHandle(HWND* window) override;
    STDMETHODIMP put_Visible(long visible) override;
    STDMETHODIMP get_Visible(long* visible) override;
    STDMETHODIMP put_ScrollBars(long value) override;
    STDMETHODIMP put_AutoSize(long value) override;
    STDMETHODIMP put_BorderType(long value) override;
    STDMETHODIMP get_DisplaySetting(long index, long* value) override;
    STDMETHODIMP put_FileName(BSTR path) override;
    STDMETHODIMP get_FileName(BSTR* path) override;
    STDMETHODIMP LoadFromMemory(const BYTE* data, long size) override;
    STDMETHODIMP LoadFromBuffer(HGLOBAL image) override;
    STDMETHODIMP SetDIB(HGLOBAL packedDib) override;
    STDMETHODIMP CopyDIB(HGLOBAL* packedDib) override;
    STDMETHODIMP get_ImagError(long* code) override;
    STDMETHODIMP GetImageWidth(long* width) override;
    STDMETHODIMP GetImageHeight(long* height) override;
    STDMETHODIMP put_SaveFileName(BSTR path) override;
    STDMETHODIMP put_SaveFileType(long type) override;
    STDMETHODIMP get_SaveFileType(long* type) override;
    STDMETHODIMP put_SaveMultiPage(long value) override;
    STDMETHODIMP put_SaveToBuffer(long toBuffer) override;
    STDMETHODIMP SaveImage() override;
    STDMETHODIMP GetSaveBuffer(HGLOBAL* buffer) override;
    STDMETHODIMP FreeSaveBuffer() override;
    STDMETHODIMP put_PrintLeft(long twips) override;
    STDMETHODIMP put_PrintTop(long twips) override;
    STDMETHODIMP put_PrintWidth(long twips) override;
    STDMETHODIMP put_PrintHeight(long twips) override;
    STDMETHODIMP PrintToDC(HDC dc) override;
    STDMETHODIMP get_ImageWidthTwips(long* twips) override;
    STDMETHODIMP get_ImageHeightTwips(long* twips) override;
    STDMETHODIMP GetSaveBufferSize(long* bytes) override;
    STDMETHODIMP put_ZoomFactor(double zoom) override;
    STDMETHODIMP get_ZoomFactor(double* zoom) override;
    STDMETHODIMP put_ViewWidth(long pixels) override;
    STDMETHODIMP get_ViewWidth(long* pixels) override;
    STDMETHODIMP put_ViewHeight(long pixels) override;
    STDMETHODIMP get_ViewHeight(long* pixels) override;
    STDMETHODIMP put_SaveSetting(long setting) override;
    STDMETHODIMP get_SaveSetting(long* setting) override;

    // Used by the control window.
    void paint(HDC dc, const RECT& client) const;
    void fire(DISPID dispid, const std::vector<long>& args) { m_sinks.fire(dispid, args); }
    void windowGone() { m_window = nullptr; }

private:
    void finishLoad(long code, Picture&& picture);
    void releaseSaveBuffer();
    void get_ViewSize(long& width, long& height) const;
    void drawAt(HDC dc, int x, int y, int width, int height, int mode) const;

    Picture m_picture;
    long m_lastError = 0;
    std::wstring m_fileName;
    std::wstring m_saveFileName;
    long m_saveType = kSaveBmp;
    long m_saveToBuffer = 0;
    long m_saveMultiPage = 0;
    kvcom::unique_hglobal m_saveBuffer;
    SIZE_T m_saveBufferSize = 0;
    long m_display[3] = {};
    long m_print[4] = {}; // left, top, width, height in twips
    long m_visible = -1;
    double m_zoom = 1.0;
    long m_saveSetting = 0;
    HWND m_window = nullptr;
    KitConnections m_sinks{DIID_ImagingKitEvents};
};

} // namespace kvkits
