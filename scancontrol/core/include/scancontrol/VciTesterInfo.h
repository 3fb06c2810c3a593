// CVciTesterInfo: the VCI's unit information (reply type 10) and its four
// applications (reply type 11). Same convention as the screen store: the
// setters and clearVciInformation lock themselves, the readers are called
// between lock() and unlock(); the lock belongs to this store alone.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

namespace scan {

// A UTC calendar date of a VCI time stamp (struct tm's meaning: month 1 to
// 12, weekday 0 Sunday, day of year 0 to 365).
struct VciDate {
    bool valid = false;
    bool withTime = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, weekday = 0, dayOfYear = 0;
};

// Seconds since 1970-01-01 00:00 UTC as a calendar date.
VciDate dateOfSeconds(std::uint32_t seconds);

struct VciApplication {
    bool present = true;
    std::string id, text1, description, text2;
};

class CVciTesterInfo {
public:
    static constexpr int kApplications = 4;

    CVciTesterInfo();

    void lock() { m_lock.lock(); }
    void unlock() { m_lock.unlock(); }

    int count() const;
    // number 1 to 4; false for any other.
    bool entry(int number, VciApplication& out) const;
    // The n-th present entry from 0; false beyond the last.
    bool nthPresent(int n, VciApplication& out) const;
    // 1 to 4 for the first entry with that description (nullptr matches an
    // entry without one); 0 when none.
    int numberByDescription(const char* description) const;

    // Strings as the VCI sent them (nullptr: missing, stored empty).
    void setVciInformation(std::uint32_t time1, std::uint32_t time2, const char* emulatorVersion,
                           const char* bootVersion, const char* unitId, const char* unitType);
    bool informationValid() const { return m_valid; }
    const std::string& emulatorVersion() const { return m_emulatorVersion; }
    const std::string& bootVersion() const { return m_bootVersion; }
    const std::string& unitId() const { return m_unitId; }
    const std::string& unitType() const { return m_unitType; }
    const VciDate& emulatorDate() const { return m_emulatorDate; }
    const VciDate& bootDate() const { return m_bootDate; }

    // An ID of none of the four clears the information-valid flag and stores nothing.
    void setApplicationInformation(const char* id, const char* text1, const char* description,
                                   const char* text2);
    void clearVciInformation();

private:
    mutable std::recursive_mutex m_lock;
    bool m_valid = false;
    std::string m_emulatorVersion, m_bootVersion, m_unitId, m_unitType;
    VciDate m_emulatorDate, m_bootDate;
    std::array<VciApplication, kApplications> m_apps;
};

} // namespace scan
