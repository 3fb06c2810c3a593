// The program's own application object for the tabbed view tests, with its
// message boxes answered by the test's script. It is made once the test
// program runs.
#include "KelvarinApp.h"
#include "MessageBoxScript.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainViewKelvarinApp : public CKelvarinApp {
public:
    int DoMessageBox(LPCTSTR prompt, UINT type, UINT) override {
        return kvtest::ScriptedMessageBoxes::Get().Answer(prompt, type);
    }
};

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<MainViewKelvarinApp>(); }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<MainViewKelvarinApp> m_app;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
