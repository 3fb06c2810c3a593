/*
 * Loads and saves an OBD record over a COM stream, turning read errors, write exceptions and
 * stream failures into an HRESULT with an error text.
 */
#include "obdcore/ComRecordStream.h"

#include "obdshared/ComHelpers.h"

namespace obdcontrol {

HRESULT LoadObdRecord(IStream* stream, const CObdRecord::ConfigFactory& factory,
                      std::unique_ptr<CObdRecord>& record) {
    if (!stream) {
        return E_POINTER;
    }
    CComByteStream bytes(stream);
    ObdRecordReadResult result = ReadObdRecord(bytes, factory);
    if (!result.record) {
        SetErrorFromResource(result.errorTextId ? result.errorTextId : kTextGeneralFailure);
        return E_FAIL;
    }
    // The caller's record is replaced only on success.
    record = std::move(result.record);
    return S_OK;
}

HRESULT SaveObdRecord(IStream* stream, CObdRecord& record) {
    if (!stream) {
        return E_POINTER;
    }
    CComByteStream bytes(stream);
    try {
        record.Write(bytes);
    } catch (const std::exception&) {
        // The exception becomes a stream error, so both kinds of failure leave through the check
        // below.
        bytes.SetError(kStreamFail);
    }
    if (bytes.Failed()) {
        SetErrorFromResource(kTextGeneralFailure);
        return E_FAIL;
    }
    return S_OK;
}

} // namespace obdcontrol
