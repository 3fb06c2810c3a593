/*
 * Builds a parameter description from the built-in ddp table, returning null for an invalid number
 * or a data type that Create does not know.
 */
#include "obdcore/DdpInfoFactory.h"

#include "ddptable/DdpTable.h"

namespace obdcontrol {

std::unique_ptr<CDdpInfo> CreateDdpInfoFromTable(std::int32_t ddp, bool twoBankO2Layout) {
    // Must come first, so that DdpRecord is asked only for a valid number.
    if (!vehilink::IsValidDdp(ddp)) {
        return nullptr;
    }
    const vehilink::DdpDefinition& d = vehilink::DdpRecord(ddp);
    std::unique_ptr<CDdpInfo> info = CDdpInfo::Create(d.dataType);
    if (!info) {
        return nullptr;
    }
    info->ddpNumber = ddp;
    info->longName = d.longDescription;
    info->shortName = d.shortDescription;
    info->acronym = d.acronym;
    info->dataType = d.dataType;
    info->pid = static_cast<std::uint8_t>(d.pid & 0xFF);
    info->valueErrorText = d.valueErrorText;
    info->twoBankO2Layout = twoBankO2Layout ? 1 : 0;
    if (d.dataType == kDdpBoolean) {
        // The cast holds because Create returns a CBooleanDdpInfo for this very type.
        auto& b = static_cast<CBooleanDdpInfo&>(*info);
        b.onText = d.onText;
        b.offText = d.offText;
        return info;
    }
    info->minimum = d.minimum;
    info->maximum = d.maximum;
    // Only the defaults are filled in here; ResetDisplayRange copies them to the working limits
    // and currentUnit.
    info->defaultDisplayLow = d.minimumDisplay;
    info->defaultDisplayHigh = d.maximumDisplay;
    info->tolerance = d.tolerance;
    info->defaultUnit = d.displayUnit;
    if (d.dataType == kDdpFloat) {
        info->precisionDigits = static_cast<std::int16_t>(d.precisionDigits & 0xFFFF);
    } else {
        info->format = d.format;
    }
    return info;
}

} // namespace obdcontrol
