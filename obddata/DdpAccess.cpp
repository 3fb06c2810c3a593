// The DDP table and decoder as the COM methods use them.
#include "DdpAccess.h"

#include "ddptable/DdpDecoder.h"
#include "ddptable/DdpTable.h"

namespace vehilink {

// A number outside 0..351 gives 0 without a lookup and without any error, so a caller that must
// report a bad number checks IsDdpNumber itself.
BYTE DdpPid(LONG ddp) noexcept {
    return IsDdpNumber(ddp) ? static_cast<BYTE>(DdpRecord(ddp).pid & 0xFF) : 0;
}

double DdpTableScale(LONG ddp) noexcept {
    return IsDdpNumber(ddp) ? DdpRecord(ddp).scale : 0;
}

// The block must hold 64 readable bytes, as that length is passed on unchecked. The output is
// initialised and not cleared, so it must not own a string or object on entry.
void DecodeDdp(LONG ddp, const BYTE* block, double scale, VARIANT& out) noexcept {
    VariantInit(&out);
    const DdpValue v = DecodeDdpValue(ddp, block, 64, scale);
    switch (v.type) {
    case kDdpTypeFloat:
        out.vt = VT_R4;
        out.fltVal = v.real;
        break;
    case kDdpTypeBoolean:
        // 1 for true, as the OBD control compares it, not VARIANT_TRUE.
        out.vt = VT_BOOL;
        out.boolVal = static_cast<VARIANT_BOOL>(v.integer);
        break;
    // Integers and unrecognised types share this branch; the latter come out as a VT_I4 of 0, so
    // the caller still gets a valid VARIANT.
    default:
        out.vt = VT_I4;
        out.lVal = v.type == kDdpTypeInteger ? v.integer : 0;
        break;
    }
}

// On false the facts are left as the caller passed them. The text fields are copied as pointers,
// so the caller must not free them.
bool GetDdpFacts(LONG ddp, DdpFacts& facts) noexcept {
    if (!IsDdpNumber(ddp))
        return false;
    const DdpDefinition& d = DdpRecord(ddp);
    facts.dataType = d.dataType;
    facts.pid = static_cast<BYTE>(d.pid & 0xFF);
    facts.minimum = d.minimum;
    facts.maximum = d.maximum;
    facts.tolerance = d.tolerance;
    facts.minimumDisplay = d.minimumDisplay;
    facts.maximumDisplay = d.maximumDisplay;
    facts.precisionDigits = d.precisionDigits;
    facts.displayUnit = d.displayUnit;
    facts.format = d.format;
    facts.shortDescription = d.shortDescription;
    facts.longDescription = d.longDescription;
    facts.acronym = d.acronym;
    facts.onText = d.onText;
    facts.offText = d.offText;
    facts.valueErrorText = d.valueErrorText;
    return true;
}

} // namespace vehilink
