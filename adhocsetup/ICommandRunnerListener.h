#pragma once
// Told how a command of CCommandRunner ended, on the runner's worker thread,
// under the name the command was given.
#include <string>

namespace adhoc {

class ICommandRunnerListener {
public:
    virtual ~ICommandRunnerListener() = default;
    virtual void CommandCompleteEvent(const std::wstring& name) = 0;
    virtual void CommandErrorEvent(const std::wstring& name) = 0;
    virtual void CommandTimedOutEvent(const std::wstring& name) = 0;
    virtual void CommandCanceledEvent(const std::wstring& name) = 0;
};

} // namespace adhoc
