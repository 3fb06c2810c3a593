// A full 160 x 160 VCI screen (3200 type-0 cells written back to back by the
// VCI simulator) until the real scan tool control's live view has drawn its
// last cell, against the same 3200 frames taken by a bare VcilinkController
// client on its events, block by block in one run. Prints the time per
// screen of each and their ratio (goal: at most 2).
#include "ScanVci.h"
#include "Vcilink.h"
#include "VciSim.h"
#include "ZuzeZudi.h"
#include "BenchSupport.h"
#include "scancontrol/KeypadLayout.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using vcisim::Bytes;
// Both totals are divided by this count, so the times printed are means over ten screens of each
// client.
constexpr int kBlocks = 10;
// 160 lines of 20 cells, each cell 8 pixels wide: 160 * 20 = 3200. Both clients count on this
// number, so it must agree with what screenBurst() produces.
constexpr int kCells = 3200;
// The control's VCI listens at the fixed port on an address of the bench's own.
constexpr unsigned long kControlVci = INADDR_LOOPBACK + 159; // 127.0.0.160
constexpr unsigned long kLinkVci = INADDR_LOOPBACK + 160;    // 127.0.0.161
constexpr int kViewWidth = 1200, kViewHeight = 800;

// A whole screen, every pixel black or every pixel white, as one burst of frames.
Bytes screenBurst(bool black) {
    vcisim::ScanVciScript script;
    script.lines = 160;
    script.picture = [black](int, int) { return black; };
    Bytes burst;
    for (const Bytes& cell : vcisim::screenCells(script)) {
        const Bytes frame = vcisim::frameOf(cell);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    return burst;
}

// Dispatches messages until done() holds; false after 10 s.
template <class Done> bool pumpUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// Counts the link's incoming messages. The link calls it through IDispatch, so Invoke does the
// work and the type information methods have nothing to offer.
class LinkSink : public kvbench::StackSink<IDispatch, IID_IVcilinkEvents> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // IDispatch is answered here and everything else by the base. No reference is taken: the
        // sink is a member of LinkRoad and lives exactly as long as that object.
        if (IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        return StackSink::QueryInterface(iid, out);
    }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        // Other events of the link are accepted with S_OK but not counted, so a status event
        // cannot pass for a cell.
        if (id == VCILINKEV_OnIncomingMessage)
            ++frames;
        return S_OK;
    }
    // Runs on over all screens and is not reset; LinkRoad::screen() works with differences.
    int frames = 0;
};

// The bare client: the link's events counted on this thread.
class LinkRoad {
public:
    LinkRoad() {
        vcisim::Script silent;
        silent.mode = vcisim::Script::Mode::Silent;
        m_vci = std::make_unique<vcisim::VciSim>(std::move(silent));
    }
    // The members go in reverse order, so m_sink would be destroyed while m_link is still held.
    // The link is therefore disconnected and the sink unadvised here, before any member goes.
    // After an open() that failed early, m_link is null and there is nothing to undo.
    ~LinkRoad() {
        if (m_link) {
            m_link->Disconnect();
            kvcom::unadvise(m_link.get(), IID_IVcilinkEvents, &m_cookie);
        }
    }
    bool open() {
        // No fixed port is needed here, since this client can be told one. The port in use is read
        // back with port() below.
        if (!m_vci->start(kLinkVci, 0))
            return report("the bare client's VCI could not listen");
        HRESULT hr = m_link.create_instance(L"Vcilink.VcilinkController");
        // The sink is advised before Connect(), so no event of the new connection can be missed.
        if (SUCCEEDED(hr))
            hr = kvcom::advise(m_link.get(), IID_IVcilinkEvents, &m_sink, &m_cookie);
        if (FAILED(hr))
            return report("creating or advising the link");
        const std::string text = m_vci->addressText();
        // Widening character by character is enough, as a dotted address holds only ASCII.
        kvcom::Bstr host(std::wstring(text.begin(), text.end()).c_str());
        m_link->put_IPAddress(host.get());
        m_link->put_PortNumber(m_vci->port());
        // Both ends must agree that the connection stands: Connect() has succeeded and the
        // simulator has seen its client within 5 s. Only then is there someone to take a burst.
        if (FAILED(m_link->Connect()) || !m_vci->waitForConnection(std::chrono::milliseconds(5000)))
            return report("the bare client could not connect");
        return true;
    }
    bool screen(const Bytes& burst) {
        // The target is set before the burst is sent, from the count so far. After the warm-up the
        // count is 3200, so the next screen is done at 6400.
        const int target = m_sink.frames + kCells;
        return m_vci->sendRaw(burst) && pumpUntil([&] { return m_sink.frames >= target; });
    }

private:
    static bool report(const char* what) {
        std::printf("%s\n", what);
        return false;
    }
    std::unique_ptr<vcisim::VciSim> m_vci;
    kvcom::com_ptr<IVcilink> m_link;
    LinkSink m_sink;
    DWORD m_cookie = 0;
};

