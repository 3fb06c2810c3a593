/*
 * Writes a capture record to a stream piece by piece. The order of the calls makes the format:
 * WriteRecordHead, then WriteRecordImage, then WriteRecordEnd, with no seeking back. All output
 * goes through WriteRecordBytes, so a short write ends as a failure in each of them; what was
 * written before it stays in the stream.
 */
#include "record/WBitsRecordStream.h"

namespace dnvwbits {

HRESULT WriteRecordBytes(IStream* stream, const void* data, ULONG size) noexcept {
    // A null pointer passes with size 0, as an empty image may have no data pointer.
    if (!stream || (!data && size))
        return E_POINTER;
    ULONG written = 0;
    const HRESULT hr = stream->Write(data, size, &written);
    if (FAILED(hr))
        return hr;
    return written == size ? S_OK : E_FAIL;
}

namespace {

// The type of the argument sets the number of bytes written: 1.0 in place of 1.0f would put 8
// bytes in the record instead of 4.
template <class T> HRESULT WriteValue(IStream* stream, const T& value) noexcept {
    return WriteRecordBytes(stream, &value, sizeof value);
}

} // namespace

HRESULT WriteRecordText(IStream* stream, const RecordText& text) noexcept {
    if (!text)
        return WriteValue(stream, std::uint32_t{0});
    // "AB" gives 6; an empty text gives 2 for its terminator, which sets it apart from a missing
    // one.
    const std::uint32_t bytes = static_cast<std::uint32_t>((text->size() + 1) * sizeof(wchar_t));
    const HRESULT hr = WriteValue(stream, bytes);
    if (FAILED(hr))
        return hr;
    // c_str() carries the terminator the count includes.
    return WriteRecordBytes(stream, text->c_str(), bytes);
}

HRESULT WriteRecordHead(IStream* stream, const RecordFields& fields) noexcept {
    HRESULT hr = WriteValue(stream, kRecordVersion);
    if (SUCCEEDED(hr))
        hr = WriteValue(stream, kRecordLanguage);
    if (SUCCEEDED(hr))
        hr = WriteRecordText(stream, std::wstring(kViewerProgId));
    if (SUCCEEDED(hr))
        hr = WriteRecordText(stream, fields.notes);
    if (SUCCEEDED(hr))
        hr = WriteValue(stream, fields.captureTime);
    if (SUCCEEDED(hr))
        hr = WriteRecordText(stream, fields.recordType);
    if (SUCCEEDED(hr))
        hr = WriteRecordText(stream, fields.maker);
    if (SUCCEEDED(hr))
        hr = WriteRecordText(stream, fields.equipment);
    if (SUCCEEDED(hr))
        hr = WriteRecordText(stream, fields.auxiliary);
    if (SUCCEEDED(hr))
        hr = WriteValue(stream, 1.0f);
    if (SUCCEEDED(hr))
        hr = WriteValue(stream, std::uint32_t{1});
    return hr;
}

HRESULT WriteRecordImage(IStream* stream, const std::vector<std::uint8_t>& image) noexcept {
    const HRESULT hr = WriteValue(stream, static_cast<std::uint32_t>(image.size()));
    if (FAILED(hr))
        return hr;
    return WriteRecordBytes(stream, image.data(), static_cast<ULONG>(image.size()));
}

HRESULT WriteRecordEnd(IStream* stream) noexcept {
    return WriteValue(stream, std::uint32_t{0});
}

} // namespace dnvwbits
