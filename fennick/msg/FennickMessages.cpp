#include "FennickMessages.h"

#include <cmath>

namespace fennick::msg {

// ---- Reader ----

bool Reader::take(std::size_t count) noexcept {
    if (!m_ok || count > m_bytes.size() - m_pos) {
        m_ok = false;
        return false;
    }
    return true;
}

bool Reader::u8(std::uint8_t& out) noexcept {
    if (!take(1))
        return false;
    out = m_bytes[m_pos++];
    return true;
}

bool Reader::u16(std::uint16_t& out) noexcept {
    if (!take(2))
        return false;
    out = static_cast<std::uint16_t>((m_bytes[m_pos] << 8) | m_bytes[m_pos + 1]);
    m_pos += 2;
    return true;
}

bool Reader::u32(std::uint32_t& out) noexcept {
    if (!take(4))
        return false;
    out = (std::uint32_t{m_bytes[m_pos]} << 24) | (std::uint32_t{m_bytes[m_pos + 1]} << 16) |
          (std::uint32_t{m_bytes[m_pos + 2]} << 8) | std::uint32_t{m_bytes[m_pos + 3]};
    m_pos += 4;
    return true;
}

bool Reader::skip(std::size_t count) noexcept {
    if (!take(count))
        return false;
    m_pos += count;
    return true;
}

bool Reader::text(std::size_t keep, std::string& out) noexcept {
    std::uint8_t type = 0;
    std::uint16_t length = 0;
    if (!u8(type) || !u16(length) || !take(length))
        return false;
    const std::size_t kept = length < keep ? length : keep;
    try {
        out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), kept);
    } catch (...) {
        m_ok = false;
        return false;
    }
    m_pos += length;
    return true;
}

// ---- reply form ----

Decode splitReply(ByteSpan reply, Reply& out) {
    out = Reply{};
    if (reply.size() < 2 || reply.size() == 3)
        return Decode::Truncated;
    out.code = static_cast<std::uint16_t>((reply[0] << 8) | reply[1]);
    if (reply.size() >= 4)
        out.status = static_cast<std::uint16_t>((reply[2] << 8) | reply[3]);
    if (reply.size() > 4) {
        out.hasPayload = true;
        out.payload.assign(reply.begin() + 4, reply.end());
    }
    return Decode::Ok;
}

// ---- requests ----

namespace {

void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v >> 16));
    put16(b, static_cast<std::uint16_t>(v));
}

