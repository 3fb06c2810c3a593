// A 128 KB software upload of tester maintenance (the release configuration
// read and checked, 1024 checked blocks through the text monitor, progress
// events) against its floor: as many bare 130-byte monitor writes with the
// same prompts, through the same monitor to the same simulated tester on the
// tests' tester line (COM25, simulator on COM26), in one run. Prints the time
// of each and their ratio (goal: at most 1.2).
#include "BenchSupport.h"
#include "DnvComm.h"
#include "DnvFennick.h"
#include "ReleaseFile.h"
#include "TesterSim.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <chrono>
#include <cstdio>
#include <vector>
#include <fstream>
#include <string>

namespace {

// Times two ways of sending 128 KB to a simulated tester: the maintenance object's own upload, and
// plain writes through the monitor object taken from the same link. main starts the simulator,
// opens the link and connects the event sink, then times the two in alternation. The upload
// reports back through events, so its lambda pumps messages until the sink has counted an end or
// an error. The bare writes are synchronous and stop at the first failure.
constexpr long kLinkComPort = 25;
constexpr int kSimComPort = 26;
// 131072 bytes, which is 1024 blocks of 128.
constexpr long kImageBytes = 128 * 1024;
constexpr int kRounds = 2;

class UploadSink : public kvbench::StackSink<IDispatch, DIID_ITesterMaintEvents> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    // Progress counts as an end when both numbers agree, so partial reports change nothing. Ids
    // other than 1 and 2 are accepted and ignored.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        if (id == 2)
            ++errors;
        // Declared order: bytes sent, total (passed reversed).
        if (id == 1 && p && p->cArgs == 2 && p->rgvarg[1].lVal == p->rgvarg[0].lVal)
            ++finished;
        return S_OK;
    }
    int finished = 0;
    int errors = 0;
};

// Builds a release file with one image at 0x100000 and returns its path. The fill is i * 13 cut to
// a byte, so byte 20 holds 260 - 256 = 4. The output stream is a temporary, so the file is flushed
// and closed before the path is returned.
std::wstring writeRelease() {
    kvrelease::Image image;
    image.loadAddress = 0x100000;
    image.bytes.resize(kImageBytes);
    for (long i = 0; i < kImageBytes; ++i)
        image.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 13);
    const auto file = kvrelease::buildReleaseFile({image});
    // A working file of the run, not one for people to look at.
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"kv-maint-bench.rcf";
    std::ofstream(path.c_str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return path;
}

// Makes 128 data bytes followed by a two-byte check, high byte first. The data is summed as 64
// big-endian words modulo 65536 and the check is the negated sum, so all 65 words add up to zero.
// For j = 0 the sum is 0xD000 and the check 0x3000, sent as 30 00.
std::vector<std::uint8_t> block(int j) {
    std::vector<std::uint8_t> b(128);
    std::uint16_t sum = 0;
    for (int i = 0; i < 128; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + j);
    for (int i = 0; i < 128; i += 2)
        sum = static_cast<std::uint16_t>(sum + ((b[i] << 8) | b[i + 1]));
    const std::uint16_t check = static_cast<std::uint16_t>(0u - sum);
    b.push_back(static_cast<std::uint8_t>(check >> 8));
    b.push_back(static_cast<std::uint8_t>(check));
    return b;
}

// Owns both variants and clears them whether or not the write succeeded; reply is initialised
// first so that clearing it is valid even if the call never fills it.
bool write(IMonitorMode* monitor, const std::vector<std::uint8_t>& bytes, short prompt) {
    VARIANT v = kvbench::ByteArray(bytes), reply;
    VariantInit(&reply);
    const HRESULT hr = monitor->Write(v, 2000, prompt, &reply);
    VariantClear(&v);
    VariantClear(&reply);
    return SUCCEEDED(hr);
}

