// The image viewer double's picture and its window: the image a file gave
// (read and written through Windows' imaging codecs, as the imaging kit
// does), shown at its own size in a window of its own once the host
// activates the control in place, and annotated by a click into it or on a
// test's request (a red square drawn into the pixels). It is a tear-off of
// the double: IOleObject and IOleInPlaceObject answer only while the double
// plays the image viewer, so the other doubles stay plain objects.
#pragma once

#include "WicCodec.h"

#include <ole2.h>
#include <windows.h>

#include <functional>

namespace kvcontractsim {

class ImageViewerDisplay : public IOleObject, public IOleInPlaceObject {
public:
    // outer: the double (identity and reference count); annotated: called
    // after every mark, so the double turns dirty and tells its advise sinks.
    ImageViewerDisplay(IUnknown* outer, std::function<void()> annotated);
    ~ImageViewerDisplay();
    ImageViewerDisplay(const ImageViewerDisplay&) = delete;
    ImageViewerDisplay& operator=(const ImageViewerDisplay&) = delete;

    // IOleObject, IOleInPlaceObject and IOleWindow; E_NOINTERFACE otherwise.
    HRESULT Answer(REFIID iid, void** out);

    // The picture: loaded from a file, saved by the path's extension (the
    // kit's error code on failure, 0 on success).
    long Load(const wchar_t* path);
    // The picture from an image file's bytes (a capture record's image block).
    long LoadBytes(const BYTE* data, DWORD size);
    long Save(const wchar_t* path) const;
    bool HasPicture() const { return !m_picture.empty(); }
    // A packed 24-bit bottom-up DIB of the picture in movable global memory
    // (the caller frees it); null without a picture.
    HGLOBAL PackedDib() const;
    // Draws the picture fitted into the rectangle in its proportions, centred
    // across, from top toward bottom (either way the mapping mode counts);
    // the far edge it reached, or top when nothing was drawn.
    LONG Print(HDC dc, LONG left, LONG top, LONG right, LONG bottom) const;
    // A red square mark centred on the picture point (x, y).
    void Annotate(LONG x, LONG y);
    void AnnotateCentre() { Annotate(m_picture.width / 2, m_picture.height / 2); }

    // IUnknown (the double's)
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                        LPCRECT rect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* id) override;
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc) const;
    void DestroyWindowNow();
    BITMAPINFOHEADER Header() const;

    IUnknown* m_outer;
    std::function<void()> m_annotated;
    kvkits::Picture m_picture;
    IOleClientSite* m_site = nullptr;
    HWND m_window = nullptr;
};

} // namespace kvcontractsim
