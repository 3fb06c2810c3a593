// A settings object loaded from the program's real keys, with both product
// roots put back as they were after each case.
#pragma once

#include "KelvarinSettings.h"

#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvtest {

inline const std::string kUserRoot =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\";
inline const std::string kProductKey = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reloads the object as a new start of the program would.
    void Restart();

    std::string User(const std::string& section) const { return kUserRoot + section; }
    std::string Machine(const std::string& section) const { return kProductKey + section; }

    std::unique_ptr<CKelvarinSettings> settings;
    static std::vector<std::string> messages;

private:
    static int CaptureMessage(LPCSTR text, UINT type);

    std::unique_ptr<KeySnapshot> m_userRoot;
    std::unique_ptr<KeySnapshot> m_productKey;
};

} // namespace kvtest
