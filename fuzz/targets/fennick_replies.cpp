// A reply of the Fennick tester through every decoder of the server: the
// first byte picks the tester's protocol generation and the sample types,
// the rest is the reply as it came (code, status, payload).
#include "msg/FennickMessages.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace fennick::msg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const long generation = (data[0] & 1) ? 6 : 5;
    // Copied so that a read past the reply leaves the allocation.
    const Bytes bytes(data + 1, data + size);
    Reply reply;
    if (splitReply(bytes, reply) != Decode::Ok)
        return 0;
    const ByteSpan p(reply.payload);
    std::vector<std::uint16_t> ids;
    decodeDatasetIds(p, ids);
    CurrentDataset current;
    decodeCurrentDataset(p, current);
    std::vector<TypeEntry> types;
    decodeDatasetTypes(p, types);
    decodeSystemTypes(p, types);
    std::vector<UnitEntry> units;
    decodeUnitList(p, 7, units);
    std::vector<std::int16_t> params;
    decodeParameterIds(p, 7, params);
    DatasetHeader header;
    if (decodeDatasetHeader(p, generation, header) == Decode::Ok && header.troubleCodes.empty())
        std::abort(); // the first trouble code is always there
    VehicleInfo vehicle;
    decodeVehicleInfo(p, vehicle);
    ParameterDefinition definition;
    decodeParameterDefinition(p, 7, 9, generation, definition);
    static const long kinds[] = {11, 8, 4, 5};
    std::vector<long> sampleTypes;
    for (int i = 0; i < ((data[0] >> 1) & 7); ++i)
        sampleTypes.push_back(kinds[(data[0] >> (4 + (i & 1) * 2)) & 3]);
    Sample sample;
    for (SampleUse use : {SampleUse::Build, SampleUse::Live}) {
        if (decodeSample(p, use == SampleUse::Live ? 0 : 7, 0, use, sampleTypes, sample) ==
                Decode::Ok &&
            sample.values.size() != sampleTypes.size())
            std::abort();
    }
    for (const auto& t : header.troubleCodes)
        if (t.code.size() > kFieldText || t.description.size() > kFieldText)
            std::abort();
    return 0;
}
