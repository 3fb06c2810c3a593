#include "obdcore/ObdRecord.h"

#include <new>

namespace obdcontrol {

namespace {

void IoHeaderString(CByteStream& s, bool loading, std::optional<CWString>& text) {
    if (!loading) {
        if (!text) {
            std::uint32_t zero = 0;
            IoU32(s, false, zero);
        } else {
            IoString(s, false, *text);
        }
        return;
    }
    if (s.Failed()) {
        return;
    }
    // Peek at the length: 0 is a null string.
    std::uint8_t len[4];
    const StreamResult hr = s.Read(len, 4, nullptr);
    if (hr != kStreamOk) {
        s.SetError(kStreamFail);
        return;
    }
    const std::uint32_t n =
        len[0] | (len[1] << 8) | (len[2] << 16) | (static_cast<std::uint32_t>(len[3]) << 24);
    if (n == 0) {
        text.reset();
        return;
    }
    CWString value;
    const StreamResult r = ReadStreamStringBody(s, n, value);
    if (r != kStreamOk) {
        s.SetError(r);
        return;
    }
    text = std::move(value);
}

void IoConfigAndDataSet(CByteStream& s, bool loading, std::uint32_t version,
                        CSnaplistConfigBase* config, CNamedDataSet& dataSet) {
    if (config) {
        config->Serialize(s, loading, version);
    }
    dataSet.Serialize(s, loading, version);
}

} // namespace

CObdRecord::CObdRecord() {
    healthDataSet.SetOwner(nullptr, &ecuList);
    snaplistDataSet.SetOwner(nullptr, &ecuList);
}

void CObdRecord::Write(CByteStream& s) {
    std::uint32_t v = kRecordVersion;
    std::uint16_t language = kRecordLanguage;
    IoU32(s, false, v);
    IoU16(s, false, language);
    IoHeaderString(s, false, header.progId);
    IoHeaderString(s, false, header.description);
    IoF64(s, false, header.timeStamp);
    IoHeaderString(s, false, header.recordType);
    IoHeaderString(s, false, header.equipmentMaker);
    IoHeaderString(s, false, header.equipmentId);
    IoHeaderString(s, false, header.auxiliaryText);
    for (std::uint32_t* f : {&unitSystem, &protocol, &ecuIdType, &fastInit, &baudRate}) {
        IoU32(s, false, *f);
    }
    IoString(s, false, vinText);
    ecuList.Serialize(s, false, v);
    viewSettings.Serialize(s, false, v);
    IoU32(s, false, viewKind);
    if (viewKind == kViewVehicleHealth) {
        IoConfigAndDataSet(s, false, v, healthConfig.get(), healthDataSet);
    } else if (viewKind == kViewSnaplist) {
        IoConfigAndDataSet(s, false, v, snaplistConfig.get(), snaplistDataSet);
    } else if (viewKind == kViewVehicleInformation) {
        vehicleInfoLayout.Serialize(s, false, v);
    }
}

ObdRecordReadResult ReadObdRecord(CByteStream& s, const CObdRecord::ConfigFactory& factory) {
    ObdRecordReadResult result;
    auto fail = [&](unsigned int id) {
        result.hr = kStreamFail;
        result.errorTextId = id;
        result.record.reset();
        return std::move(result);
    };
    std::uint32_t version = 0;
    std::uint16_t language = 0;
    IoU32(s, true, version);
    IoU16(s, true, language);
    if (s.Failed() || version <= kVersionBeforeOldestAccepted || version > kRecordVersion ||
        language != kRecordLanguage) {
        return fail(kTextIncompatibleRecord);
    }
    try {
        auto r = std::make_unique<CObdRecord>();
        r->version = version;
        IoHeaderString(s, true, r->header.progId);
        IoHeaderString(s, true, r->header.description);
        IoF64(s, true, r->header.timeStamp);
        IoHeaderString(s, true, r->header.recordType);
        IoHeaderString(s, true, r->header.equipmentMaker);
        IoHeaderString(s, true, r->header.equipmentId);
        IoHeaderString(s, true, r->header.auxiliaryText);
        for (std::uint32_t* f :
             {&r->unitSystem, &r->protocol, &r->ecuIdType, &r->fastInit, &r->baudRate}) {
            IoU32(s, true, *f);
        }
        IoString(s, true, r->vinText);
        r->ecuList.Serialize(s, true, version);
        r->savedEcuList = r->ecuList;
        r->viewSettings.Serialize(s, true, version);
        IoU32(s, true, r->viewKind);
        if (s.Failed()) {
            return fail(kTextGeneralFailure);
        }
        if (r->viewKind == kViewVehicleHealth || r->viewKind == kViewSnaplist) {
            const bool health = r->viewKind == kViewVehicleHealth;
            std::unique_ptr<CSnaplistConfigBase>& config =
                health ? r->healthConfig : r->snaplistConfig;
            config = factory ? factory() : nullptr;
            if (!config) {
                return fail(kTextGeneralFailure);
            }
            CNamedDataSet& named = health ? r->healthDataSet : r->snaplistDataSet;
            IoConfigAndDataSet(s, true, version, config.get(), named);
            named.dataSet.ResolveViewItemEcus(r->ecuList);
        } else if (r->viewKind == kViewVehicleInformation) {
            r->vehicleInfoLayout.Serialize(s, true, version);
        }
        if (s.Failed()) {
            return fail(kTextGeneralFailure);
        }
        result.record = std::move(r);
        return result;
    } catch (const std::bad_alloc&) {
        return fail(kTextGeneralFailure);
    } catch (const std::length_error&) {
        return fail(kTextGeneralFailure);
    }
}

} // namespace obdcontrol
