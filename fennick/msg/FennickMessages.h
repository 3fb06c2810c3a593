// The Fennick tester's application messages as plain bytes: the requests the
// host builds and the replies it decodes, free of Windows headers so the
// decoders can also be fuzzed natively. Integers on the wire are big-endian.
// The tester is outside input: every decoder checks each field against the
// payload's end and hands out nothing half-built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fennick::msg {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// Why a reply was refused; the COM face maps these to its result codes.
enum class Decode {
    Ok,
    WrongResponse, // a function code, dataset id, parameter id or index that is not the request's
    Truncated,     // a field, length or count past the payload's end
};

// Function codes.
enum : std::uint16_t {
    kHostIdentification = 2000,
    kSetBaudRate = 1001,
    kDatasetTypes = 1005,
    kSystemTypes = 1006,
    kVehicleInfo = 1008,
    kDatasetIds = 1009,
    kParameterIds = 1010,
    kParameterDefinition = 1011,
    kSample = 1012,
    kUnitList = 1013,
    kDatasetHeader = 1014,
    kCurrentDataset = 1024,
};

// How many characters each destination keeps of a typed string.
constexpr std::size_t kListText = 127;
constexpr std::size_t kAbbreviation = 31;
constexpr std::size_t kFieldText = 255;

// A reader over one payload. A read past the end fails and every later read
// fails too, so a decoder checks once at the end of a record.
class Reader {
public:
    explicit Reader(ByteSpan bytes) noexcept : m_bytes(bytes) {}

    bool u8(std::uint8_t& out) noexcept;
    bool u16(std::uint16_t& out) noexcept;
    bool u32(std::uint32_t& out) noexcept;
    // Type byte, u16 length, that many characters; keeps at most `keep`
    // characters and always advances past the whole text.
    bool text(std::size_t keep, std::string& out) noexcept;
    bool skip(std::size_t count) noexcept;

    bool ok() const noexcept { return m_ok; }
    std::size_t offset() const noexcept { return m_pos; }
    std::size_t left() const noexcept { return m_ok ? m_bytes.size() - m_pos : 0; }

private:
    bool take(std::size_t count) noexcept;

