// The application object of the print setup and folder picker tests: message
// boxes are answered by the test's script.
#include "MessageBoxScript.h"

namespace {

class MainViewTestApp : public CWinApp {
public:
    MainViewTestApp() : CWinApp("Kelvarin") {}
    int DoMessageBox(LPCTSTR prompt, UINT type, UINT) override {
        return kvtest::ScriptedMessageBoxes::Get().Answer(prompt, type);
    }
};

MainViewTestApp theApp;

} // namespace