// Sends the characters without a terminating zero. The prompt is '!' because data blocks follow
// each command.
bool command(IMonitorMode* monitor, const char* text) {
    const std::string s(text);
    return write(monitor, std::vector<std::uint8_t>(s.begin(), s.end()), '!');
}

} // namespace

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    // Stays 1 unless all rounds complete. The inner scope releases every COM pointer before
    // CoUninitialize runs.
    int rc = 1;
    {
        testersim::Script script;
        script.monitor = testersim::Script::Monitor::FennickTester;
        testersim::TesterSim sim(script);
        kvcom::com_ptr<ITesterMaint> maint;
        kvcom::com_ptr<IProtocol2> protocol;
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        kvcom::com_ptr<IConnectionPoint> point;
        kvcom::com_ptr<IUnknown> object;
        kvcom::com_ptr<IMonitorMode> monitor;
        UploadSink sink;
        DWORD cookie = 0;
        // Raised just before each stage of the && chain, which stops at the first failure, so it
        // ends up naming the failed stage: 1 simulator, 2 object, 3 port, 4 detection, 5 monitor.
        int step = 0;
        const bool open =
            ++step && sim.startSerial(kSimComPort) && ++step &&
            SUCCEEDED(maint.create_instance(L"DnvFennick.TesterMaint")) && ++step &&
            SUCCEEDED(maint.query(protocol)) && SUCCEEDED(protocol->put_PortNumber(kLinkComPort)) &&
            SUCCEEDED(protocol->put_SupportedProtocols(MonitorModeProtocol)) && ++step &&
            protocol->AutoDetectProtocol(2) == 0x00041001 && ++step &&
            SUCCEEDED(protocol->get_ProtocolObject(object.put())) &&
            SUCCEEDED(object.query(monitor)) && SUCCEEDED(maint.query(cpc)) &&
            SUCCEEDED(cpc->FindConnectionPoint(DIID_ITesterMaintEvents, point.put())) &&
            SUCCEEDED(point->Advise(&sink, &cookie));
        const std::wstring file = writeRelease();
        kvcom::Bstr path(file.c_str());
        auto upload = [&] {
            // The sink's counts run on across rounds, so an end is recognised by growth over this
            // value. The error count is never reset, so one error fails every later upload as
            // well.
            const int before = sink.finished;
            if (FAILED(maint->Upload(path.get(), 1)))
                return false;
            // The run takes the thread from its first dispatch to its end.
            MSG m;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (sink.finished == before && sink.errors == 0 &&
                   std::chrono::steady_clock::now() < end) {
                // Wakes for a message or after 100 ms, so the deadline is still checked when
                // nothing arrives.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
                while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&m);
            }
            return sink.finished > before && sink.errors == 0;
        };
        auto bare = [&] {
            // 1024 - 1 = 1023 blocks; the block at the lowest address is sent separately at the
            // end.
            const int blocks = kImageBytes / 128 - 1;
            // The numbers are hexadecimal: 0x1FF80 is 130944 bytes, or 1023 blocks of 128,
            // starting one block (0x80) above 0x100000.
            if (!command(monitor.get(), "FLB 100080 1FF80\r"))
                return false;
            // Within a range each block expects '!', except the last (j = 1022), which expects
            // '>'.
            for (int j = 0; j < blocks; ++j)
                if (!write(monitor.get(), block(j), j == blocks - 1 ? '>' : '!'))
                    return false;
            return command(monitor.get(), "FLB 100000 80\r") && write(monitor.get(), block(0), '>');
        };
        if (!open) {
            std::printf("could not open the tester line (step %d: simulator, object, port, "
                        "detection, monitor)\n",
                        step);
        } else {
            // The order of the arguments decides the results: firstSeconds belongs to bare and
            // secondSeconds to upload. Both cover the same number of rounds, so their ratio needs
            // no division by kRounds.
            const auto times = kvbench::TimeAlternately(kRounds, bare, upload);
            if (times) {
                std::printf("bare 1024 monitor blocks: %.2f s\n", times->firstSeconds / kRounds);
                std::printf("128 KB upload: %.2f s\n", times->secondSeconds / kRounds);
                std::printf("ratio: %.2f (goal <= 1.2)\n",
                            times->secondSeconds / times->firstSeconds);
                // Completing the rounds is enough; a ratio above the goal does not change the exit
                // code.
                rc = 0;
            } else {
                std::printf("a round failed (errors %d)\n", sink.errors);
            }
        }
        // The sink lives on the stack and is destroyed before the COM pointers declared above it,
        // so the connection has to be cut here.
        if (point)
            point->Unadvise(cookie);
    }
    CoUninitialize();
    return rc;
}