    ByteSpan m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// ---- the common reply form ----

struct Reply {
    std::uint16_t code = 0;
    std::uint16_t status = 0;
    bool hasPayload = false; // more than 4 bytes came
    Bytes payload;           // bytes 4 onward
};

// Function code, status (when 3 or more bytes came), payload (when more than
// 4). A reply of 3 bytes holds half a status word: Truncated, as is one under 2.
Decode splitReply(ByteSpan reply, Reply& out);

// ---- requests ----

// Code, the 06 of code 1000, the word unless 0xFFFF, the byte unless -1.
Bytes exchangeRequest(std::uint16_t code, std::uint16_t word, std::int32_t byte);
// The rate code of 1001: 300 → 0 … 4800 → 4, 19200 → 6, 38400 → 7,
// 57600 → 8, 115200 → 9, any other (9600 among them) → 5.
std::uint8_t baudRateCode(long rate) noexcept;
Bytes setBaudRateRequest(long rate);
Bytes parameterDefinitionRequest(std::uint16_t datasetId, std::uint16_t parameterId);
Bytes sampleRequest(std::uint16_t datasetId, std::uint32_t sampleIndex,
                    const std::vector<std::uint16_t>& parameterIds);
// 2000 with the host's version, name and location texts (type byte 05).
Bytes hostIdentification(const std::string& version, const std::string& name,
                         const std::string& location);
// The default tester's probe: eight bytes and their two's-complement sum.
Bytes defaultTesterProbe();
// At least 4 bytes whose last is the two's complement of the sum before it.
bool isDefaultTesterReply(ByteSpan reply) noexcept;

// ---- reply payloads ----

Decode decodeDatasetIds(ByteSpan payload, std::vector<std::uint16_t>& ids);

struct CurrentDataset {
    std::uint16_t id = 0;
    int type = -1; // 0-4, anything else -1
};
Decode decodeCurrentDataset(ByteSpan payload, CurrentDataset& out);

struct TypeEntry {
    std::uint16_t id = 0;
    std::string description;
    std::string abbreviation; // system types only
};
Decode decodeDatasetTypes(ByteSpan payload, std::vector<TypeEntry>& out);
Decode decodeSystemTypes(ByteSpan payload, std::vector<TypeEntry>& out);

struct UnitEntry {
    std::uint16_t datasetId = 0;
    std::uint8_t group = 0;
    std::uint16_t id = 0;
    std::string text;
};
Decode decodeUnitList(ByteSpan payload, std::uint16_t datasetId, std::vector<UnitEntry>& out);

Decode decodeParameterIds(ByteSpan payload, std::uint16_t datasetId,
                          std::vector<std::int16_t>& out);

struct TroubleCode {
    std::string code;
    std::string description;
    std::uint8_t failureType = 0;
    std::string symptom;
    std::uint8_t status = 0;
    std::uint8_t freezeFrameFlag = 0;
};

struct DatasetHeader {
    std::uint16_t datasetId = 0;
    std::uint16_t systemType = 0;
    std::uint16_t datasetType = 0;
    std::uint32_t sampleCount = 0;
    std::uint32_t triggerIndex = 0;
    std::uint32_t sampleInterval = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint16_t year = 0;
    bool hasEcuId = false;
    std::string ecuId;
    std::vector<TroubleCode> troubleCodes; // the first is always present
    std::string collectionMode;
    std::string systemName;
};
// testerProtocolId 6 and more carry failure type, symptom and status.
Decode decodeDatasetHeader(ByteSpan payload, long testerProtocolId, DatasetHeader& out);

struct VehicleInfo {
    std::string testerMode, vin, modelName, modelYear, odometer, engineType, transType,
        vehicleOptions, vehicleMake;
};
Decode decodeVehicleInfo(ByteSpan payload, VehicleInfo& out);

// The value format byte after numeric values and display ranges.
constexpr std::uint8_t kNoValidValue = 255;
inline bool formatUnsigned(std::uint8_t format) noexcept {
    return (format & 0x80) != 0;
}
inline int formatDigits(std::uint8_t format) noexcept {
    return format & 0x07;
}
double scaleRaw(double raw, int digits) noexcept;

struct ParameterDefinition {
    std::uint8_t kind = 0; // 0 boolean, 1 single, 2 text, 3 double
    std::uint8_t format = 0;
    bool hasLabel = false;
    std::string label;
    long parameterType = 0; // 11, 4, 8, 5
    // Booleans: the unit ids of the true and false texts.
    std::uint16_t trueUnit = 0, falseUnit = 0;
    // Numbers: the display range and whether it is a valid one.
    double minDisplay = 0, maxDisplay = 0;
    long validity = 0;
};
Decode decodeParameterDefinition(ByteSpan payload, std::uint16_t datasetId,
                                 std::uint16_t parameterId, long testerProtocolId,
                                 ParameterDefinition& out);

// One value of a 1012 reply, decoded by the receiving parameter's type.
struct SampleValue {
    long type = 0; // 11, 8, 4, 5
    bool flag = false;
    std::string text;        // type 8
    double number = 0;       // types 4 and 5
    std::string unit;        // types 4 and 5
    bool setsDigits = false; // false: leave the parameter's decimal digits as they are
    short digits = 0;
    long validity = 0;
};

enum class SampleUse { Build, Live };

struct Sample {
    std::uint16_t datasetId = 0;
    std::uint32_t index = 0;
    std::uint32_t time = 0;
    std::vector<SampleValue> values;
};
// `types` are the receiving parameters' ParameterType values, in order. The
// build checks the index against `sampleIndex`; the live poll requires dataset 0.
Decode decodeSample(ByteSpan payload, std::uint16_t datasetId, std::uint32_t sampleIndex,
                    SampleUse use, const std::vector<long>& types, Sample& out);

} // namespace fennick::msg
