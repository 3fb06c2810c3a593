// The COM face of the OBD record stream: an IStream as a byte stream, and
// saving and loading a record with the control's error information.
#pragma once

#include <windows.h>
#include <objidl.h>

#include "obdcore/ObdRecord.h"

namespace obdcontrol {

class CComByteStream : public CByteStream {
public:
    explicit CComByteStream(IStream* stream);
    ~CComByteStream() override;
    CComByteStream(const CComByteStream&) = delete;
    CComByteStream& operator=(const CComByteStream&) = delete;

    StreamResult Read(void* dest, std::uint32_t n, std::uint32_t* got) override;
    StreamResult Write(const void* src, std::uint32_t n) override;
    // From the stream's size and position; unknown when it cannot tell.
    std::uint64_t Remaining() const override;

private:
    IStream* m_stream;
};

// E_FAIL with the texts 327 (version or language not accepted) or 102 (a
// damaged or unreadable stream) as error information; `record` is set only
// on success.
HRESULT LoadObdRecord(IStream* stream, const CObdRecord::ConfigFactory& factory,
                      std::unique_ptr<CObdRecord>& record);
HRESULT SaveObdRecord(IStream* stream, CObdRecord& record);

} // namespace obdcontrol
