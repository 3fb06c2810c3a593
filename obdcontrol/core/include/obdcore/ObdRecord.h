// The OBD record stream: the whole state of the shown data as the control
// saves it into an event file and reads it back.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "obdcore/ObdDataSet.h"

namespace obdcontrol {

constexpr std::uint16_t kRecordLanguage = 1033;
// Oldest accepted record version is the one after this.
constexpr std::uint32_t kVersionBeforeOldestAccepted = 200609014;

// String-table ids of the texts a refused load reports.
constexpr unsigned int kTextIncompatibleRecord = 327;
constexpr unsigned int kTextGeneralFailure = 102;

// View kinds of a record.
enum RecordViewKind : std::uint32_t {
    kViewVehicleHealth = 1,
    kViewSnaplist = 2,
    kViewVehicleInformation = 3,
};

struct CRecordHeader {
    // A null automation string is written as length 0, unlike an empty one.
    std::optional<CWString> progId, description;
    double timeStamp = 0;
    std::optional<CWString> recordType, equipmentMaker, equipmentId, auxiliaryText;
};

// Everything the record holds. Not movable: the data sets point at the ECU
// list and their recorders at the data sets' own members.
class CObdRecord {
public:
    using ConfigFactory = std::function<std::unique_ptr<CSnaplistConfigBase>()>;

    CObdRecord();
    CObdRecord(const CObdRecord&) = delete;
    CObdRecord& operator=(const CObdRecord&) = delete;

    // Writes the current layout (version 200610002, language 1033).
    void Write(CByteStream& stream);

    CRecordHeader header;
    std::uint32_t unitSystem = 0;
    std::uint32_t protocol = 0;
    std::uint32_t ecuIdType = 0;
    std::uint32_t fastInit = 0;
    std::uint32_t baudRate = 0;
    CWString vinText;
    CEcuList ecuList;
    CEcuList savedEcuList;
    CViewSettings viewSettings;
    std::uint32_t viewKind = kViewVehicleHealth;
    std::unique_ptr<CSnaplistConfigBase> healthConfig;
    CNamedDataSet healthDataSet;
    std::unique_ptr<CSnaplistConfigBase> snaplistConfig;
    CNamedDataSet snaplistDataSet;
    CVehicleInfoColumnLayout vehicleInfoLayout;
    std::uint32_t version = 0; // of the stream it was read from

    bool IsCan() const { return protocol == 5; }
};

struct ObdRecordReadResult {
    StreamResult hr = kStreamOk;
    unsigned int errorTextId = 0; // 0 on success
    std::unique_ptr<CObdRecord> record;
};

// Reads a record into a new object; on any error nothing of the caller's
// state is touched and the result names the error text. The factory makes
// the configuration objects the stream holds.
ObdRecordReadResult ReadObdRecord(CByteStream& stream, const CObdRecord::ConfigFactory& factory);

} // namespace obdcontrol
