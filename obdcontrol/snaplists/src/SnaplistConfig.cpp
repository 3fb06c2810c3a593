/*
 * Fills, stores and compares one snaplist: the parameters, monitors and trouble-code kinds it
 * selects. The id chooses a built-in selection in LoadStandard, while Serialize moves a selection
 * to or from a byte stream in one of two layouts. Either way requestDdps is derived last by
 * BuildRequestList, is not written by Serialize, and goes stale if the other lists change without
 * a new call. Lists read from a stream are checked for length, and parameter and monitor ids for
 * range, before the request list is built from them.
 */
#include "obdsnaplists/SnaplistConfig.h"

#include "IdLists.h"
#include "obdcore/ReadinessTables.h"

namespace obdcontrol {

namespace {

// One more than 351, the highest id AllParameters names, so a list holding each id from 0 to 351
// once still fits.
constexpr std::uint32_t kMaxListCount = 352;

// Every parameter outside the Drive Info list and the monitor status
// parameters, then those in monitor order.
std::vector<std::int32_t> AllParameters(const std::vector<std::int32_t>& driveInfo) {
    std::vector<std::int32_t> ids;
    // The ranges pass over 0 to 23 and 114 to 135. Of these, 2 to 23 and 114 to 135 come back
    // below in monitor order, but 0 and 1 do not: 0 reaches a request through the trouble-code
    // flags in BuildRequestList.
    for (std::int32_t id : Ids({{24, 113}, {136, 351}})) {
        if (!Has(driveInfo, id))
            ids.push_back(id);
    }
    const std::vector<std::int32_t> status =
        Ids({2,   114, 5,   117, 3,   115, 6,   118, 4,   116, 7,   119, 8,   120, 16,
             128, 9,   121, 17,  129, 10,  122, 18,  130, 11,  123, 19,  131, 12,  124,
             20,  132, 13,  125, 21,  133, 14,  126, 22,  134, 15,  127, 23,  135});
    ids.insert(ids.end(), status.begin(), status.end());
    return ids;
}

// A count within its table, else the stream fails.
bool ReadCount(CByteStream& s, std::uint32_t& count, std::uint32_t cap) {
    if (!IoCount(s, true, count, 4))
        return false;
    // ReadList reserves memory for this count, so it is bounded first. A larger count fails the
    // stream instead of being cut down, because the ids left unread would be taken for the next
    // field.
    if (count > cap) {
        s.SetError(kStreamFail);
        return false;
    }
    return true;
}

// A stored list; ids outside [0, limit) fail the stream (limit 0: any id).
void ReadList(CByteStream& s, std::vector<std::int32_t>& list, std::uint32_t cap,
              std::int32_t limit) {
    // Cleared before the count is read, so a bad count leaves an empty list and not the previous
    // one.
    list.clear();
    std::uint32_t count = 0;
    if (!ReadCount(s, count, cap))
        return;
    list.reserve(count);
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        std::int32_t id = 0;
        IoI32(s, true, id);
        if (s.Failed())
            return;
        // With limit 0 even negative ids pass. A refused id leaves the ids before it in the list,
        // so callers must go by s.Failed() and not by the list's contents.
        if (limit > 0 && (id < 0 || id >= limit)) {
            s.SetError(kStreamFail);
            return;
        }
        list.push_back(id);
    }
}

void WriteList(CByteStream& s, std::vector<std::int32_t>& list) {
    IoI32List(s, false, list);
}

} // namespace

// True for the ids that have a case in LoadStandard: 1003 and 1102 match, 1004 does not.
// ReplaceUserConfiguration uses this to refuse them, so a new built-in id has to be added here as
// well as there.
bool IsStandardSnaplistId(std::int32_t id) {
    return (id >= 1000 && id <= 1003) || (id >= 1102 && id <= 1107);
}

// The lists are compared in order: {45, 93} and {93, 45} count as different even though they
// select the same parameters.
bool CSnaplistConfig::IsEqual(const CSnaplistConfig& o) const {
    return id == o.id && kind == o.kind && mode == o.mode && EqualNoCase(filePath, o.filePath) &&
           EqualNoCase(name, o.name) && SameFlag(confirmedDtcs, o.confirmedDtcs) &&
           SameFlag(pendingDtcs, o.pendingDtcs) && SameFlag(auxiliaryFlag1, o.auxiliaryFlag1) &&
           SameFlag(auxiliaryFlag2, o.auxiliaryFlag2) && currentDataDdps == o.currentDataDdps &&
           driveInfoDdps == o.driveInfoDdps && auxiliaryIds1 == o.auxiliaryIds1 &&
           monitors == o.monitors && auxiliaryIds2 == o.auxiliaryIds2 &&
           requestDdps == o.requestDdps;
}

// Leaves id, kind, mode, name and filePath alone. LoadStandard depends on that, since it clears
// first and then switches on id.
void CSnaplistConfig::Clear() {
    for (auto* list : {&currentDataDdps, &driveInfoDdps, &auxiliaryIds1, &monitors, &auxiliaryIds2,
                       &requestDdps})
        list->clear();
    confirmedDtcs = pendingDtcs = auxiliaryFlag1 = auxiliaryFlag2 = 0;
}

