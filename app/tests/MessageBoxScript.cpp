#include "MessageBoxScript.h"

namespace kvtest {

ScriptedMessageBoxes& ScriptedMessageBoxes::Get() {
    static ScriptedMessageBoxes script;
    return script;
}

void ScriptedMessageBoxes::Reset(std::deque<int> answers) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_answers = std::move(answers);
    m_shown.clear();
}

std::vector<ShownMessage> ScriptedMessageBoxes::Shown() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_shown;
}

int ScriptedMessageBoxes::Answer(LPCTSTR text, UINT type) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_shown.push_back({text ? text : "", type});
    if (m_answers.empty()) // an unexpected question gets the safe answer
        return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace kvtest
