// The small common controls: progress bar, spin button, slider, IP address,
// date-time picker, animation and tool tips.
#pragma once

#include "kvui/CWnd.h"

// Wraps a set of small common controls, with values passed straight through as window messages.
// Range, position and tools are kept by the control's window, so a wrapper has nothing to ask
// before its Create has succeeded. Many setters return the value they replaced. Several messages
// pack two or more values into one parameter, which limits the width of each.
class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, PROGRESS_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
    }
    // The limits are packed as two 16-bit words; wider ranges need SetRange32.
    void SetRange(short lower, short upper) {
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
    }
    void SetRange32(int lower, int upper) {
        SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    }
    void GetRange(int& lower, int& upper) const;
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    // Returns the previous position, not the new one.
    int SetPos(int pos) {
        return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos)));
    }
    int OffsetPos(int delta) {
        return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta)));
    }
    int SetStep(int step) {
        return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step)));
    }
    // Past the upper end the position wraps to the lower one.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    // The bar needs the PBS_MARQUEE style for this; interval is the time between steps in
    // milliseconds.
    BOOL SetMarquee(BOOL on, UINT interval) {
        return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, on, interval));
    }
    COLORREF SetBarColor(COLORREF c) {
        return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, c));
    }
};

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, UPDOWN_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
    }
    // An upper below lower is allowed and reverses the arrows: with (100, 0) the up arrow counts
    // down.
    void SetRange(int lower, int upper) {
        SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    }
    // The control writes through both pointers while the message is handled.
    void GetRange(int& lower, int& upper) const {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                    reinterpret_cast<LPARAM>(&upper));
    }
    // A position outside the range is moved to the nearest limit. Returns the previous position.
    int SetPos(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
    // Returns the previous buddy. A null buddy is sent as a null handle.
    CWnd* SetBuddy(CWnd* buddy) {
        return FromHandle(reinterpret_cast<HWND>(
            SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
    }
    CWnd* GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // The base is 10 or 16, and hexadecimal positions are unsigned. Returns the previous base, or
    // 0 when the new one is refused.
    int SetBase(int base) {
        return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(base)));
    }
};

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, TRACKBAR_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
    }
    // The first message never redraws, so the slider is painted at most once, after both limits
    // are in place. With the default redraw of FALSE the caller sees to the repaint.
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE) {
        SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
        SendMessage(TBM_SETRANGEMAX, redraw, maximum);
    }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    // Works only with TBS_AUTOTICKS: over a range of 0 to 100, a freq of 10 puts a tick at every
    // tenth position.
    void SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(freq)); }
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
};

class CIPAddressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, WC_IPADDRESS, nullptr, style | WS_CHILD, rect, parent, id);
    }
    BOOL IsBlank() const { return static_cast<BOOL>(SendMessage(IPM_ISBLANK)); }
    void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
    // The number of filled fields.
    int GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const;
    // The first field is in the highest byte: fields 10, 20, 30, 40 give 0x0A141E28. This is a
    // plain number, so socket calls need it converted to network order. Returns the number of
    // filled fields.
    int GetAddress(DWORD& address) const {
        return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
    }
    void SetAddress(BYTE f0, BYTE f1, BYTE f2, BYTE f3) {
        SendMessage(IPM_SETADDRESS, 0, MAKEIPADDRESS(f0, f1, f2, f3));
    }
    void SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
    // Fields count from 0 to 3. A larger number puts the focus in the first blank field, or in the
    // first field when none is blank.
    void SetFieldFocus(WORD field) { SendMessage(IPM_SETFOCUS, field); }
    // MAKEIPRANGE puts low in the low byte and high in the next: 10 to 200 packs to 0xC80A.
    void SetFieldRange(int field, BYTE low, BYTE high) {
        SendMessage(IPM_SETRANGE, static_cast<WPARAM>(field), MAKEIPRANGE(low, high));
    }
};

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, DATETIMEPICK_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
    }
    // GDT_VALID, or GDT_NONE when a DTS_SHOWNONE picker is unticked.
    DWORD GetTime(SYSTEMTIME* time) const {
        return static_cast<DWORD>(
            SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
    // A null time sends GDT_NONE, which clears the tick of a DTS_SHOWNONE picker.
    BOOL SetTime(const SYSTEMTIME* time) {
        return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE,
                                             reinterpret_cast<LPARAM>(time)));
    }
    // A null format brings back the default format of the control's style.
    BOOL SetFormat(LPCTSTR format) {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(format)));
    }
    BOOL SetRange(const SYSTEMTIME* minTime, const SYSTEMTIME* maxTime);
};

class CAnimateCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, ANIMATE_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
    }
    // The id is turned into a resource name pointer, so both overloads end in the same loading
    // code.
    BOOL Open(UINT resourceId) { return Open(MAKEINTRESOURCE(resourceId)); }
    BOOL Open(LPCTSTR nameOrFile);
    // Frames are zero-based and packed into 16 bits each. A to of -1 becomes 0xFFFF and means the
    // last frame; a repeat of -1 plays without end.
    BOOL Play(UINT from, UINT to, UINT repeat) {
        return static_cast<BOOL>(SendMessage(ACM_PLAY, repeat, MAKELPARAM(from, to)));
    }
    BOOL Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
    // ACM_OPEN without a name closes the clip that is open.
    BOOL Close() { return static_cast<BOOL>(SendMessage(ACM_OPEN)); }
    // Playing from a frame to itself once shows just that frame: Seek(5) sends 0x00050005 with a
    // repeat of 1.
    BOOL Seek(UINT to) { return Play(to, to, 1); }
};

class CToolTipCtrl : public CWnd {
public:
    // A tool-tip window owned by parent's top level.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool for a rectangle of window (id) or, with TTF_IDISHWND, the window itself.
    BOOL AddTool(CWnd* window, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr,
                 UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* window, UINT textId, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    // A tool is known by its window and toolId together, so pass the same pair that added it.
    void DelTool(CWnd* window, UINT_PTR toolId = 0);
    void UpdateTipText(LPCTSTR text, CWnd* window, UINT_PTR toolId = 0);
    void SetToolRect(CWnd* window, UINT_PTR toolId, LPCRECT rect);
    // Mouse messages a tool's window sees, so the tip knows when to show.
    void RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    // Turning tips off keeps the tools registered; they work again after Activate(TRUE).
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    // Setting a width also lets tips break into several lines; -1 allows any width on one line.
    // Returns the previous width.
    int SetMaxTipWidth(int width) {
        return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
    }
    // TTDT_AUTOMATIC derives the three delays from one value: 500 waits 500 ms before showing,
    // keeps the tip for 5000 ms and waits 100 ms when moving between tools.
    void SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, delay); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Pop() { SendMessage(TTM_POP); }

private:
    void FillInfo(TOOLINFO& ti, CWnd* window, UINT_PTR toolId) const;
};
