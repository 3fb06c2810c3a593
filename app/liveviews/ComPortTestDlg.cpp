/*
 * Drives a serial port control through a loop-back test: configure, open, send 256 bytes, wait for
 * as many to arrive, then compare them in order. RunSerialLoopbackTest uses nothing of the dialog,
 * but COM must be initialised on the calling thread. The dialog runs it synchronously from
 * Continue, so its window handles no messages until the verdict is known.
 */
#include "ComPortTestDlg.h"

#include "areas/kelvarin_ids.h"

#include "kvcom/ComPtr.h"
#include "shell/PathFunctions.h"

#include "PortCtl.h"

namespace {

constexpr wchar_t kPortControlProgId[] = L"PortCtl.PortCtl.1";
constexpr int kByteCount = 256;
// How long the adapter has to give every byte back.
constexpr DWORD kEchoWaitMs = 5000;
constexpr DWORD kEchoPollMs = 20;
// The port settles after closing before another user opens it.
constexpr DWORD kCloseSettleMs = 500;

// Returns null for every failure, be it an unregistered class, no class factory or a refused
// interface.
kvcom::com_ptr<IPortCtl> CreatePortControl() {
    kvcom::com_ptr<IPortCtl> port;
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(kPortControlProgId, &clsid)))
        return port;
    kvcom::com_ptr<IClassFactory> factory;
    if (FAILED(::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                  factory.put_void())) ||
        !factory)
        return port;
    if (FAILED(factory->CreateInstance(nullptr, IID_IPortCtl, port.put_void())))
        port.reset();
    return port;
}

// Closes the port the way every failure and the success end the test.
void ClosePort(IPortCtl* port, bool purgeBoth) {
    // The results are ignored because the verdict is already settled. Callers pass purgeBoth as
    // true when sending failed, while echoed bytes may still be unread.
    port->PurgeTransmit();
    if (purgeBoth)
        port->PurgeReceive();
    LONG result = 0;
    port->Close(&result);
    ::Sleep(kCloseSettleMs);
}

// False means only that the control failed to answer. Running out of time still returns true.
bool WaitForEcho(IPortCtl* port) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        LONG waiting = 0;
        if (FAILED(port->get_ReceiveWaiting(&waiting)))
            return false;
        if (waiting >= kByteCount)
            return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms.
        if (::GetTickCount() - start >= kEchoWaitMs)
            return true; // the reads below tell what came
        ::Sleep(kEchoPollMs);
    }
}

} // namespace

BOOL RunSerialLoopbackTest(short portNumber, long baudRate) {
    kvcom::com_ptr<IPortCtl> port = CreatePortControl();
    if (!port)
        return FALSE;
    // The port is not open yet, so these failures return without ClosePort.
    if (FAILED(port->put_PortNumber(portNumber)) || FAILED(port->put_BaudRate(baudRate)) ||
        FAILED(port->put_DataBits(8)) || FAILED(port->put_Parity(0)) ||
        FAILED(port->put_StopBits(0)))
        return FALSE;
    LONG handle = 0;
    if (FAILED(port->Open(&handle)) || handle <= 0)
        return FALSE;
    if (FAILED(port->PurgeTransmit())) {
        ClosePort(port.get(), true);
        return FALSE;
    }
    for (int i = 0; i < kByteCount; ++i) {
        LONG written = 0;
        // A call can succeed and still report -1 for the byte, which counts as a failed write.
        if (FAILED(port->WriteByte(static_cast<SHORT>(i), &written)) || written == -1) {
            ClosePort(port.get(), true);
            return FALSE;
        }
    }
    if (!WaitForEcho(port.get())) {
        ClosePort(port.get(), false);
        return FALSE;
    }
    for (int i = 0; i < kByteCount; ++i) {
        // Starting at -1 means a read that leaves the value untouched cannot match. If byte 7 is
        // lost, the read at i = 7 yields 8 and the test fails there.
        LONG value = -1;
        if (FAILED(port->ReadByte(&value)) || value != i) {
            ClosePort(port.get(), false);
            return FALSE;
        }
    }
    ClosePort(port.get(), false);
    return TRUE;
}

CComPortTestDlg::CComPortTestDlg(short port, long baudRate, CWnd* parent)
    : CDialog(IDD_COM_PORT_TEST, parent), m_port(port), m_baudRate(baudRate) {
    MapCommand(IDC_COM_PORT_TEST_CONTINUE, &CComPortTestDlg::OnContinue);
    MapMessage(WM_HELP, &CComPortTestDlg::OnHelpKey);
}

void CComPortTestDlg::OnContinue() {
    CString text;
    text.LoadString(IDS_COM_PORT_TEST_RUNNING);
    SetDlgItemText(IDC_COM_PORT_TEST_TEXT, text);
    // Both buttons go before the test blocks this thread. The redraw below paints at once, since a
    // posted paint would wait until the test ends.
    for (int id : {IDC_COM_PORT_TEST_CONTINUE, IDCANCEL})
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(SW_HIDE);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    BOOL passed = FALSE;
    {
        // The inner scope restores the cursor before the verdict is shown.
        CWaitCursor wait;
        passed = RunSerialLoopbackTest(m_port, m_baudRate);
    }
    text.LoadString(passed ? IDS_COM_PORT_TEST_PASSED : IDS_COM_PORT_TEST_FAILED);
    SetDlgItemText(IDC_COM_PORT_TEST_TEXT, text);
    // The focus has to be placed anew because the buttons shown before are hidden.
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->ShowWindow(SW_SHOW);
        ok->SetFocus();
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT CComPortTestDlg::OnHelpKey(WPARAM, LPARAM) {
    ShowHelpTopic("COM_Port_Test.htm");
    return TRUE;
}
