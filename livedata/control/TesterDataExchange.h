// CTesterDataExchange: what a tester link on its thread hands to the control
// on its window thread. The link fills an item completely, enqueues it and
// posts one message per item; the control takes the header lock before the
// parameter-info lock, never the other way round.
#pragma once

#include "TesterMessages.h"

#include "kvcom/CriticalSection.h"
#include "kvlink/DataContent.h"
#include "kvlink/Elements.h"

#include <memory>
#include <vector>

namespace kvlink {

// The record-header block the links fill: a content's header, which the
// record copies into the content it makes.
using TesterHeader = CDataContent;

// One queued item: samples (kinds 0-3) or trouble codes (kind 4).
struct TesterItem {
    OwnedList<CSample> Samples;
    OwnedList<CDtcInfo> Dtcs;
};

class CTesterDataExchange {
public:
    CTesterDataExchange() = default;
    CTesterDataExchange(const CTesterDataExchange&) = delete;
    CTesterDataExchange& operator=(const CTesterDataExchange&) = delete;

    HRESULT Enqueue(std::unique_ptr<TesterItem> item);
    void SetKind(long kind);
    long GetKind();
    // The front item stays owned by the exchange; E_FAIL when empty.
    HRESULT PeekFront(TesterItem** item);
    HRESULT PopFront();
    void Clear();
    size_t QueuedCount();

    OwnedList<CParameterInfo>& LockParameterInfos();
    void UnlockParameterInfos();
    TesterHeader& LockHeader();
    void UnlockHeader();
    OwnedList<CDtcInfo>& LockDtcs();
    void UnlockDtcs();

    void SetActive(bool active);
    bool IsActive();
    void ResetAll();

private:
    kvcom::CriticalSection m_queueLock, m_infoLock, m_headerLock, m_dtcLock;
    std::vector<std::unique_ptr<TesterItem>> m_queue;
    long m_kind = kKindLive;
    bool m_active = false;
    OwnedList<CParameterInfo> m_infos;
    TesterHeader m_header;
    OwnedList<CDtcInfo> m_dtcs;
};

} // namespace kvlink
