// While a tester is connected the settings its thread reads cannot change:
// the VCI address and port are refused like the COM port and baud rate.
#include "InProcessSupport.h"
#include "LinkTestSupport.h"

using namespace linktest;

namespace {

constexpr HRESULT kAlreadyConnected = static_cast<HRESULT>(0x8004040A);

TEST_F(InProcessControl, StartsOnTheTesterPictureWithNoData) {
    EXPECT_EQ(Record().GetCurrentView(), kvlink::kViewTesterPicture);
    EXPECT_EQ(Record().GetDataType(), kvlink::kDataNone);
    EXPECT_EQ(Record().GetTesterType(), TYPE_PAX1);
    ASSERT_EQ(Hr{S_OK}, Hr{object->ActivateLiveMode()});
    EXPECT_EQ(Record().GetCurrentView(), kvlink::kViewTesterPicture) << "the tester picture";
    EXPECT_TRUE(Record().IsLiveMode());
}

TEST_F(InProcessControl, ConnectedTesterKeepsItsSettings) {
    ASSERT_EQ(Hr{S_OK}, Hr{object->put_VCIIPAddress(kvcom::unique_bstr(L"10.0.0.7").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{object->put_VCIPortNumber(5004)});
    ASSERT_EQ(Hr{S_OK}, Hr{object->put_VCIMode(1)});
    object->SetConnectionStatus(KVW_S2_STATUS_CONNECTED);
    VARIANT_BOOL connected = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{object->IsConnected(&connected)});
    EXPECT_EQ(connected, 1) << "1, not -1";

    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_VCIIPAddress(kvcom::unique_bstr(L"x").get())});
    EXPECT_EQ(LastError().description, L"Unable to change setting since connected to Tester.");
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_VCIPortNumber(1)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_COMPort(2)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_BaudRate(19200)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_TesterType(TYPE_FENNICK)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_VCIMode(0)});
    EXPECT_EQ(Hr{S_OK}, Hr{object->put_VCIMode(2)}) << "no change needs no refusal";

    kvcom::unique_bstr address;
    LONG port = 0, mode = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{object->get_VCIIPAddress(address.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{object->get_VCIPortNumber(&port)});
    ASSERT_EQ(Hr{S_OK}, Hr{object->get_VCIMode(&mode)});
    EXPECT_STREQ(address.c_str(), L"10.0.0.7");
    EXPECT_EQ(port, 5004);
    EXPECT_EQ(mode, 1);

    ASSERT_EQ(Hr{S_OK}, Hr{object->Disconnect()});
    EXPECT_EQ(Hr{S_OK}, Hr{object->put_VCIPortNumber(1)});
}

} // namespace
