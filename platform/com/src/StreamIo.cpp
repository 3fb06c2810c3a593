#include "kvcom/StreamIo.h"
#include "kvcom/Result.h"

namespace kvcom {

HRESULT readExact(IStream* stream, void* data, ULONG size) noexcept {
    if (!stream || (!data && size))
        return E_POINTER;
    ULONG got = 0;
    HRESULT hr = stream->Read(data, size, &got);
    if (FAILED(hr))
        return hr;
    return got == size ? S_OK : STG_E_READFAULT;
}

HRESULT writeExact(IStream* stream, const void* data, ULONG size) noexcept {
    if (!stream || (!data && size))
        return E_POINTER;
    ULONG put = 0;
    HRESULT hr = stream->Write(data, size, &put);
    if (FAILED(hr))
        return hr;
    return put == size ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT readString(IStream* stream, std::wstring& text, ULONG maxChars) noexcept {
    ULONG chars = 0;
    HRESULT hr = readValue(stream, chars);
    if (FAILED(hr))
        return hr;
    if (chars > maxChars)
        return STG_E_DOCFILECORRUPT;
    try {
        std::wstring value(chars, L'\0');
        hr = readExact(stream, value.data(), chars * sizeof(wchar_t));
        if (SUCCEEDED(hr))
            text = std::move(value);
        return hr;
    }
    CATCH_RETURN()
}

HRESULT writeString(IStream* stream, const wchar_t* text, ULONG chars) noexcept {
    HRESULT hr = writeValue(stream, chars);
    if (FAILED(hr))
        return hr;
    return writeExact(stream, text, chars * sizeof(wchar_t));
}

} // namespace kvcom
