// The imaging kit's image object as callers see it: loaded at run time from
// the library registered for CLSID_ImagingKit and bound through its exports.
#pragma once

#include <windows.h>
#include <objbase.h>

namespace kvkits {

// {4BD5A3A1-7FFE-11D4-A13A-004005FA6275}
inline constexpr CLSID CLSID_ImagingKit = {
    0x4bd5a3a1, 0x7ffe, 0x11d4, {0xa1, 0x3a, 0x00, 0x40, 0x05, 0xfa, 0x62, 0x75}};
// {4BD5A3AE-7FFE-11D4-A13A-004005FA6275}: the dispinterface events are fired on.
inline constexpr IID DIID_ImagingKitEvents = {
    0x4bd5a3ae, 0x7ffe, 0x11d4, {0xa1, 0x3a, 0x00, 0x40, 0x05, 0xfa, 0x62, 0x75}};

inline constexpr wchar_t kImagingKitLibraryName[] = L"ImagXpr6.dll";
inline constexpr wchar_t kImagingKitServerKey[] =
    L"Software\\Classes\\CLSID\\{4BD5A3A1-7FFE-11D4-A13A-004005FA6275}\\InprocServer32";

// Last error codes (get_ImagError): 0 means the last load or save succeeded.
enum ImagingKitError : long {
    kImagOk = 0,
    kImagCannotOpenFile = -1,
    kImagUnknownFileType = -2,
    kImagReadError = -6,
    kImagWriteError = -7,
    kImagInvalidFormat = -11,
    kImagNoImage = -12,
    kImagNotSupported = -17,
    kImagInvalidFileName = -34,
};

// Save file types (put_SaveFileType). A save to a file whose extension names
// one of the formats uses that format; otherwise the save file type decides.
enum ImagingKitSaveType : long {
    kSaveTiff = 1,
    kSaveBmp = 5,
    kSavePng = 6,
    kSaveJpeg = 8,
    kSaveRecord = 10, // the format of image records: lossless (PNG)
};

// Event dispids fired on the sink's IDispatch::Invoke.
enum ImagingKitDispid : DISPID {
    kDispidClick = -600,
    kDispidDblClick = -601,
    kDispidKeyUp = -604,
    kDispidMouseDown = -605,
    kDispidMouseMove = -606,
    kDispidMouseUp = -607,
};

// {4BD5A3AD-7FFE-11D4-A13A-004005FA6275}
struct IImagingKit : public IUnknown {
    // Control window.
    virtual HRESULT STDMETHODCALLTYPE CreateControlWindow(HWND parent, long x, long y, long width,
                                                          long height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWindowHandle(HWND* window) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(long visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Visible(long* visible) = 0;
    // Display settings: scroll bars, auto size, border type (kept and reported).
    virtual HRESULT STDMETHODCALLTYPE put_ScrollBars(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoSize(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderType(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DisplaySetting(long index, long* value) = 0;

    // Loading. Setting the file name loads the file; the empty name releases
    // the image. Results go to the last error code, not the HRESULT.
    virtual HRESULT STDMETHODCALLTYPE put_FileName(BSTR path) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FileName(BSTR* path) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadFromMemory(const BYTE* data, long size) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadFromBuffer(HGLOBAL image) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDIB(HGLOBAL packedDib) = 0;
    // A new packed 24-bit DIB (GMEM_MOVEABLE) the caller frees.
    virtual HRESULT STDMETHODCALLTYPE CopyDIB(HGLOBAL* packedDib) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ImagError(long* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageWidth(long* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageHeight(long* height) = 0;

    // Saving.
    virtual HRESULT STDMETHODCALLTYPE put_SaveFileName(BSTR path) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SaveFileType(long type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SaveFileType(long* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SaveMultiPage(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SaveToBuffer(long toBuffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveImage() = 0;
    // The buffer of the last save to memory; owned by the object until
    // FreeSaveBuffer or the next save.
    virtual HRESULT STDMETHODCALLTYPE GetSaveBuffer(HGLOBAL* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE FreeSaveBuffer() = 0;

    // Printing: the rectangle on the device in twips (1/1440 inch); a zero
    // width or height prints the picture at its size at 96 pixels per inch.
    virtual HRESULT STDMETHODCALLTYPE put_PrintLeft(long twips) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PrintTop(long twips) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PrintWidth(long twips) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PrintHeight(long twips) = 0;
    virtual HRESULT STDMETHODCALLTYPE PrintToDC(HDC dc) = 0;
    // The picture's size in twips at 96 pixels per inch.
    virtual HRESULT STDMETHODCALLTYPE get_ImageWidthTwips(long* twips) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ImageHeightTwips(long* twips) = 0;
    // The byte count of the last save to memory: the encoded file's length,
    // which the buffer's allocated size may exceed.
    virtual HRESULT STDMETHODCALLTYPE GetSaveBufferSize(long* bytes) = 0;

    // Zoom: the picture is drawn from the window's top-left corner at the
    // zoom factor (0.01 to 100; 1.0 at first) unless auto size is 4, which
    // fits it into the window. The view is the picture's size at that zoom;
    // setting a view width or height sets the zoom that gives it.
    virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ViewWidth(long pixels) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ViewWidth(long* pixels) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ViewHeight(long pixels) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ViewHeight(long* pixels) = 0;
    // The save setting (6: keep the save type a load set) is kept as given;
    // the save type alone chooses the format.
    virtual HRESULT STDMETHODCALLTYPE put_SaveSetting(long setting) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SaveSetting(long* setting) = 0;
};

// The control window carries its image object under this property (no
// reference held), so that our annotation kit attached to the window can
// reach the picture it draws over.
inline constexpr wchar_t kImagingKitObjectProperty[] = L"KvImagingKitObject";

// Display setting values the kit knows; the others are kept as given.
inline constexpr long kAutoSizeFitWindow = 4;
inline constexpr long kSaveSettingKeepFormat = 6;

// Library exports, found with GetProcAddress by these names.
// IX_ConnectEvents creates an image object, connects the sink (queried for
// DIID_ImagingKitEvents; may be null) and returns the object and a cookie.
// sinkRefCount may be null; when given it receives the sink's count after
// the connection took its reference.
using IX_ConnectEventsProc = HRESULT(WINAPI*)(IImagingKit** image, DWORD* cookie, IUnknown* sink,
                                              LONG* sinkRefCount);
// Releases the connection the cookie names; the caller still releases image.
using IX_DisConnectEventsProc = HRESULT(WINAPI*)(IImagingKit* image, DWORD cookie);

} // namespace kvkits

__CRT_UUID_DECL(kvkits::IImagingKit, 0x4bd5a3ad, 0x7ffe, 0x11d4, 0xa1, 0x3a, 0x00, 0x40, 0x05, 0xfa,
                0x62, 0x75)
