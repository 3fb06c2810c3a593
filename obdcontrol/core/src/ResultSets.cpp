#include "obdcore/ResultSets.h"

#include <algorithm>

namespace obdcontrol {

CCurrentDataSet::CCurrentDataSet(std::uint32_t capacity) : m_capacity(capacity) {
    m_ids.reserve(capacity);
    m_values.reserve(capacity);
}

void CCurrentDataSet::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    if (!loading) {
        IoI32List(s, false, m_ids);
        std::uint32_t n = static_cast<std::uint32_t>(m_values.size());
        IoCount(s, false, n, 4);
        for (std::uint32_t& v : m_values) {
            IoU32(s, false, v);
        }
        return;
    }
    IoI32List(s, true, m_ids);
    m_values.clear();
    std::uint32_t n = 0;
    if (IoCount(s, true, n, 4)) {
        for (std::uint32_t i = 0; i < n && !s.Failed(); ++i) {
            std::uint32_t v = 0;
            IoU32(s, true, v);
            if (!s.Failed()) {
                m_values.push_back(v);
            }
        }
    }
    m_capacity = static_cast<std::uint32_t>(std::max(m_ids.size(), m_values.size()));
}

void CCurrentDataSet::EnsureCapacity(std::uint32_t capacity) {
    if (capacity > m_capacity) {
        m_capacity = capacity;
    }
}

void CCurrentDataSet::Reset() {
    m_ids.clear();
    m_values.clear();
}

void CCurrentDataSet::Add(std::int32_t id, std::uint32_t rawValue) {
    if (m_ids.size() < m_capacity) {
        m_ids.push_back(id);
    }
    if (m_values.size() < m_capacity) {
        m_values.push_back(rawValue);
    }
}

bool CCurrentDataSet::Lookup(std::int32_t id, std::uint32_t& rawValue) const {
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end()) {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(it - m_ids.begin());
    if (index >= m_values.size()) {
        return false;
    }
    rawValue = m_values[index];
    return true;
}

void CCurrentDataSet::CopyFrom(const CCurrentDataSet& other) {
    Reset();
    m_capacity = other.IdCount();
    m_ids = other.m_ids;
    m_values.assign(other.m_values.begin(),
                    other.m_values.begin() + std::min(other.m_values.size(), other.m_ids.size()));
}

void CCurrentDataSet::RetainOnly(const CCurrentDataSet& keep) {
    std::vector<std::int32_t> ids;
    std::vector<std::uint32_t> values;
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        std::uint32_t unused;
        if (keep.Lookup(m_ids[i], unused) ||
            std::find(keep.m_ids.begin(), keep.m_ids.end(), m_ids[i]) != keep.m_ids.end()) {
            ids.push_back(m_ids[i]);
            if (i < m_values.size()) {
                values.push_back(m_values[i]);
            }
        }
    }
    m_ids.swap(ids);
    m_values.swap(values);
}

bool CCurrentDataSet::ReplaceValue(std::int32_t id, std::uint32_t rawValue) {
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end()) {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(it - m_ids.begin());
    if (index < m_values.size()) {
        m_values[index] = rawValue;
    }
    return true;
}

void CFreezeFrameSet::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    CCurrentDataSet::Serialize(s, loading, version);
    IoU8(s, loading, frameNumber);
}

void CFreezeFrameSet::Reset() {
    CCurrentDataSet::Reset();
    frameNumber = 0;
}

void CFreezeFrameSet::CopyFrom(const CFreezeFrameSet& other) {
    CCurrentDataSet::CopyFrom(other);
    frameNumber = other.frameNumber;
}

void CDtcSet::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    std::uint32_t m = static_cast<std::uint32_t>(mode);
    IoU32(s, loading, m);
    if (loading && !s.Failed()) {
        if (m != 3 && m != 7) {
            s.SetError(kStreamFail);
            return;
        }
        mode = static_cast<std::int32_t>(m);
    }
    IoU16List(s, loading, codes);
}

void CDtcSet::CopyFrom(const CDtcSet& other) {
    codes = other.codes;
    mode = other.mode;
}

bool CDtcSet::Equals(const CDtcSet& other) const {
    if ((mode == 3 && other.mode == 7) || (mode == 7 && other.mode == 3)) {
        return false;
    }
    return codes == other.codes;
}

bool CTestResultSet::Evaluate(std::int32_t testType, std::uint16_t v, std::uint16_t lo,
                              std::uint16_t hi) {
    const bool sign = (lo & 0x8000) != 0;
    auto ge = [&](std::uint16_t a, std::uint16_t b) {
        return sign ? static_cast<std::int16_t>(a) >= static_cast<std::int16_t>(b) : a >= b;
    };
    if (testType == 0) {
        return v <= hi;
    }
    if (testType == 1) {
        return ge(v, lo);
    }
    if (lo == 0 && hi == 0) {
        return true;
    }
    if (lo != 0 && hi == 0) {
        return ge(v, lo);
    }
    return ge(v, lo) && ge(hi, v);
}

