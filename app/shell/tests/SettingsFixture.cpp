/*
 * Runs each case against emptied product keys and a freshly loaded settings object, collecting its
 * messages in a list instead of showing them. The snapshots must be taken before the keys are
 * deleted.
 */
#include "SettingsFixture.h"

namespace kvtest {

std::vector<std::string> SettingsTest::messages;

int SettingsTest::CaptureMessage(LPCSTR text, UINT) {
    messages.emplace_back(text);
    return IDOK;
}

void SettingsTest::SetUp() {
    m_userRoot = std::make_unique<KeySnapshot>(
        "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences");
    m_productKey =
        std::make_unique<KeySnapshot>("HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin");
    // Each case starts from nothing stored, as on a new machine.
    DeleteTree("HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences");
    DeleteTree("HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin");
    messages.clear();
    Restart();
}

void SettingsTest::Restart() {
    settings = std::make_unique<CKelvarinSettings>();
    settings->SetMessageHandler(CaptureMessage);
    settings->Load();
}

// The settings object goes first, so anything its destructor might write is undone by the
// snapshots.
void SettingsTest::TearDown() {
    settings.reset();
    m_productKey.reset();
    m_userRoot.reset();
}

} // namespace kvtest
