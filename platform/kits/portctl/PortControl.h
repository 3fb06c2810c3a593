// The serial-port control object: IPortCtl over one SerialPort. Its events
// (characters available, breaks, line-status errors) are fired on the thread
// that created it, through a hidden message window the reader thread posts
// to, so a single-threaded user hears them between its own calls.
#pragma once

#include "SerialPort.h"

#include "PortCtl.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

#include <atomic>

namespace kvportctl {

// Set up in two steps: the constructor only wires the port's callback, and FinalConstruct makes
// the window that callback posts to. FinalRelease undoes both while the members are still alive.
class PortControl
    : public kvcom::ComObject<PortControl, kvcom::Dual<IPortCtl>, kvcom::SupportErrorInfo<IPortCtl>,
                              kvcom::ConnectionPointContainer<DIID__IPortCtlEvents>> {
public:
    PortControl();
    // Fails with the Win32 error if the window class or the window cannot be made.
    HRESULT FinalConstruct();
    void FinalRelease();

    STDMETHODIMP get_PortNumber(SHORT* port) override;
    STDMETHODIMP put_PortNumber(SHORT port) override;
    STDMETHODIMP get_BaudRate(LONG* baud) override;
    STDMETHODIMP put_BaudRate(LONG baud) override;
    STDMETHODIMP get_DataBits(SHORT* bits) override;
    STDMETHODIMP put_DataBits(SHORT bits) override;
    STDMETHODIMP get_StopBits(SHORT* code) override;
    STDMETHODIMP put_StopBits(SHORT code) override;
    STDMETHODIMP get_Parity(SHORT* code) override;
    STDMETHODIMP put_Parity(SHORT code) override;
    STDMETHODIMP get_RTS(SHORT* on) override;
    STDMETHODIMP put_RTS(SHORT on) override;
    STDMETHODIMP get_DTR(SHORT* on) override;
    STDMETHODIMP put_DTR(SHORT on) override;
    STDMETHODIMP get_HardwareFlowControl(SHORT* on) override;
    STDMETHODIMP put_HardwareFlowControl(SHORT on) override;
    STDMETHODIMP get_SoftwareFlowControl(SHORT* on) override;
    STDMETHODIMP put_SoftwareFlowControl(SHORT on) override;
    STDMETHODIMP Open(LONG* handle) override;
    STDMETHODIMP Close(LONG* result) override;
    STDMETHODIMP get_Handle(LONG* handle) override;
    STDMETHODIMP WriteByte(SHORT value, LONG* written) override;
    STDMETHODIMP ReadByte(LONG* value) override;
    STDMETHODIMP Write(SAFEARRAY* buffer, LONG count, LONG* written) override;
    STDMETHODIMP Read(LONG count, SAFEARRAY** buffer, LONG* read) override;
    STDMETHODIMP ReadWithTimeout(LONG count, LONG timeoutMs, SAFEARRAY** buffer,
                                 LONG* read) override;
    STDMETHODIMP PurgeTransmit() override;
    STDMETHODIMP PurgeReceive() override;
    STDMETHODIMP get_ReceiveWaiting(LONG* count) override;
    STDMETHODIMP get_TransmitWaiting(LONG* count) override;
    STDMETHODIMP get_TransmitFree(LONG* count) override;
    STDMETHODIMP get_ReceiveNotification(SHORT* on) override;
    STDMETHODIMP put_ReceiveNotification(SHORT on) override;
    STDMETHODIMP get_LineStatusNotification(SHORT* on) override;
    STDMETHODIMP put_LineStatusNotification(SHORT on) override;
    STDMETHODIMP get_BreakNotification(SHORT* on) override;
    STDMETHODIMP put_BreakNotification(SHORT on) override;
    STDMETHODIMP get_LineStatus(LONG* bits) override;
    STDMETHODIMP AcknowledgeLineError() override;
    STDMETHODIMP Debug(LONG bits) override;

    // The hidden window's messages.
    void onReceived();
    // Fires nothing if the port was closed after the message was posted.
    void onLineStatus(LONG bits);
    // Reached from Debug directly when this control has the port open, or by message from another
    // control with the same port number.
    void onDebug(LONG bits);

private:
    // Sends the complete m_settings, not just the field a setter changed.
    HRESULT applySettings();
    void forgetOpenPort();
    // Common body of Read and ReadWithTimeout; a timeoutMs of 0 means no waiting.
    HRESULT readInto(LONG count, DWORD timeoutMs, SAFEARRAY** buffer, LONG* read);

    // Keeps its values across Close, so a later Open uses them again. Its port number is also the
    // key in the map of open ports.
    LineSettings m_settings;
    // Constructed before m_window and m_receivePosted, which its callback uses, so that callback
    // must not run until construction is complete.
    SerialPort m_port;
    // Also identifies this control in the map of open ports.
    HWND m_window = nullptr;
    // True while a received-bytes message is pending. Atomic because the port's callback sets it
    // and the window's thread clears it.
    std::atomic<bool> m_receivePosted{false};
    // All three switches start off, so a new control fires no events until its user turns them on.
    bool m_receiveNotification = false;
    bool m_lineNotification = false;
    bool m_breakNotification = false;
};

} // namespace kvportctl
