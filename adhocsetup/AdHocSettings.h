#pragma once
// What the ad-hoc setup program keeps between runs: the last serial and a
// short history in its INI file, the profile file's place, and the start at
// logon in auto mode.
#include <string>
#include <vector>

namespace adhoc {

class CAdHocSettings {
public:
    static constexpr int kStoredHistory = 10;

    // The INI file in the user's application-data folder; the profile in the
    // program's own folder of the machine's application data, which only
    // administrators may write.
    void InitFilePaths();
    // For tests: both paths given.
    void SetFilePaths(std::wstring iniPath, std::wstring profilePath);

    void ReadHistory();
    // The serial from LastDevice (eight digits, else none), put at the head
    // of the history when it is not there.
    void ReadLastDevice();
    void AddToHistory(const std::wstring& serial, bool atTail);
    void WriteLastDevice() const;
    void WriteHistory() const;

    const std::wstring& IniPath() const { return m_iniPath; }
    const std::wstring& ProfilePath() const { return m_profilePath; }
    const std::vector<std::wstring>& History() const { return m_history; }
    const std::wstring& Serial() const { return m_serial; }
    void SetSerial(const std::wstring& serial) { m_serial = serial; }

private:
    std::wstring ReadValue(const wchar_t* section, const wchar_t* key) const;

    std::wstring m_iniPath;
    std::wstring m_profilePath;
    std::vector<std::wstring> m_history;
    std::wstring m_serial;
};

// The folder only administrators may write (created when missing, its
// access set to that), with a trailing backslash; empty when it could not be
// made so.
std::wstring ProtectedProfileFolder();

// The Run value and the logon task that start "\"<program>\" -auto".
void RegisterAutostart();
// The logon task's definition: at the user's logon, with the highest rights
// the user has, the program with "-auto".
std::wstring LogonTaskXml(const std::wstring& program, const std::wstring& user);

} // namespace adhoc
