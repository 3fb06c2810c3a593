// The real chain: QM8800Controller with the J2534 vehicle simulator behind
// it, handed to a VehicleController, driven as the OBD control drives it.
#include "ServerTestSupport.h"

#include "QM8800Comm.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace vehilinktest;

namespace {

std::wstring windowsPath(std::string p) {
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return L"Z:" + std::wstring(p.begin(), p.end());
}

class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        SetEnvironmentVariableA("KV_J2534_SCENARIO", narrow(windowsPath(KV_SCENARIO)).c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{server.create_instance(L"QM8800Comm.QM8800Controller")});
        kvcom::unique_bstr path(windowsPath(KV_SIM_DLL).c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{server->put_J2534DLLPath(path.get())});
        kvcom::unique_bstr name(L"Kelvarin Vehicle Simulator");
        ASSERT_EQ(Hr{S_OK}, Hr{server->put_DeviceName(name.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{server.query(comm)});
        ASSERT_EQ(Hr{S_OK}, Hr{data.create_instance(L"Vehilink.VehicleController")});
        ASSERT_EQ(Hr{S_OK}, Hr{ClientSink::Create(client)});
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        ASSERT_EQ(Hr{S_OK}, Hr{data.query(cpc)});
        ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(DIID_IJ1979DataEvents, point.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(client.get(), &cookie)});
        ASSERT_EQ(Hr{S_OK}, Hr{data->SetVehicleInterface(comm.get())});
    }
    void TearDown() override {
        if (data) {
            data->DisconnectFromVehicle();
            waitFor(0x20, 20000);
            data->ReleaseVehicleInterface();
        }
        if (point)
            point->Unadvise(cookie);
    }
    static std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

    // The first event with that dispid, waiting up to the time-out.
    bool waitFor(DISPID id, int milliseconds, EventRecord* out = nullptr) {
        for (int waited = 0; waited < milliseconds; waited += 20) {
            for (const EventRecord& e : client->Events())
                if (e.id == id) {
                    if (out)
                        *out = e;
                    return true;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    ComScope com;
    kvcom::com_ptr<IQM8800Comm> server;
    kvcom::com_ptr<IJ1979Comm> comm;
    kvcom::com_ptr<IJ1979Data> data;
    kvcom::com_ptr<ClientSink> client;
    kvcom::com_ptr<IConnectionPoint> point;
    DWORD cookie = 0;
};

} // namespace

TEST_F(Chain, ConnectsAndRunsAnEcuScanAndCurrentDataSequence) {
    ASSERT_EQ(Hr{S_OK}, Hr{data->ConnectToVehicle()});
    EventRecord connect{};
    ASSERT_TRUE(waitFor(0x1F, 60000, &connect));
    ASSERT_EQ(0x40500, connect.args[0]);
    VARIANT_BOOL connected = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{data->IsConnected(&connected)});
    EXPECT_EQ(1, connected);
    client->Clear();

    kvcom::unique_safearray ddps = LongArray({28, 39, 40, 1});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPs()});
    ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(ddps.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    EventRecord end{};
    ASSERT_TRUE(waitFor(0x3, 60000, &end));
    std::vector<std::string> trace = client->Trace();
    // The ECUs found, then each command's completion, then the end.
    std::vector<std::string> completions;
    for (const std::string& t : trace)
        if (t.rfind("4:", 0) != 0)
            completions.push_back(t);
    EXPECT_EQ((std::vector<std::string>{"1E:40500", "5:40500", "6:40500", "3:40500"}), completions);
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "4:7E8"));
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "4:7E9"));
}