void CTestResultSet::AddResult(std::uint8_t key, std::uint8_t firstId, std::uint8_t secondId,
                               std::uint16_t value, std::uint16_t minimum, std::uint16_t maximum,
                               std::int32_t testType) {
    CTestResult r;
    r.firstId = firstId;
    r.secondId = secondId;
    r.testType = testType;
    r.value = value;
    r.minimum = minimum;
    r.maximum = maximum;
    r.passed = Evaluate(testType, value, minimum, maximum) ? 1 : 0;
    results[key].push_back(r);
}

void CTestResultSet::CopyFrom(const CTestResultSet& other) {
    results.clear();
    for (const auto& [key, list] : other.results) {
        if (!list.empty()) {
            results[key] = list;
        }
    }
}

void CTestResultSet::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    std::uint32_t f = static_cast<std::uint32_t>(flag);
    IoU32(s, loading, f);
    if (loading && !s.Failed()) {
        flag = static_cast<std::int32_t>(f);
    }
    constexpr std::uint32_t kResultBytes = 16;
    std::uint32_t keys = static_cast<std::uint32_t>(results.size());
    if (!loading) {
        IoCount(s, false, keys, 5);
        for (auto& [key, list] : results) {
            std::uint8_t k = key;
            IoU8(s, false, k);
            std::uint32_t n = static_cast<std::uint32_t>(list.size());
            IoCount(s, false, n, kResultBytes);
            for (CTestResult& r : list) {
                IoU8(s, false, r.firstId);
                IoU8(s, false, r.secondId);
                IoU16(s, false, r.value);
                IoU16(s, false, r.minimum);
                IoU16(s, false, r.maximum);
                IoI32(s, false, r.passed);
                IoI32(s, false, r.testType);
            }
        }
        return;
    }
    results.clear();
    if (!IoCount(s, true, keys, 5)) {
        return;
    }
    for (std::uint32_t i = 0; i < keys && !s.Failed(); ++i) {
        std::uint8_t key = 0;
        std::uint32_t n = 0;
        IoU8(s, true, key);
        if (!IoCount(s, true, n, kResultBytes)) {
            return;
        }
        std::vector<CTestResult> list;
        for (std::uint32_t j = 0; j < n && !s.Failed(); ++j) {
            CTestResult r;
            IoU8(s, true, r.firstId);
            IoU8(s, true, r.secondId);
            IoU16(s, true, r.value);
            IoU16(s, true, r.minimum);
            IoU16(s, true, r.maximum);
            IoI32(s, true, r.passed);
            IoI32(s, true, r.testType);
            if (!s.Failed()) {
                list.push_back(r);
            }
        }
        if (!s.Failed()) {
            auto& target = results[key];
            target.insert(target.end(), list.begin(), list.end());
        }
    }
}

void CInUseCountersSet::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    for (std::uint16_t& c : counters) {
        IoU16(s, loading, c);
    }
}

std::uint16_t CInUseCountersSet::GetCompletionCount(int m) const {
    if (m == 0 || m == 1) {
        return counters[m];
    }
    return (m >= 2 && m <= 10) ? counters[2 * m - 2] : 0;
}

std::uint16_t CInUseCountersSet::GetConditionCount(int m) const {
    if (m == 0 || m == 1) {
        return counters[m];
    }
    return (m >= 2 && m <= 10) ? counters[2 * m - 1] : 0;
}

std::unique_ptr<CEcuResultSet> CreateResultSet(std::int32_t kind) {
    switch (kind) {
    case kKindCurrentData:
        return std::make_unique<CCurrentDataSet>();
    case kKindStoredDtcs:
        return std::make_unique<CDtcSet>(3);
    case kKindPendingDtcs:
        return std::make_unique<CDtcSet>(7);
    case kKindFreezeFrame:
        return std::make_unique<CFreezeFrameSet>();
    case kKindMonitorTests:
        return std::make_unique<CTestResultSet>(0);
    case kKindO2Tests:
        return std::make_unique<CTestResultSet>(1);
    case kKindInUseCounters:
        return std::make_unique<CInUseCountersSet>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CEcuResultSet> CloneResultSet(const CEcuResultSet& set) {
    switch (set.GetKind()) {
    case kKindCurrentData: {
        auto copy = std::make_unique<CCurrentDataSet>();
        copy->CopyFrom(static_cast<const CCurrentDataSet&>(set));
        return copy;
    }
    case kKindFreezeFrame: {
        auto copy = std::make_unique<CFreezeFrameSet>();
        copy->CopyFrom(static_cast<const CFreezeFrameSet&>(set));
        return copy;
    }
    case kKindStoredDtcs:
    case kKindPendingDtcs: {
        auto copy = std::make_unique<CDtcSet>();
        copy->CopyFrom(static_cast<const CDtcSet&>(set));
        return copy;
    }
    case kKindMonitorTests:
    case kKindO2Tests: {
        const auto& source = static_cast<const CTestResultSet&>(set);
        auto copy = std::make_unique<CTestResultSet>(source.flag);
        copy->CopyFrom(source);
        return copy;
    }
    case kKindInUseCounters: {
        auto copy = std::make_unique<CInUseCountersSet>();
        copy->CopyFrom(static_cast<const CInUseCountersSet&>(set));
        return copy;
    }
    default:
        return nullptr;
    }
}

} // namespace obdcontrol
