// The record control whose records a test scripts through the contract
// double (export texts, call logs, hanging or failing calls): the double's
// image viewer entry, one of the program's own record controls. The prefix
// registers the real image viewer under that class id; a test that scripts
// records holds a ScriptedRecordRegistration for its run, which points the
// class id at the double in its slot's prefix and puts the real control back
// after, so that the program and its record threads make the double.
#pragma once

#include <windows.h>

#include <string>

inline constexpr wchar_t kScriptedRecordProgId[] = L"KvImageViewer.ImageViewerCtrl";
inline constexpr char kScriptedRecordProgIdA[] = "KvImageViewer.ImageViewerCtrl";

namespace kvtest {

class ScriptedRecordRegistration {
public:
    ScriptedRecordRegistration() {
        m_real = ServerOf(kViewerServerKey);
        const std::wstring double_ = ServerOf(kDoubleServerKey);
        if (m_real.empty() || double_.empty())
            return;
        m_active = SetServer(double_);
    }
    ~ScriptedRecordRegistration() {
        if (m_active)
            SetServer(m_real);
    }
    ScriptedRecordRegistration(const ScriptedRecordRegistration&) = delete;
    ScriptedRecordRegistration& operator=(const ScriptedRecordRegistration&) = delete;

    // The viewer's class id makes the double while this lives.
    bool active() const { return m_active; }

private:
    static constexpr wchar_t kViewerServerKey[] =
        L"CLSID\\{0303D859-8837-11D5-B593-00C04F09A4D6}\\InprocServer32";
    static constexpr wchar_t kDoubleServerKey[] =
        L"CLSID\\{7ab60a85-839b-4535-9719-600d1019ee8f}\\InprocServer32";

    static std::wstring ServerOf(const wchar_t* key) {
        wchar_t path[MAX_PATH * 2] = {};
        DWORD size = sizeof(path);
        if (::RegGetValueW(HKEY_CLASSES_ROOT, key, nullptr, RRF_RT_REG_SZ, nullptr, path, &size) !=
            ERROR_SUCCESS)
            return {};
        return path;
    }
    static bool SetServer(const std::wstring& path) {
        return ::RegSetKeyValueW(HKEY_CLASSES_ROOT, kViewerServerKey, nullptr, REG_SZ, path.c_str(),
                                 static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }

    std::wstring m_real;
    bool m_active = false;
};

} // namespace kvtest
