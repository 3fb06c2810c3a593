// MonitorMode: plain-text commands to a tester's line monitor over an
// unframed data link; Open detects the device, raises the line to 115200 baud
// and makes sure the flash monitor runs.
#pragma once

#include "DnvComm.h"
#include "FlashMonitorImage.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/SupportErrorInfo.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dnv {

// Notices the receive path posts to the object's window for the wait.
enum : UINT {
    WM_MM_PROMPT = WM_USER + 100,
    WM_MM_ILLEGAL_COMMAND = WM_USER + 101,
    WM_MM_PARAMETER_ERROR = WM_USER + 102,
    WM_MM_CHECKSUM_ERROR = WM_USER + 103,
    WM_MM_TYPE_ERROR = WM_USER + 104,
    WM_MM_CLEAR_ERROR = WM_USER + 105,
    WM_MM_ERASE_ERROR = WM_USER + 106,
    WM_MM_WRITE_ERROR = WM_USER + 107,
    WM_MM_RAMTEST_ERROR = WM_USER + 108,
    WM_MM_RAM_ERROR = WM_USER + 109,
    WM_MM_UPLOAD_ERROR = WM_USER + 110,
    WM_MM_UNKNOWN_ERROR = WM_USER + 111,
    WM_MM_OUT_OF_MEMORY = WM_USER + 116,
};

constexpr UINT_PTR MONITOR_WAIT_TIMER = 490;

class CMonitorMode : public kvcom::ComObject<CMonitorMode, IMonitorMode, IDataLinkEvents,
                                             kvcom::SupportErrorInfo<IMonitorMode>,
                                             kvcom::ConnectionPointContainer<>> {
public:
    HRESULT FinalConstruct();
    void FinalRelease();

    // IMonitorMode
    STDMETHODIMP Open() override;
    STDMETHODIMP Close() override;
    STDMETHODIMP Write(VARIANT sArray, long lTimeout, short nPrompt, VARIANT* outArray) override;
    STDMETHODIMP SetDataLinkCLSID(GUID* clsid) override;
    STDMETHODIMP GetDataLinkConfigInterface(IUnknown** pUnknown) override;
    STDMETHODIMP FlushReadBuffer() override;

    // IDataLinkEvents: the link's events; only the bytes count.
    STDMETHODIMP OnIncomingFrame(VARIANT sArray) override;
    STDMETHODIMP OnError(long nError) override;
    STDMETHODIMP SetPostToHandle(HWND h) override;
    STDMETHODIMP OnByteData(long value) override;

private:
    HRESULT fail(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT fail(HRESULT hr, UINT stringId) const noexcept;
    HRESULT createLink(bool withDefaults);
    HRESULT config(kvcom::com_ptr<ISerialConfig2>& out) const noexcept;
    // Sends the bytes and waits for the prompt, a device error or the time-out.
    HRESULT writeWaitFor(std::span<const std::uint8_t> bytes, long timeout,
                         std::optional<char> prompt) noexcept;
    HRESULT command(const char* text, long timeout, char prompt) noexcept;
    HRESULT commandTwice(const char* text, long timeout, char prompt) noexcept;
    HRESULT switchBaud(ISerialConfig2* line, long rate) noexcept;
    HRESULT uploadFlashMonitor() noexcept;
    HRESULT runOpen() noexcept;
    // Ends a failed Open: the line goes back to how Open found it.
    void abandonOpen() noexcept;
    void post(UINT notice, WPARAM w = 0) noexcept;
    bool received(const char* text) const noexcept;

    CLSID m_linkClsid = GUID_NULL;
    kvcom::com_ptr<IDataLink> m_link;
    DWORD m_cookie = 0;
    bool m_open = false;
    bool m_waiting = false;
    DeviceKind m_kind = DeviceKind::None;
    std::vector<std::uint8_t> m_buffer;
    char m_prompt = '>';
    HWND m_hwnd = nullptr;
    bool m_timerRunning = false;
};

} // namespace dnv
