// A snaplist configuration as records and the snaplist cache keep it, in
// today's layout and the one earlier builds wrote; what loads is written
// back and must load again the same.
#include "obdsnaplists/SnaplistConfig.h"

#include "obdcore/ByteStream.h"
#include "obdcore/Serializable.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace obdcontrol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryStream in(std::vector<std::uint8_t>(data, data + size));
    CSnaplistConfig config;
    config.Serialize(in, true, kRecordVersion);
    if (in.Failed())
        return 0;
    CMemoryStream out;
    config.Serialize(out, false, kRecordVersion);
    CMemoryStream again(out.Bytes());
    CSnaplistConfig copy;
    copy.Serialize(again, true, kRecordVersion);
    CMemoryStream twice;
    copy.Serialize(twice, false, kRecordVersion);
    if (again.Failed() || twice.Bytes() != out.Bytes())
        std::abort();
    return 0;
}