// EnumChildWindows callback. FALSE ends the search at the first window of the class; without a
// match the caller's handle stays as it was. The enumeration also visits children of children, so
// the depth of the view inside the control does not matter.
BOOL CALLBACK findView(HWND w, LPARAM found) {
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    if (std::wstring(name) != L"KvScanKeypadView")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

// The real control hosted in a window of this thread, connected, launched
// and showing the live screen: done when its last cell shows on screen.
class ControlRoad {
public:
    ControlRoad() : m_vci(vcisim::scanVci()) {}
    // Order matters: the connection is closed while the control still exists, then the bench's
    // reference is released, and only then is the frame destroyed, which takes the host window and
    // its control with it. m_vci goes after this body, so the simulator outlives the connection.
    ~ControlRoad() {
        if (m_scan)
            m_scan->CloseConnection();
        m_scan = {};
        if (m_frame)
            ::DestroyWindow(m_frame);
    }
    // Brings the control to a live, settled screen in steps that each depend on the one before:
    // listen, host, connect, wait for the applications, launch, wait for the view, and work out
    // which pixel to watch. The first failure is printed and ends the attempt.
    bool open() {
        if (!m_vci.start(kControlVci, vcisim::kVciPort))
            return report("the control's VCI could not listen at 127.0.0.160:6800");
        // Must come before the host window is created, because it provides the window class used
        // there.
        if (!kvatl::AxWinInit())
            return report("no host window class");
        // The extra 40 and 60 pixels leave room for border and caption, so the 1200 x 800 host
        // fits in the client area.
        m_frame = ::CreateWindowExW(0, L"STATIC", L"scan bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    0, 0, kViewWidth + 40, kViewHeight + 60, nullptr, nullptr,
                                    nullptr, nullptr);
        // The window text names the control that the host creates; AxGetControl() then hands out
        // its interface.
        HWND host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "ZuzeZudiControl.ScanControl",
                                      WS_CHILD | WS_VISIBLE, 0, 0, kViewWidth, kViewHeight, m_frame,
                                      nullptr, nullptr, nullptr);
        kvcom::com_ptr<IUnknown> control;
        if (!host || FAILED(kvatl::AxGetControl(host, control.put())) ||
            FAILED(control->QueryInterface(IID_IZuzeZudi, m_scan.put_void())))
            return report("the scan tool control could not be hosted");
        // The address of kControlVci with three digits in each part. The two must be changed
        // together, or the control looks for its VCI where nothing listens.
        kvcom::Bstr address(L"127.000.000.160");
        kvcom::Bstr application(L"Global OBD II");
        if (FAILED(m_scan->put_TesterIPAddress(address.get())) || FAILED(m_scan->Activate()) ||
            FAILED(m_scan->OpenConnection()))
            return report("the control could not connect");
        // Launched once the VCI has told its four applications whole.
        if (!pumpUntil([&] {
                // Indexes count from 0, so 3 is the fourth application. An empty description
                // counts as not yet arrived, even when the call succeeds.
                kvcom::unique_bstr id, description;
                return SUCCEEDED(m_scan->GetApplicationInfo(3, id.put(), description.put())) &&
                       description.get() && *description.get();
            }))
            return report("the VCI's applications did not arrive");
        if (FAILED(m_scan->LaunchApplication(application.get())))
            return report("the launch was refused");
        if (!pumpUntil([&] {
                LONG valid = 0;
                // Stays 0 if the call fails, so a failure reads as no image yet.
                m_scan->get_ValidImage(&valid);
                ::EnumChildWindows(m_frame, &findView, reinterpret_cast<LPARAM>(&m_view));
                // All three must hold: a valid image, a view window, and its child 127 visible. As
                // long as m_view is null the test stops before GetDlgItem().
                return valid && m_view && ::IsWindowVisible(::GetDlgItem(m_view, 127));
            }))
            return report("no live screen");
        // The view takes the whole control.
        kvcom::com_ptr<IVerticalToolbar> toolbar;
        if (SUCCEEDED(control->QueryInterface(IID_IVerticalToolbar, toolbar.put_void())))
            toolbar->SetState(0);
        RECT client{};
        // The result is ignored on purpose of flow: if the view does not reach the full width in
        // time, the layout below works with the client size last read.
        pumpUntil([&] {
            ::GetClientRect(m_view, &client);
            return client.right == kViewWidth;
        });
        const LONG style = ::GetWindowLongW(m_view, GWL_STYLE);
        // The position of the screen comes from the layout function, fed with the view's present
        // size and scroll bars, and not from fixed numbers, so the watched pixel follows the
        // layout rules.
        const scan::KeypadLayout layout = scan::ComputeKeypadLayout(
            client.right, client.bottom, (style & WS_VSCROLL) != 0, (style & WS_HSCROLL) != 0,
            ::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL));
        // Whole window pixels per screen pixel: a screenSize of 640 gives 640 / 160 = 4. A size
        // under 160 gives 0, which is refused below.
        const int zoom = layout.screenSize / 160;
        if (!layout.valid || zoom < 1)
            return report("the view is laid out without a screen");
        // The middle of the last cell (line 159, bytes column 19).
        m_lastCell = {layout.screenX + 19 * 8 * zoom + 4 * zoom, layout.screenY + 159 * zoom};
        return true;
    }
    // Sends one screen and waits until the last cell has the new colour. The screen shown before
    // must have the other colour, or the first reading would match before anything was drawn.
    bool screen(const Bytes& burst, bool black) {
        const COLORREF wanted = black ? RGB(0, 0, 0) : RGB(255, 255, 255);
        HDC dc = ::GetDC(m_view);
        // The pixel is read at most once a millisecond, not after every cell.
        auto next = std::chrono::steady_clock::now();
        // A pixel outside the clipping region reads as CLR_INVALID, which is neither colour, so it
        // ends in the timeout and not in a false success.
        const bool shown = m_vci.sendRaw(burst) && pumpUntil([&] {
                               const auto now = std::chrono::steady_clock::now();
                               if (now < next)
                                   return false;
                               next = now + std::chrono::milliseconds(1);
                               return ::GetPixel(dc, m_lastCell.x, m_lastCell.y) == wanted;
                           });
        ::ReleaseDC(m_view, dc);
        return shown;
    }

