// Support of the dialog tests: the program's settings keys put back after
// each case, scripted answers to the program's message boxes, a vehicle
// database folder of the case's own, pumping with a bound and screen pixels.
#pragma once

#include "KelvarinSettings.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

inline const std::string kUserRoot =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\";
inline const std::string kProductKey = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\";

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The vehicle database folder of this case (with a trailing backslash).
    const std::string& DbFolder() const { return m_dbFolder; }
    std::string ReadDbFile(const std::string& name) const;
    void WriteDbFile(const std::string& name, const std::string& text) const;
    bool DbFileExists(const std::string& name) const;

    // The next message box gets this answer (IDOK when none is queued).
    static void AnswerNextMessage(int answer) { answers.push_back(answer); }
    static std::vector<std::string> messages;

    CKelvarinSettings* settings = nullptr;

private:
    static int CaptureMessage(LPCSTR text, UINT type);
    static std::deque<int> answers;
    std::unique_ptr<KeySnapshot> m_userRoot, m_productKey;
    std::string m_dbFolder;
};

// Serves this thread's messages, keys through the bound windows'
// pre-translation as the program's loops do, until done() or the bound.
bool PumpUntil(const std::function<bool()>& done, int boundMs = 10000);
void PumpFor(int ms);

// Runs step on this thread once the modal loop (or any loop) serves
// messages again, through a timer: for answering a modal dialog by ids.
void WhenIdle(std::function<void()> step);

// A top-level window of this process with the caption, or NULL.
HWND FindVisibleWindow(LPCSTR caption);

// Screen pixel of a window's client point (after painting).
COLORREF ClientPixel(HWND wnd, int x, int y);

// Sends a click of a button by id to its dialog.
void ClickButton(HWND dialog, int id);

} // namespace kvtest