// The caller sets id beforehand. An id outside the snaplist range returns false, but only after
// the lists were cleared and kind was set; an id inside the range without a case returns true with
// empty lists and its name unchanged.
bool CSnaplistConfig::LoadStandard() {
    Clear();
    kind = kSnaplistStandardLive;
    // Shared by the three trouble-code lists; it overrides the live kind set above. For 1001 the
    // drive info list is {1} and confirmed is 1, so the request list becomes {1, 0}.
    auto dtcOnly = [&](unsigned int nameId, int confirmed, int pending) {
        name = CWString(nameId);
        kind = kSnaplistStandardDtc;
        driveInfoDdps = {1};
        confirmedDtcs = confirmed;
        pendingDtcs = pending;
    };
    switch (id) {
    case 1000:
        name = CWString(517u);
        driveInfoDdps = DriveInfoList();
        // Needs driveInfoDdps filled in already: AllParameters leaves those ids out, and with an
        // empty list they would land in both selections.
        currentDataDdps = AllParameters(driveInfoDdps);
        monitors = Ids({{0, 10}});
        confirmedDtcs = pendingDtcs = 1;
        break;
    case 1001:
        dtcOnly(484, 1, 0);
        break;
    case 1002:
        dtcOnly(485, 0, 1);
        break;
    case 1003:
        dtcOnly(516, 1, 1);
        break;
    case 1102:
        name = L"EVAP";
        currentDataDdps = Ids({0, 140, 92, 93, 146, 28, 88, 92, 89, 42, 40});
        driveInfoDdps = Ids({91, 67, 66});
        confirmedDtcs = pendingDtcs = 1;
        break;
    case 1103:
        name = L"Misfire";
        currentDataDdps =
            Ids({140, 137,       45,       143, 144,      145, 93,  86, 146,      136, 28, 87, 27,
                 39,  {94, 101}, {70, 77}, 37,  {47, 54}, 166, 69,  25, 26,       42,  41, 31, 35,
                 32,  36,        38,       43,  {55, 62}, 141, 142, 40, {94, 101}});
        break;
    case 1104:
        name = L"O2";
        currentDataDdps = Ids({155,       110,      112, 111,      113,        136, 28,  87,  39,
                               {94, 101}, {70, 77}, 37,  {47, 54}, {102, 109}, 166, 69,  25,  26,
                               160,       164,      161, 165,      158,        162, 159, 163, 31,
                               35,        32,       36,  {55, 62}, 138,        40,  90});
        driveInfoDdps = Ids({91, 67, 148, 147, {283, 295}, 302, {312, 336}});
        break;
    case 1105:
        name = L"Air-Fuel";
        currentDataDdps =
            Ids({140, 137,      45,  155,       143,      144, 145,      93,  86,  146, 136, 28,
                 87,  27,       39,  {94, 101}, {70, 77}, 37,  {47, 54}, 89,  166, 69,  25,  26,
                 42,  41,       160, 164,       161,      165, 31,       35,  32,  36,  38,  138,
                 43,  {55, 62}, 158, 162,       159,      163, 141,      142, 40});
        break;
    case 1106:
        name = L"EGR";
        currentDataDdps =
            Ids({140, 45, 93, 86,       136,        28,  87,  27, 39, {94, 101}, {70, 77}, 42,
                 41,  38, 43, {47, 54}, {102, 109}, 141, 142, 40, 90, {94, 101}, {70, 77}});
        driveInfoDdps = Ids({91, 67, 66});
        break;
    case 1107:
        name = L"Road Test";
        currentDataDdps = Ids({0,   140,      137,        155, 136, 28, 87, 27,        39,
                               89,  25,       26,         42,  41,  38, 43, 1,         63,
                               172, {47, 54}, {102, 109}, 141, 142, 40, 90, {94, 101}, {70, 77}});
        driveInfoDdps = Ids({91, 67, 148, 147, 66, {283, 295}, 302, {312, 336}});
        confirmedDtcs = pendingDtcs = 1;
        break;
    default:
        break;
    }
    if (id < kFirstSnaplistId || id > kLastSnaplistId)
        return false;
    BuildRequestList();
    return true;
}

// Starts from current data as it stands, then appends what is not there yet, so the order of
// current data is kept. With current data {140, 45}, drive info {91, 45}, no monitors and
// confirmed set, the result is {140, 45, 91, 0}.
void CSnaplistConfig::BuildRequestList() {
    requestDdps = currentDataDdps;
    for (std::int32_t ddp : driveInfoDdps)
        AppendOnce(requestDdps, ddp);
    // A monitor is not requested by its own number; it is turned into the parameters that carry
    // its status.
    for (std::int32_t monitor : monitors) {
        std::vector<std::int32_t> status;
        GetReadinessMonitorDdps(monitor, status);
        for (std::int32_t ddp : status)
            AppendOnce(requestDdps, ddp);
    }
    if (confirmedDtcs || pendingDtcs)
        AppendOnce(requestDdps, 0);
}

