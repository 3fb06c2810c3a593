// The test process's application object: every framework message box is
// recorded and answered from a script instead of being shown.
#pragma once

#include "kvui/kvui.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace kvtest {

struct ShownMessage {
    std::string text;
    UINT type;
};

class ScriptedMessageBoxes {
public:
    static ScriptedMessageBoxes& Get();
    void Reset(std::deque<int> answers = {});
    std::vector<ShownMessage> Shown();
    int Answer(LPCTSTR text, UINT type);

private:
    std::mutex m_lock;
    std::deque<int> m_answers;
    std::vector<ShownMessage> m_shown;
};

} // namespace kvtest
