// The data record's stream face: its header fields to and from the record,
// the fault of a pass as the control's HRESULT.
#include "kvlink/DataRecord.h"
#include "kvlink/RecordSerializer.h"

#include "kvbytes/ComByteStream.h"

namespace kvlink {

namespace {

// Format, Io and Memory become the control's own error codes, while a Sink fault passes on the
// error the underlying stream gave, so a caller sees the storage's own reason.
HRESULT FaultResult(const CRecordStream& s) {
    switch (s.Fault()) {
    case StreamFault::None:
        return S_OK;
    case StreamFault::Format:
        return KvwError(E_KVW_STREAM_FORMAT_ERROR);
    case StreamFault::Io:
        return KvwError(E_KVW_STREAM_IO_ERROR);
    case StreamFault::Memory:
        return KvwError(E_KVW_INSUFFICIENT_MEMORY);
    case StreamFault::TooLong:
        return E_INVALIDARG;
    case StreamFault::Sink:
        return static_cast<HRESULT>(s.SinkError());
    }
    // Reached only for a fault value that no case names.
    return E_FAIL;
}

} // namespace

HRESULT CDataRecord::Save(IStream* stream) const {
    if (!stream)
        return E_POINTER;
    kvbytes::CComByteStream bytes(stream);
    CRecordStream s(bytes, false);
    // Without content the type is written as kDataNone, whatever m_dataType says. Live content
    // keeps kDataLive in the header, but Content writes no section for it, and Load answers such a
    // record with E_KVW_DATA_NOT_AVAILABLE.
    const RecordHeader h{m_languageId,  CreatorProgId,  Notes,
                         TimeStamp,     RecordTypeText, EquipmentMfg,
                         EquipmentId,   AuxiliaryInfo,  m_content ? m_dataType : kDataNone,
                         m_currentView, m_testerType};
    WriteRecord(s, h, m_content.get());
    s.Finish();
    return FaultResult(s);
}

HRESULT CDataRecord::Load(IStream* stream) {
    if (!stream)
        return E_POINTER;
    kvbytes::CComByteStream bytes(stream);
    CRecordStream s(bytes, true);
    RecordHeader h;
    std::unique_ptr<CDataContent> content;
    // ReadRecord fills only the locals h and content, so each early return in this switch leaves
    // the record as it was.
    switch (ReadRecord(s, h, content)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::TooNew:
        return Refuse(E_KVW_VERSION_NOT_SUPPORTED, 222);
    case ReadOutcome::NoMemory:
        return KvwError(E_KVW_INSUFFICIENT_MEMORY);
    case ReadOutcome::Failed:
        return FaultResult(s);
    }
    // The whole stream was read: it replaces the record.
    m_languageId = h.LanguageId;
    CreatorProgId = std::move(h.CreatorProgId);
    Notes = std::move(h.Notes);
    TimeStamp = h.TimeStamp;
    RecordTypeText = std::move(h.RecordTypeText);
    EquipmentMfg = std::move(h.EquipmentMfg);
    EquipmentId = std::move(h.EquipmentId);
    AuxiliaryInfo = std::move(h.AuxiliaryInfo);
    m_currentView = h.CurrentView;
    m_testerType = h.TesterType;
    // The old content goes before the checks below: a header of type kDataLive, or one with no
    // content, still replaces the fields above and leaves the record empty.
    m_pending.clear();
    m_content.reset();
    m_dataType = kDataNone;
    if (h.DataType == kDataLive)
        return static_cast<HRESULT>(
            E_KVW_DATA_NOT_AVAILABLE); // success to callers that test for failure
    if (!content)
        return E_FAIL;
    // NewContent builds a CSnapshotContent for this type, which the cast relies on. The two values
    // are copied out before content is moved into m_content.
    if (h.DataType == kDataSnapshot) {
        const auto& snap = static_cast<const CSnapshotContent&>(*content);
        m_sampleTimesValid = snap.SampleTimesValid;
        m_triggerSampleIndex = snap.TriggerIndex;
    }
    m_content = std::move(content);
    m_dataType = h.DataType;
    return S_OK;
}

HRESULT CDataRecord::Serialize(IStream* stream, bool load) {
    return load ? Load(stream) : Save(stream);
}

} // namespace kvlink
