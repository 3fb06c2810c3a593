/*
 * The functions that take a control ask it for one COM interface, make one call through it and
 * turn the outcome into an HRESULT or a bool. Saving and loading share PrepareStream, which gets
 * the interface and rewinds the stream before either touches it. Text is converted here between
 * the callers' ANSI strings and the controls' BSTRs. No state is kept between calls.
 */
#include "ControlPersistence.h"

#include "DiagnosticContract.h"
#include "KelvarinSettings.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <ocidl.h>

#include <cstring>

namespace {

HRESULT Refuse(const char* text) {
    GetAppSettings()->ShowMessage(text, MB_OK);
    return E_FAIL;
}

// IPersistStreamInit with the stream at its start, or the failure.
HRESULT PrepareStream(IUnknown* control, IStream* stream,
                      kvcom::com_ptr<IPersistStreamInit>& persist) {
    if (FAILED(control->QueryInterface(IID_IPersistStreamInit, persist.put_void())) || !persist)
        return E_FAIL;
    // Without the rewind, a load straight after a save on the same stream would begin reading
    // where the save stopped.
    LARGE_INTEGER zero{};
    return stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

} // namespace

HRESULT SaveControlToStream(IUnknown* control, IStream* stream) {
    if (!control)
        return Refuse("Unable to get control IUnknown ptr");
    if (!stream)
        return Refuse("Unable to get stream to save the control data");
    kvcom::com_ptr<IPersistStreamInit> persist;
    HRESULT hr = PrepareStream(control, stream, persist);
    if (FAILED(hr))
        return hr;
    return SUCCEEDED(persist->Save(stream, TRUE)) ? S_OK : E_FAIL;
}

HRESULT LoadControlFromStream(IUnknown* control, IStream* stream) {
    if (!control)
        return Refuse("Unable to get control IUnknown ptr");
    if (!stream)
        return Refuse("Unable to obtain the control data");
    kvcom::com_ptr<IPersistStreamInit> persist;
    HRESULT hr = PrepareStream(control, stream, persist);
    if (FAILED(hr))
        return hr;
    return SUCCEEDED(persist->Load(stream)) ? S_OK : E_FAIL;
}

bool IsControlDirty(IUnknown* control) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    if (!control || FAILED(control->QueryInterface(IID_IPersistStreamInit, persist.put_void())) ||
        !persist)
        return false;
    // An unchanged control answers S_FALSE, which SUCCEEDED would accept too, so the test has to
    // be against S_OK itself.
    return persist->IsDirty() == S_OK;
}

HRESULT GetRecordDescription(IUnknown* control, LPSTR buffer, size_t bufferSize) {
    if (!buffer)
        return E_POINTER;
    if (bufferSize == 0)
        return E_INVALIDARG;
    // Emptied before the first step that can fail, so the caller holds a valid string on every
    // failure from here on.
    buffer[0] = '\0';
    kvcom::com_ptr<IDiagnosticResult> result;
    if (!control || FAILED(control->QueryInterface(IID_IDiagnosticResult, result.put_void())) ||
        !result)
        return E_FAIL;
    BSTR raw = nullptr;
    HRESULT hr = result->GetDescription(&raw);
    kvcom::unique_bstr description;
    // Attached before hr is tested, so a string handed out by a failing call is freed as well.
    description.attach(raw);
    if (FAILED(hr))
        return hr;
    CStringA text = KvAnsiFromWide(description.get() ? description.get() : L"");
    size_t length = static_cast<size_t>(text.GetLength());
    // The length excludes the terminating zero: 9 characters fit a buffer of 10, while 10 are
    // shortened.
    if (length < bufferSize) {
        std::memcpy(buffer, text.GetString(), length + 1);
        return S_OK;
    }
    // Shortened: never half of a double-byte character.
    size_t keep = 0;
    const char* p = text.GetString();
    // Walks from the start because a trail byte can have the value of a lead byte. With three
    // double-byte characters and a bufferSize of 6, keep goes 0, 2, 4; the third would end at 6,
    // past the limit of 5, so 4 bytes are kept.
    while (keep < bufferSize - 1) {
        size_t step = ::IsDBCSLeadByte(static_cast<BYTE>(p[keep])) ? 2 : 1;
        if (keep + step > bufferSize - 1)
            break;
        keep += step;
    }
    std::memcpy(buffer, p, keep);
    buffer[keep] = '\0';
    return S_FALSE;
}

HRESULT SetControlNotes(IUnknown* control, LPCSTR text) {
    kvcom::com_ptr<IDiagnosticInfo> info;
    if (!control || FAILED(control->QueryInterface(IID_IDiagnosticInfo, info.put_void())) || !info)
        return E_FAIL;
    CStringW wide = KvWideFromAnsi(text ? text : "");
    kvcom::unique_bstr notes(static_cast<const wchar_t*>(wide));
    HRESULT hr = info->SedAdaze(notes.get());
    // The value 1 equals S_FALSE: SUCCEEDED accepts it, but a comparison with S_OK fails.
    return FAILED(hr) ? hr : 1;
}

bool SupportsErrorInfo(IUnknown* object) {
    kvcom::com_ptr<ISupportErrorInfo> support;
    if (!object || FAILED(object->QueryInterface(IID_ISupportErrorInfo, support.put_void())) ||
        !support)
        return false;
    return SUCCEEDED(support->InterfaceSupportsErrorInfo(IID_IUnknown));
}

CString GetComErrorDescription() {
    // GetErrorInfo hands its reference over.
    kvcom::com_ptr<IErrorInfo> error;
    // GetErrorInfo also clears the thread's error object, so a second call returns an empty string
    // until another error is set.
    if (::GetErrorInfo(0, error.put()) != S_OK || !error)
        return CString();
    BSTR text = nullptr;
    kvcom::unique_bstr description;
    if (SUCCEEDED(error->GetDescription(&text)))
        description.attach(text);
    return CString(KvAnsiFromWide(description.get() ? description.get() : L""));
}
