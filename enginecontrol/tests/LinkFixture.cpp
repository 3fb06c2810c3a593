#include "LinkFixture.h"

#include "kvtesting/TestSupport.h"

#include <atomic>
#include <cstdlib>

namespace analyzertest {

using namespace kvanalyzer;

Recorder::Recorder() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Recorder::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvAnalyzerTestRecorder";
    RegisterClassW(&wc);
    m_wnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            wc.hInstance, nullptr);
    SetWindowLongPtrW(m_wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Recorder::~Recorder() {
    DestroyWindow(m_wnd);
}

LRESULT CALLBACK Recorder::Proc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<Recorder*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && msg >= WM_USER) {
        self->m_posted.push_back({msg, w, l});
        return 0;
    }
    return DefWindowProcW(wnd, msg, w, l);
}

std::vector<Posted> Recorder::of(UINT msg) const {
    std::vector<Posted> r;
    for (const Posted& p : m_posted)
        if (p.msg == msg)
            r.push_back(p);
    return r;
}

std::uint32_t LinkTest::ownAddress() {
    // 127.<100 + slot>.<process>.<case>: slots run side by side, and cases of
    // one process one after the other, each on an address of its own.
    static std::atomic<int> cases{0};
    int slot = 0;
    if (const char* s = std::getenv("KV_SLOT"))
        slot = std::atoi(s) % 100;
    const int process = static_cast<int>(GetCurrentProcessId() % 250) + 1;
    const int n = ++cases % 250 + 1;
    return (127u << 24) | (static_cast<std::uint32_t>(100 + slot) << 16) |
           (static_cast<std::uint32_t>(process) << 8) | static_cast<std::uint32_t>(n);
}

void LinkTest::SetUp() {
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    address = ownAddress();
    bitmap = std::make_unique<CAnalyzerBitmapStore>();
    targets.control = control.window();
    targets.uploadDialog = control.window();
    targets.bitmap = bitmap.get();
    targets.fileList = &fileList;
    targets.testerInfo = &testerInfo;
    thread = std::make_unique<CAnalyzerIoThread>(targets);
    ASSERT_TRUE(thread->Start());
    ASSERT_NE(nullptr, thread->Window());
}

void LinkTest::TearDown() {
    if (thread) {
        if (thread->Window()) {
            post(LM_CLOSE);
            waitFor(CM_CLOSED, control.of(CM_CLOSED).size() + 1, 3000);
        }
        EXPECT_TRUE(thread->Close(5000));
        thread.reset();
    }
    peer.reset();
    CoUninitialize();
}

void LinkTest::startAnalyzer(bool neverAccept) {
    testersim::StreamScript script = analyzer.script();
    script.neverAccept = neverAccept;
    peer = std::make_unique<testersim::StreamPeer>(std::move(script));
    ASSERT_TRUE(peer->listen(kAnalyzerPort, address)) << std::hex << address;
}

void LinkTest::post(UINT msg, WPARAM w, LPARAM l) {
    ASSERT_TRUE(PostMessageW(thread->Window(), msg, w, l));
}

void LinkTest::connect() {
    const std::size_t before = control.of(CM_CONNECT_RESULT).size();
    post(LM_CONNECT, 0, static_cast<LPARAM>(address));
    ASSERT_TRUE(waitFor(CM_CONNECT_RESULT, before + 1));
    ASSERT_EQ(S_OK, static_cast<HRESULT>(control.of(CM_CONNECT_RESULT).back().l));
    ASSERT_TRUE(peer->waitForConnection(std::chrono::seconds(5)));
}

bool LinkTest::waitFor(UINT msg, std::size_t count, int boundMs) {
    return kvtest::PumpUntil([&] { return control.of(msg).size() >= count; }, boundMs);
}

bool LinkTest::waitForRequests(std::size_t count, int boundMs) {
    return kvtest::PumpUntil([&] { return analyzer.requestIds().size() >= count; }, boundMs);
}

std::vector<std::uint8_t> LinkTest::storedPicture() {
    std::vector<std::uint8_t> out;
    bitmap->Lock();
    const std::uint8_t* file = nullptr;
    if (bitmap->GetImage(&file))
        out.assign(file + kBitsOffset, file + kBitsOffset + kPixelBytes);
    bitmap->Unlock();
    return out;
}

std::vector<std::uint8_t> Pattern(int depth, int seed) {
    std::vector<std::uint8_t> p(kPixelBytes);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int v = (x / (8 + seed) + y / 16 + seed) % (depth == 4 ? 16 : 4);
            p[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(depth == 4 ? v : v * 64);
        }
    return p;
}

} // namespace analyzertest
