/*
 * Sorts an ECU id into a type and a display text. The id type picks one of three rules: address
 * bands for one-byte ids, a fixed list for 11-bit CAN, and bands over the low byte for 29-bit CAN.
 * Each result carries either a literal text or a string-table id.
 */
#include "EcuClassification.h"

#include "VehilinkIds.h"

namespace vehilink {

namespace {

EcuClass fromString(std::int32_t type, unsigned int id) {
    EcuClass c;
    c.classified = true;
    c.type = type;
    c.textId = id;
    return c;
}

EcuClass fixed(std::int32_t type, const wchar_t* text) {
    EcuClass c;
    c.classified = true;
    c.type = type;
    c.fixedText = text;
    return c;
}

// Still marked as classified: the id type was understood but the address fits no band. An
// unsupported id type leaves that flag false instead.
EcuClass unknown() {
    return fromString(kEcuUnknown, IDS_ECU_UNKNOWN);
}

// Address bands shared by one-byte addresses and 29-bit source addresses.
EcuClass byPowertrainBand(std::uint32_t address) {
    // The bounds are tested in ascending order and each relies on the one before: 0x12 fails the
    // first test and passes the second, so it is an engine.
    if (address <= 0x0F)
        return fromString(kEcuPowertrain, IDS_ECU_POWERTRAIN);
    if (address <= 0x17)
        return fromString(kEcuEngine, IDS_ECU_ENGINE);
    if (address <= 0x1F)
        return fromString(kEcuTransmission, IDS_ECU_TRANSMISSION);
    return unknown();
}

// 0x40 and 0x41 are special only for one-byte ids. They can't move into the shared bands without
// changing the 29-bit rule, where 0x40 is a body address.
EcuClass oneByte(std::uint32_t id) {
    if (id == 0x40)
        return fromString(kEcuEngine, IDS_ECU_ENGINE);
    if (id == 0x41)
        return fromString(kEcuTransmission, IDS_ECU_TRANSMISSION);
    return byPowertrainBand(id);
}

EcuClass can11(std::uint32_t id) {
    switch (id) {
    case 0x7E8:
        return fixed(kEcuEngine, L"ECM1");
    case 0x7E9:
        return fixed(kEcuPowertrain, L"TCM/ECM2");
    case 0x7EA:
        return fixed(kEcuPowertrain, L"HCM/ECM3/TCM");
    case 0x7EB:
        return fixed(kEcuBattery, L"BAT");
    case 0x7EC:
        return fixed(kEcuPowertrain, L"TCM2/ECM2");
    case 0x7ED:
        return fixed(kEcuPowertrain, L"HCM/ETC");
    case 0x7EE:
        return fixed(kEcuEngine, L"ECM2");
    default:
        return unknown();
    }
}

// Only the source address counts: 0x18DAF110 gives 0x10, which falls in the engine band.
EcuClass can29(std::uint32_t id) {
    const std::uint32_t source = id & 0xFF;
    if (source <= 0x1F)
        return byPowertrainBand(source);
    if (source <= 0x3F)
        return fromString(kEcuChassis, IDS_ECU_CHASSIS);
    if (source <= 0xC7)
        return fromString(kEcuBody, IDS_ECU_BODY);
    // Reached only for 0xC8 to 0xCB, as the body test above has taken everything up to 0xC7.
    if (source <= 0xCB)
        return fixed(kEcuBattery, L"BAT");
    return unknown();
}

} // namespace

EcuClass ClassifyEcu(std::uint32_t ecuId, std::int32_t idType) noexcept {
    switch (idType) {
    case kEcuIdOneByte:
        return oneByte(ecuId);
    case kEcuIdCan11:
        return can11(ecuId);
    case kEcuIdCan29:
        return can29(ecuId);
    default:
        return EcuClass{};
    }
}

} // namespace vehilink