bool CSnaplistConfig::GetFolder(CWString& folder) const {
    if (kind == kSnaplistStandardLive)
        return false;
    std::size_t pos = filePath.rfind(L'\\');
    if (pos == std::wstring::npos)
        pos = filePath.rfind(L'/');
    // A separator at position 0, as in \a.xml, leaves no folder name in front of it and counts as
    // no folder.
    if (pos == std::wstring::npos || pos == 0)
        return false;
    folder = CWString(filePath.substr(0, pos) + L"\\");
    return true;
}

void CSnaplistConfig::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    if (!loading) {
        // The reader tells the layouts apart by this flag being 0 or 1: any
        // other value read from an earlier record is written as the flag it is.
        std::int32_t confirmed = confirmedDtcs ? 1 : 0;
        // This order is the stored format, with auxiliaryFlag2 ahead of auxiliaryFlag1. The
        // loading branch reads the fields in the same order, so both must change together.
        for (std::int32_t* f :
             {&id, &kind, &mode, &confirmed, &pendingDtcs, &auxiliaryFlag2, &auxiliaryFlag1})
            IoI32(s, false, *f);
        IoString(s, false, name);
        for (auto* list :
             {&currentDataDdps, &driveInfoDdps, &auxiliaryIds1, &monitors, &auxiliaryIds2})
            WriteList(s, *list);
        return;
    }
    // Emptied before reading, so a load that stops early does not mix old lists with new ones.
    Clear();
    for (std::int32_t* f : {&id, &kind, &mode})
        IoI32(s, true, *f);
    std::uint32_t next = 0;
    // This value decides the layout: 1 is the confirmed flag of the current one, while 8 is the
    // byte count of a name and leads to ReadEarlierLayout.
    IoU32(s, true, next);
    if (s.Failed())
        return;
    // Earlier builds wrote the name here: its byte count is even and at
    // least 2, where this layout has a flag of 0 or 1.
    if (next >= 2 && next % 2 == 0) {
        ReadEarlierLayout(s, next);
    } else {
        // The value is already consumed, so only the other three flags are read below. An odd
        // value above 1, such as 3, also ends up here and is kept as read.
        confirmedDtcs = static_cast<std::int32_t>(next);
        for (std::int32_t* f : {&pendingDtcs, &auxiliaryFlag2, &auxiliaryFlag1})
            IoI32(s, true, *f);
        IoString(s, true, name);
        ReadList(s, currentDataDdps, kMaxListCount, kDdpCount);
        ReadList(s, driveInfoDdps, kMaxListCount, kDdpCount);
        ReadList(s, auxiliaryIds1, kMaxListCount, 0);
        // The monitor count serves as both length cap and id limit.
        ReadList(s, monitors, kReadinessMonitorCount, kReadinessMonitorCount);
        ReadList(s, auxiliaryIds2, kMaxListCount, 0);
    }
    // After a failed load requestDdps stays empty, as Clear left it, and is not built from partly
    // read lists.
    if (!s.Failed())
        BuildRequestList();
}

// Name, five flags (confirmed, pending, freeze frames, specific results,
// monitor tests) and seven lists (current data, drive info, O2 tests,
// monitors, in-use tracking, information types, request list). The flags
// beyond the codes follow from the mode now; the request list is rebuilt.
void CSnaplistConfig::ReadEarlierLayout(CByteStream& s, std::uint32_t nameBytes) {
    // Serialize has already taken the byte count from the stream, so only the characters are read
    // here.
    const StreamResult hr = ReadStreamStringBody(s, nameBytes, name);
    if (hr != kStreamOk) {
        s.SetError(hr < 0 ? hr : kStreamFail);
        return;
    }
    std::int32_t derived[3] = {};
    IoI32(s, true, confirmedDtcs);
    IoI32(s, true, pendingDtcs);
    // Read only to move the stream past them; the two auxiliary flags are worked out from the
    // lists at the end.
    for (std::int32_t& f : derived)
        IoI32(s, true, f);
    // Takes the two lists that are not kept. They still have to be read, and their counts still
    // checked, to reach the lists behind them.
    std::vector<std::int32_t> unused;
    ReadList(s, currentDataDdps, kMaxListCount, kDdpCount);
    ReadList(s, driveInfoDdps, kMaxListCount, kDdpCount);
    ReadList(s, auxiliaryIds1, kMaxListCount, 0);
    ReadList(s, monitors, kReadinessMonitorCount, kReadinessMonitorCount);
    ReadList(s, unused, kMaxListCount, 0);
    ReadList(s, auxiliaryIds2, kMaxListCount, 0);
    // Allows 704 ids, twice the usual cap, because a request list joins current data and drive
    // info, which may hold 352 each.
    ReadList(s, unused, kMaxListCount + kMaxListCount, 0);
    auxiliaryFlag1 = !auxiliaryIds1.empty();
    auxiliaryFlag2 = !auxiliaryIds2.empty();
}

} // namespace obdcontrol