void putText(Bytes& b, const std::string& text) {
    const std::size_t n = text.size() < 0xFFFF ? text.size() : 0xFFFF;
    b.push_back(0x05);
    put16(b, static_cast<std::uint16_t>(n));
    b.insert(b.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

std::uint8_t twosComplementSum(ByteSpan bytes) noexcept {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = static_cast<std::uint8_t>(sum + b);
    return static_cast<std::uint8_t>(-sum);
}

} // namespace

Bytes exchangeRequest(std::uint16_t code, std::uint16_t word, std::int32_t byte) {
    Bytes b;
    put16(b, code);
    if (code == 1000)
        b.push_back(0x06);
    if (word != 0xFFFF)
        put16(b, word);
    if (byte != -1)
        b.push_back(static_cast<std::uint8_t>(byte));
    return b;
}

std::uint8_t baudRateCode(long rate) noexcept {
    switch (rate) {
    case 300:
        return 0;
    case 600:
        return 1;
    case 1200:
        return 2;
    case 2400:
        return 3;
    case 4800:
        return 4;
    case 19200:
        return 6;
    case 38400:
        return 7;
    case 57600:
        return 8;
    case 115200:
        return 9;
    default:
        return 5;
    }
}

Bytes setBaudRateRequest(long rate) {
    Bytes b;
    put16(b, kSetBaudRate);
    b.push_back(baudRateCode(rate));
    return b;
}

Bytes parameterDefinitionRequest(std::uint16_t datasetId, std::uint16_t parameterId) {
    Bytes b;
    put16(b, kParameterDefinition);
    put16(b, datasetId);
    put16(b, parameterId);
    return b;
}

Bytes sampleRequest(std::uint16_t datasetId, std::uint32_t sampleIndex,
                    const std::vector<std::uint16_t>& parameterIds) {
    Bytes b;
    put16(b, kSample);
    put16(b, datasetId);
    put32(b, sampleIndex);
    put16(b, static_cast<std::uint16_t>(parameterIds.size()));
    for (std::uint16_t id : parameterIds)
        put16(b, id);
    return b;
}

Bytes hostIdentification(const std::string& version, const std::string& name,
                         const std::string& location) {
    Bytes b;
    put16(b, kHostIdentification);
    put16(b, 0);
    b.push_back(0x06);
    b.push_back(0x05);
    putText(b, version);
    putText(b, name);
    putText(b, location);
    return b;
}

Bytes defaultTesterProbe() {
    Bytes b{0xEA, 0x5B, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00};
    b.push_back(twosComplementSum(b));
    return b;
}

bool isDefaultTesterReply(ByteSpan reply) noexcept {
    if (reply.size() < 4)
        return false;
    return reply.back() == twosComplementSum(reply.first(reply.size() - 1));
}

// ---- reply payloads ----

namespace {

Decode finish(const Reader& r) noexcept {
    return r.ok() ? Decode::Ok : Decode::Truncated;
}

// A count of entries none of which can be shorter than `minEntry` bytes: one
// that cannot fit is refused before anything is reserved for it.
bool countFits(const Reader& r, std::size_t count, std::size_t minEntry) noexcept {
    return r.ok() && count <= r.left() / minEntry;
}

} // namespace

Decode decodeDatasetIds(ByteSpan payload, std::vector<std::uint16_t>& ids) {
    ids.clear();
    Reader r(payload);
    std::uint16_t n = 0;
    if (!r.u16(n) || !countFits(r, n, 2))
        return Decode::Truncated;
    std::vector<std::uint16_t> out(n);
    for (auto& id : out)
        r.u16(id);
    if (!r.ok())
        return Decode::Truncated;
    ids = std::move(out);
    return Decode::Ok;
}

Decode decodeCurrentDataset(ByteSpan payload, CurrentDataset& out) {
    Reader r(payload);
    std::uint16_t id = 0, type = 0;
    r.u16(id);
    r.u16(type);
    if (!r.ok())
        return Decode::Truncated;
    out.id = id;
    out.type = type <= 4 ? static_cast<int>(type) : -1;
    return Decode::Ok;
}

namespace {

Decode decodeTypes(ByteSpan payload, bool withAbbreviation, std::vector<TypeEntry>& out) {
    out.clear();
    Reader r(payload);
    std::uint16_t n = 0;
    if (!r.u16(n) || !countFits(r, n, withAbbreviation ? 8 : 5))
        return Decode::Truncated;
    std::vector<TypeEntry> entries(n);
    for (auto& e : entries) {
        r.u16(e.id);
        r.text(kListText, e.description);
        if (withAbbreviation)
            r.text(kAbbreviation, e.abbreviation);
    }
    if (!r.ok())
        return Decode::Truncated;
    out = std::move(entries);
    return Decode::Ok;
}

} // namespace

Decode decodeDatasetTypes(ByteSpan payload, std::vector<TypeEntry>& out) {
    return decodeTypes(payload, false, out);
}

Decode decodeSystemTypes(ByteSpan payload, std::vector<TypeEntry>& out) {
    return decodeTypes(payload, true, out);
}

Decode decodeUnitList(ByteSpan payload, std::uint16_t datasetId, std::vector<UnitEntry>& out) {
    out.clear();
    Reader r(payload);
    std::uint16_t id = 0, n = 0;
    std::uint8_t group = 0;
    if (!r.u16(id))
        return Decode::Truncated;
    if (id != datasetId)
        return Decode::WrongResponse;
    r.u8(group);
    if (!r.u16(n) || !countFits(r, n, 5))
        return Decode::Truncated;
    std::vector<UnitEntry> entries(n);
    for (auto& e : entries) {
        e.datasetId = id;
        e.group = group;
        r.u16(e.id);
        r.text(kListText, e.text);
    }
    if (!r.ok())
        return Decode::Truncated;
    out = std::move(entries);
    return Decode::Ok;
}

Decode decodeParameterIds(ByteSpan payload, std::uint16_t datasetId,
                          std::vector<std::int16_t>& out) {
    out.clear();
    Reader r(payload);
    std::uint16_t id = 0, n = 0;
    if (!r.u16(id))
        return Decode::Truncated;
    if (id != datasetId)
        return Decode::WrongResponse;
    r.skip(1);
    if (!r.u16(n) || !countFits(r, n, 2))
        return Decode::Truncated;
    std::vector<std::int16_t> ids(n);
    for (auto& p : ids) {
        std::uint16_t v = 0;
        r.u16(v);
        p = static_cast<std::int16_t>(v);
    }
    if (!r.ok())
        return Decode::Truncated;
    out = std::move(ids);
    return Decode::Ok;
}

namespace {

void readTroubleCode(Reader& r, long testerProtocolId, TroubleCode& t) {
    r.text(kFieldText, t.code);
    r.text(kFieldText, t.description);
    if (testerProtocolId >= 6) {
        r.u8(t.failureType);
        r.text(kFieldText, t.symptom);
        r.u8(t.status);
    }
    r.u8(t.freezeFrameFlag);
}

} // namespace

Decode decodeDatasetHeader(ByteSpan payload, long testerProtocolId, DatasetHeader& out) {
    out = DatasetHeader{};
    DatasetHeader h;
    Reader r(payload);
    r.u16(h.datasetId);
    r.u16(h.systemType);
    r.u16(h.datasetType);
    r.u32(h.sampleCount);
    r.u32(h.triggerIndex);
    r.u32(h.sampleInterval);
    r.u8(h.month);
    r.u8(h.day);
    r.u16(h.year);
    r.u8(h.hour);
    r.u8(h.minute);
    r.u8(h.second);
    r.text(kFieldText, h.ecuId);
    if (!r.ok())
        return Decode::Truncated;
    h.hasEcuId = !h.ecuId.empty();
    // A trouble code takes at least 7 bytes (two texts and a flag).
    const std::size_t minCode = testerProtocolId >= 6 ? 12 : 7;
    TroubleCode first;
    readTroubleCode(r, testerProtocolId, first);
    std::uint16_t m = 0;
    if (!r.u16(m) || !countFits(r, m, minCode))
        return Decode::Truncated;
    h.troubleCodes.resize(static_cast<std::size_t>(m) + 1);
    h.troubleCodes[0] = std::move(first);
    for (std::size_t i = 1; i <= m; ++i)
        readTroubleCode(r, testerProtocolId, h.troubleCodes[i]);
    r.text(kFieldText, h.collectionMode);
    r.text(kFieldText, h.systemName);
    if (!r.ok())
        return Decode::Truncated;
    out = std::move(h);
    return Decode::Ok;
}

Decode decodeVehicleInfo(ByteSpan payload, VehicleInfo& out) {
    VehicleInfo v;
    Reader r(payload);
    r.skip(2);
    for (std::string* field : {&v.testerMode, &v.vin, &v.modelName, &v.modelYear, &v.odometer,
                               &v.engineType, &v.transType, &v.vehicleOptions, &v.vehicleMake})
        r.text(kFieldText, *field);
    if (!r.ok())
        return Decode::Truncated;
    out = std::move(v);
    return Decode::Ok;
}

double scaleRaw(double raw, int digits) noexcept {
    return digits > 0 ? raw / std::pow(10.0, digits) : raw;
}

namespace {

// A field of 2 or 4 bytes read as signed or unsigned of its own width.
bool readRaw(Reader& r, int width, bool isUnsigned, double& out) noexcept {
    if (width == 2) {
        std::uint16_t v = 0;
        if (!r.u16(v))
            return false;
        out = isUnsigned ? double(v) : double(static_cast<std::int16_t>(v));
    } else {
        std::uint32_t v = 0;
        if (!r.u32(v))
            return false;
        out = isUnsigned ? double(v) : double(static_cast<std::int32_t>(v));
    }
    return true;
}

} // namespace

Decode decodeParameterDefinition(ByteSpan payload, std::uint16_t datasetId,
                                 std::uint16_t parameterId, long testerProtocolId,
                                 ParameterDefinition& out) {
    ParameterDefinition d;
    Reader r(payload);
    std::uint16_t ds = 0, pid = 0;
    r.u16(ds);
    r.u16(pid);
    r.u8(d.kind);
    r.u8(d.format);
    r.skip(2);
    r.text(kFieldText, d.label);
    if (!r.ok())
        return Decode::Truncated;
    if (ds != datasetId || pid != parameterId)
        return Decode::WrongResponse;
    const bool wide = testerProtocolId >= 6;
    if (d.kind > (wide ? 3 : 2))
        return Decode::WrongResponse;
    d.hasLabel = !d.label.empty();
    static constexpr long kTypes[] = {11, 4, 8, 5};
    d.parameterType = kTypes[d.kind];
    const int width = wide ? 4 : 2;
    if (d.kind == 0) {
        double t = 0, f = 0;
        readRaw(r, width, true, t);
        readRaw(r, width, true, f);
        if (!r.ok())
            return Decode::Truncated;
        d.trueUnit = static_cast<std::uint16_t>(static_cast<std::uint32_t>(t));
        d.falseUnit = static_cast<std::uint16_t>(static_cast<std::uint32_t>(f));
    } else if (d.kind == 1 || d.kind == 3) {
        // The format byte follows the two limits: it decides how they read.
        std::uint8_t format = 0;
        {
            Reader ahead = r;
            if (!ahead.skip(static_cast<std::size_t>(2 * width)) || !ahead.u8(format))
                return Decode::Truncated;
        }
        const bool valid = format != kNoValidValue;
        // u16 limits read unsigned, u32 ones signed unless bit 7 says otherwise.
        const bool isUnsigned = width == 2 ? true : (valid && formatUnsigned(format));
        double lo = 0, hi = 0;
        readRaw(r, width, isUnsigned, lo);
        readRaw(r, width, isUnsigned, hi);
        r.skip(1);
        if (!r.ok())
            return Decode::Truncated;
        if (valid) {
            lo = scaleRaw(lo, formatDigits(format));
            hi = scaleRaw(hi, formatDigits(format));
        }
        d.minDisplay = lo;
        d.maxDisplay = hi;
        d.validity = valid ? 1 : 0;
    }
    out = std::move(d);
    return Decode::Ok;
}

Decode decodeSample(ByteSpan payload, std::uint16_t datasetId, std::uint32_t sampleIndex,
                    SampleUse use, const std::vector<long>& types, Sample& out) {
    Sample s;
    Reader r(payload);
    r.u16(s.datasetId);
    r.u32(s.index);
    r.u32(s.time);
    if (!r.ok())
        return Decode::Truncated;
    const std::uint16_t wantId = use == SampleUse::Live ? 0 : datasetId;
    if (s.datasetId != wantId || (use == SampleUse::Build && s.index != sampleIndex))
        return Decode::WrongResponse;
    s.values.resize(types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        SampleValue& v = s.values[i];
        v.type = types[i];
        switch (v.type) {
        case 11: {
            std::uint8_t b = 0;
            r.u8(b);
            v.flag = b != 0;
            break;
        }
        case 8:
            r.text(kFieldText, v.text);
            break;
        case 4:
        case 5: {
            const int width = v.type == 4 ? 2 : 4;
            // The format byte comes after the raw value and the unit.
            Reader raw = r;
            r.skip(static_cast<std::size_t>(width));
            r.text(kFieldText, v.unit);
            std::uint8_t format = 0;
            r.u8(format);
            if (!r.ok())
                return Decode::Truncated;
            double value = 0;
            if (format == kNoValidValue) {
                readRaw(raw, width, use == SampleUse::Build, value);
                v.validity = 0;
                v.setsDigits = use == SampleUse::Build;
                v.digits = 0;
            } else {
                readRaw(raw, width, formatUnsigned(format), value);
                value = scaleRaw(value, formatDigits(format));
                v.validity = 1;
                v.setsDigits = true;
                v.digits = static_cast<short>(formatDigits(format));
            }
            v.number = v.type == 4 ? double(static_cast<float>(value)) : value;
            break;
        }
        default:
            // A type no value encoding belongs to: the bytes cannot be followed.
            return Decode::WrongResponse;
        }
        if (!r.ok())
            return Decode::Truncated;
    }
    out = std::move(s);
    return Decode::Ok;
}

} // namespace fennick::msg
