/*
 * Stores what the tester reports about itself: versions, unit data, two dates and a fixed table of
 * applications. Applications are numbered from 1, and number n sits at index n - 1 under the id
 * that applicationId gives for it. The setters replace the stored texts under m_lock and turn null
 * texts into empty ones; the lookups then search the table by number, by position among the
 * present ones or by description.
 */
#include "scancontrol/VciTesterInfo.h"

#include "scancontrol/VciRequests.h"

#include <cstring>

namespace scan {

// Reverses secondsAsIfUtc, except that the month here counts from 1. weekday is 0 for Sunday and
// dayOfYear is 0 for 1 January.
VciDate dateOfSeconds(std::uint32_t seconds) {
    VciDate d;
    const long long days = seconds / 86400;
    const long long rest = seconds % 86400;
    d.hour = static_cast<int>(rest / 3600);
    d.minute = static_cast<int>(rest / 60 % 60);
    d.second = static_cast<int>(rest % 60);
    d.weekday = static_cast<int>((days + 4) % 7); // 1970-01-01 was a Thursday
    // Civil date from the day count (days since 1970-01-01).
    const long long z = days + 719468;
    const long long era = z / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    d.dayOfYear = kBefore[d.month - 1] + d.day - 1 + (leap && d.month > 2 ? 1 : 0);
    d.valid = true;
    return d;
}

CVciTesterInfo::CVciTesterInfo() {
    for (int i = 0; i < kApplications; ++i)
        m_apps[static_cast<std::size_t>(i)].id = applicationId(i + 1);
}

int CVciTesterInfo::count() const {
    int n = 0;
    for (const VciApplication& a : m_apps)
        n += a.present;
    return n;
}

bool CVciTesterInfo::entry(int number, VciApplication& out) const {
    if (number < 1 || number > kApplications)
        return false;
    out = m_apps[static_cast<std::size_t>(number - 1)];
    return true;
}

// n counts from 0 and drops only at present entries, because a.present is tested first: with
// applications 2 and 4 present, n = 1 gives 4. When none is found, out stays as it was.
bool CVciTesterInfo::nthPresent(int n, VciApplication& out) const {
    for (const VciApplication& a : m_apps)
        if (a.present && n-- == 0) {
            out = a;
            return true;
        }
    return false;
}

int CVciTesterInfo::numberByDescription(const char* description) const {
    for (int i = 0; i < kApplications; ++i) {
        const std::string& d = m_apps[static_cast<std::size_t>(i)].description;
        // A null description finds the first application that has no description yet.
        if (description ? d == description : d.empty())
            return i + 1;
    }
    return 0;
}

void CVciTesterInfo::setVciInformation(std::uint32_t time1, std::uint32_t time2,
                                       const char* emulatorVersion, const char* bootVersion,
                                       const char* unitId, const char* unitType) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_emulatorVersion = emulatorVersion ? emulatorVersion : "";
    m_bootVersion = bootVersion ? bootVersion : "";
    m_unitId = unitId ? unitId : "";
    m_unitType = unitType ? unitType : "";
    m_emulatorDate = dateOfSeconds(time1);
    m_bootDate = dateOfSeconds(time2);
    m_valid = true;
}

void CVciTesterInfo::setApplicationInformation(const char* id, const char* text1,
                                               const char* description, const char* text2) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (VciApplication& a : m_apps) {
        if (id && a.id == id) {
            a.text1 = text1 ? text1 : "";
            a.description = description ? description : "";
            a.text2 = text2 ? text2 : "";
            return;
        }
    }
    // An id that is null or not in the table marks the whole tester information invalid, not just
    // one entry.
    m_valid = false;
}

// The application table is left alone; only the unit's own data goes.
void CVciTesterInfo::clearVciInformation() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_valid = false;
    m_emulatorVersion.clear();
    m_bootVersion.clear();
    m_unitId.clear();
    m_unitType.clear();
    m_emulatorDate = VciDate();
    m_bootDate = VciDate();
}

} // namespace scan
