// CRecordBarCommands: what the control does with the commands of its record
// bars (the live record bar and the playback bar) and the messages its own
// child windows post to it: each runs its data-record operation and, when it
// succeeds, has the bar show the record's new state. Holding a playback step
// button steps once, then after 500 ms every 100 ms until it is released or
// the record's end is reached (timer 192).
#pragma once

#include "LiveDataView.h"

#include <windows.h>

namespace kvlink {

class CDataRecord;

// What the commands need of the control.
class IRecordBarHost {
public:
    virtual CDataRecord& Record() = 0;
    virtual void UpdateRecordBar() = 0;
    virtual void SetModified() = 0;
    virtual void RedrawView() = 0;
    virtual void ShowWaitCursor(bool show) = 0;

protected:
    ~IRecordBarHost() = default;
};

class CRecordBarCommands {
public:
    // Messages of the control's child windows: the split-line view's, which
    // it declares; the frame-notes window and the playback bar declare
    // theirs, the record its 1052 and 1055 (the control handles those).
    enum : UINT {
        kMsgSplitLineHighlight = kMsgSplitLineEnlarge, // wParam select flag, lParam plot index
        kMsgModified = kMsgSplitLineCursorMoved,
    };
    static constexpr UINT_PTR kRepeatTimer = 192;
    static constexpr UINT kRepeatFirstMs = 500, kRepeatMs = 100;

    explicit CRecordBarCommands(IRecordBarHost& host) : m_host(host) {}

    // True when the message was one of these (result set).
    bool OnWindowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool Repeating() const { return m_repeating; }

private:
    bool OnCommand(HWND window, UINT id);
    void Step(HWND window, bool next, bool first);
    void StopRepeat(HWND window);
    // UpdateRecordBar when the operation succeeded; true then.
    bool Updated(HRESULT hr);

    IRecordBarHost& m_host;
    bool m_repeating = false;
    bool m_repeatNext = false;
};

} // namespace kvlink