private:
    static bool report(const char* what) {
        std::printf("%s\n", what);
        return false;
    }
    vcisim::VciSim m_vci;
    HWND m_frame = nullptr;
    // Found by findView() and owned by the control, so it is not destroyed here.
    HWND m_view = nullptr;
    POINT m_lastCell{};
    kvcom::com_ptr<IZuzeZudi> m_scan;
};

} // namespace

// Exit code 0 means the goal was met, 2 that it was missed, and 1 that the set-up failed or a
// screen did not arrive.
int main() {
    if (FAILED(OleInitialize(nullptr)))
        return 1;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const Bytes bursts[] = {screenBurst(false), screenBurst(true)};
    int rc = 1;
    {
        // The inner block ends the lives of both clients before Winsock and OLE are shut down,
        // which their destructors still need.
        LinkRoad link;
        ControlRoad control;
        // One black screen through each client before timing. It also leaves the control's view
        // black, which the first timed screen relies on.
        if (link.open() && control.open() && link.screen(bursts[1]) &&
            control.screen(bursts[1], true)) {
            int block = 0;
            // Both lambdas share block, and only the second advances it, so the bare client must
            // run first in each pair to send the same colour. Block 0 sends bursts[0], white,
            // through both; block 1 sends bursts[1], black.
            const auto times = kvbench::TimeAlternately(
                kBlocks, [&] { return link.screen(bursts[block % 2]); },
                [&] {
                    // Every cell changes: white after the black warm-up, then black.
                    const bool black = block % 2 == 1;
                    ++block;
                    return control.screen(bursts[black ? 1 : 0], black);
                });
            if (times) {
                // The sum over all blocks becomes milliseconds per screen: 0.5 s over 10 blocks is
                // 50 ms.
                const double linkMs = times->firstSeconds / kBlocks * 1e3;
                const double controlMs = times->secondSeconds / kBlocks * 1e3;
                std::printf("bare Vcilink client: %.1f ms per 3200-cell screen\n", linkMs);
                std::printf("scan tool control, drawn: %.1f ms per 3200-cell screen\n", controlMs);
                std::printf("ratio %.2f (goal <= 2)\n", controlMs / linkMs);
                rc = controlMs / linkMs <= 2.0 ? 0 : 2;
            } else {
                std::printf("a screen did not arrive within 10 s\n");
            }
        }
    }
    WSACleanup();
    OleUninitialize();
    return rc;
}
