/*
 * Turns a block of trouble-code bytes into records, steered by a single format byte. DtcFormat
 * splits that byte into field widths and flags; dtcRecords checks the block against the length
 * they give, then walks it field by field with one running offset. The records hold raw keys,
 * letters and status bytes, which dtcGroupLetter, dtcGroup and dtcStatuses interpret afterwards.
 * Nothing here keeps state between calls.
 */
#include "pax1/DtcTable.h"

namespace pax1 {

// Format 0x16 is 0001 0110: two code bytes, one system byte, hexadecimal digits. Status and
// symptom follow from the whole byte's value, not from a bit of their own.
DtcFormat::DtcFormat(std::uint8_t format)
    : byte(format), codeBytes(format & 0x03u), systemBytes((format >> 2) & 0x03u),
      hex(format & 0x10), typed(format & 0x20), descriptor(format & 0x80),
      withStatus(format == 0xBF || format == 0xFF), withSymptom(format == 0xFF) {}

// The 2 for 0xBF is the group byte and the status; the 4 for 0xFF adds the two symptom bytes.
// dtcRecords must consume exactly this many bytes per record, or its offsets drift from the second
// record on.
std::size_t DtcFormat::recordSize() const {
    return codeBytes + systemBytes + (descriptor ? 3 : 0) + (byte == 0xBF ? 2 : 0) +
           (withSymptom ? 4 : 0);
}

Fault dtcCount(std::uint8_t count) {
    if (count & 0x80)
        return Fault::Dtc;
    if (count == 0)
        return Fault::NoCodes;
    return Fault::None;
}

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The code text of `n` bytes at `at`, only from bytes at offsets up to `last`.
std::string codeText(const DtcFormat& f, Reply r, std::size_t at, std::size_t last) {
    std::string code;
    unsigned long number = 0;
    for (unsigned i = 0; i < f.codeBytes && at + i <= last; ++i) {
        std::uint8_t b = r[at + i];
        const bool first = i == 0;
        if (f.hex) {
            // In a typed format the first byte's high nibble is the type, which dtcRecords stores
            // apart. A low nibble of F is left out too: 3F 42 gives "42", while 31 42 gives "142".
            if (!(f.typed && first))
                code.push_back(kDigits[b >> 4]);
            if (!(f.typed && first && (b & 0x0F) == 0x0F))
                code.push_back(kDigits[b & 0x0F]);
        } else {
            if (f.typed && first)
                b &= 0x0F;
            // Most significant byte first: 01 2C is 1 * 256 + 44 = 300. The format's two-bit width
            // allows three bytes at most, so the number cannot overflow.
            number = number * 256 + b;
        }
    }
    return f.hex ? code : std::to_string(number);
}

TextKey keyAt(Reply r, std::size_t at) {
    return {r[at], r[at + 1], r[at + 2]};
}

} // namespace

Fault dtcRecords(const DtcFormat& f, std::uint8_t count, Reply block,
                 std::vector<DtcRecord>& records) {
    records.clear();
    const std::size_t total = f.tableLength(count);
    if (block.size() != total)
        return Fault::ResponseError;
    if (block[0] != count)
        return Fault::Dtc;
    // Offsets in the block; the count byte is at 0, so the last usable one is
    // the block's last byte.
    const std::size_t last = total - 1;
    std::size_t o = 1;
    for (unsigned n = 0; n < count; ++n) {
        DtcRecord rec;
        if (f.codeBytes) {
            rec.hasCode = true;
            if (f.typed && o <= last)
                rec.typeNibble = block[o] >> 4;
            rec.code = codeText(f, block, o, last);
            o += f.codeBytes;
        }
        if (f.withStatus) {
            if (o > last)
                return Fault::ResponseError;
            rec.hasGroupByte = true;
            rec.groupByte = block[o++];
        }
        if (f.systemBytes == 3) {
            if (o + 2 > last)
                return Fault::ResponseError;
            rec.systemKeyed = true;
            rec.systemKey = keyAt(block, o);
            o += 3;
        } else if (f.systemBytes) {
            for (unsigned i = 0; i < f.systemBytes && o + i <= last; ++i)
                rec.systemChars.push_back(static_cast<char>(block[o + i]));
            o += f.systemBytes;
        }
        if (f.descriptor) {
            if (o + 2 > last)
                return Fault::ResponseError;
            rec.hasDescriptor = true;
            rec.descriptorKey = keyAt(block, o);
            o += 3;
        }
        if (f.withStatus) {
            // This one test covers the status and both symptom bytes, so the symptom step below
            // reads without a test of its own.
            if (o > last || (f.withSymptom && o + 2 > last))
                return Fault::ResponseError;
            rec.hasStatus = true;
            rec.status = block[o++];
        }
        if (f.withSymptom) {
            rec.hasSymptom = true;
            rec.symptomA = block[o];
            rec.symptomB = block[o + 1];
            o += 2;
        }
        records.push_back(std::move(rec));
    }
    return Fault::None;
}

DtcGroup dtcGroup(char letter) {
    switch (letter) {
    case 'P':
        return DtcGroup::Powertrain;
    case 'C':
        return DtcGroup::Chassis;
    case 'B':
        return DtcGroup::Body;
    case 'U':
        return DtcGroup::Network;
    default:
        return DtcGroup::None;
    }
}

char dtcGroupLetter(const DtcRecord& record, const std::string& systemCode) {
    if (record.hasGroupByte)
        return static_cast<char>(record.groupByte);
    return systemCode.size() == 1 ? systemCode[0] : 0;
}

std::vector<DtcStatus> dtcStatuses(std::uint8_t status) {
    struct Bit {
        std::uint8_t mask;
        DtcStatus entry;
    };
    // The result follows the order of this table, not of the bits: 0x82 gives MilRequest before
    // LastTestFailed, 0x18 gives TestFailedScc before History.
    static const Bit kBits[] = {{0x80, DtcStatus::MilRequest},
                                {0x40, DtcStatus::FailedThisIgnition},
                                {0x02, DtcStatus::LastTestFailed},
                                {0x08, DtcStatus::TestFailedScc},
                                {0x10, DtcStatus::History}};
    std::vector<DtcStatus> out;
    for (const Bit& b : kBits)
        if (status & b.mask)
            out.push_back(b.entry);
    return out;
}

} // namespace pax1
