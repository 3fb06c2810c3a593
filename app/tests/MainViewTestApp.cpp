// The application object of the print setup and folder picker tests: message boxes are answered by
// the test's script. It is made once the test program runs (not during static initialisation, which
// the framework's own statics must finish first).
#include "MessageBoxScript.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainViewTestApp : public CWinApp {
public:
    MainViewTestApp() : CWinApp("Kelvarin") {}
    int DoMessageBox(LPCTSTR prompt, UINT type, UINT) override {
        return kvtest::ScriptedMessageBoxes::Get().Answer(prompt, type);
    }
};

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<MainViewTestApp>(); }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<MainViewTestApp> m_app;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
