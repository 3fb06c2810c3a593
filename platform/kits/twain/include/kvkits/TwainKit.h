// The TWAIN acquisition kit "twnpro3.dll" as its callers see it: the TWAIN
// object that lists the image sources, and the two exports that make it and
// connect an event sink. Callers load the library at run time.
#pragma once

#include <windows.h>
#include <objbase.h>

namespace kvkits {

inline constexpr char kTwainKitLibraryName[] = "twnpro3.dll";

// The HRESULT low word the kit uses for "ask me for my last error".
inline constexpr WORD kTwainKitErrorCode = 1000;

// {153C13D0-CB20-4C70-ABF6-286ED5D0969D}
struct ITwainKit : public IUnknown {
    // The window that owns the kit's own dialogs.
    virtual HRESULT STDMETHODCALLTYPE put_OwnerWindow(HWND owner) = 0;
    // Reads the installed sources; called before the count.
    virtual HRESULT STDMETHODCALLTYPE PrepareSourceList() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SourceCount(long* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSourceName(long index, BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LastErrorCode(long* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LastErrorText(BSTR* text) = 0;
    // The source the next acquisition uses, by its index in the prepared list.
    virtual HRESULT STDMETHODCALLTYPE SelectSource(long index) = 0;
    // Runs one acquisition and returns when it ends. Each picture is
    // announced by event 2 (its number from 1, VT_I2) inside the call and is
    // readable by GetAcquiredDIB until the next one.
    virtual HRESULT STDMETHODCALLTYPE Acquire() = 0;
    // A new packed DIB of the picture just announced; the caller frees it.
    virtual HRESULT STDMETHODCALLTYPE GetAcquiredDIB(HGLOBAL* dib) = 0;
};

// Event dispids fired on the sink's IDispatch::Invoke.
inline constexpr DISPID kTwainDispidImageAcquired = 2;
// An acquisition the user (or the test script) cancelled.
inline constexpr HRESULT kTwainCancelled = static_cast<HRESULT>(0x800403EC);

// {1BD8BFEF-81E7-4BBC-B305-554276A33B8B}: the events the kit fires on the sink.
inline constexpr IID DIID_TwainKitEvents = {
    0x1bd8bfef, 0x81e7, 0x4bbc, {0xb3, 0x05, 0x55, 0x42, 0x76, 0xa3, 0x3b, 0x8b}};

// Makes a TWAIN object and connects the sink (queried for DIID_TwainKitEvents);
// sinkRefCount, when given, receives the sink's count after the kit's reference.
using TP_ConnectEventsProc = HRESULT(WINAPI*)(ITwainKit** twain, DWORD* cookie, IUnknown* sink,
                                              LONG* sinkRefCount);
// Drops the connection; the caller still releases the object.
using TP_DisConnectEventsProc = HRESULT(WINAPI*)(ITwainKit* twain, DWORD cookie);

} // namespace kvkits

__CRT_UUID_DECL(kvkits::ITwainKit, 0x153c13d0, 0xcb20, 0x4c70, 0xab, 0xf6, 0x28, 0x6e, 0xd5, 0xd0,
                0x96, 0x9d)

namespace kvkits {
inline constexpr IID IID_ITwainKit = __uuidof(ITwainKit);
}
