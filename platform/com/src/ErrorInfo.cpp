#include "kvcom/ErrorInfo.h"

#include "kvcom/ComPtr.h"
#include "kvcom/Module.h"

namespace kvcom {
namespace {

HRESULT setError(HRESULT hr, const wchar_t* text, const IID* iid, const wchar_t* source) noexcept {
    com_ptr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put())))
        return hr;
    create->SetDescription(const_cast<wchar_t*>(text ? text : L""));
    // Set even when there is none: Wine's CreateErrorInfo leaves the GUID uninitialised.
    create->SetGUID(iid ? *iid : GUID_NULL);
    if (source)
        create->SetSource(const_cast<wchar_t*>(source));
    com_ptr<IErrorInfo> info = create.query<IErrorInfo>();
    if (info)
        SetErrorInfo(0, info.get());
    return hr;
}

std::wstring textOf(UINT id, const wchar_t* missing) {
    std::wstring text;
    if (!loadString(id, text))
        text = missing ? missing : L"";
    return text;
}

} // namespace

bool loadString(UINT id, std::wstring& text) {
    const wchar_t* resource = nullptr;
    // With a zero length LoadString hands out the read-only resource text itself.
    int n = LoadStringW(Module::resourceInstance(), id, reinterpret_cast<wchar_t*>(&resource), 0);
    if (n <= 0 || !resource)
        return false;
    text.assign(resource, static_cast<size_t>(n));
    return true;
}

HRESULT setErrorDescription(HRESULT hr, const wchar_t* text) noexcept {
    return setError(hr, text, nullptr, nullptr);
}

HRESULT setErrorDescription(HRESULT hr, UINT stringId, const wchar_t* missing) noexcept {
    try {
        return setError(hr, textOf(stringId, missing).c_str(), nullptr, nullptr);
    } catch (...) {
        return hr; // no memory for the text: the code itself still goes back
    }
}

HRESULT setClassError(HRESULT hr, const wchar_t* text, REFIID iid, const wchar_t* source) noexcept {
    return setError(hr, text, &iid, source);
}

HRESULT setClassError(HRESULT hr, UINT stringId, REFIID iid, const wchar_t* source,
                      const wchar_t* missing) noexcept {
    try {
        return setError(hr, textOf(stringId, missing).c_str(), &iid, source);
    } catch (...) {
        return hr;
    }
}

void clearErrorInfo() noexcept {
    SetErrorInfo(0, nullptr);
}

} // namespace kvcom
