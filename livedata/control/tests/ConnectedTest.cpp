// While a tester is connected the settings its thread reads cannot change:
// the VCI address and port are refused like the COM port and baud rate.
#include "InProcessSupport.h"
#include "LinkTestSupport.h"

using namespace linktest;

namespace {

// The cast is needed because the literal has its top bit set, so it is an unsigned value too large
// for the signed HRESULT. That same bit makes it a failure code, and 0x8004 places it in the
// interface-defined range.
constexpr HRESULT kAlreadyConnected = static_cast<HRESULT>(0x8004040A);

TEST_F(InProcessControl, StartsOnTheTesterPictureWithNoData) {
    EXPECT_EQ(Record().GetCurrentView(), kvlink::kViewTesterPicture);
    EXPECT_EQ(Record().GetDataType(), kvlink::kDataNone);
    EXPECT_EQ(Record().GetTesterType(), TYPE_PAX1);
    ASSERT_EQ(Hr{S_OK}, Hr{object->ActivateLiveMode()});
    EXPECT_EQ(Record().GetCurrentView(), kvlink::kViewTesterPicture) << "the tester picture";
    EXPECT_TRUE(Record().IsLiveMode());
}

// The views' popup: "Clear" goes on top while live, once however often the
// popup is asked for (a fed snapshot's popup has none: the hosted view
// tests).
TEST_F(InProcessControl, TheViewPopupPutsClearOnTopOnlyWhileLive) {
    constexpr UINT kClear = 32787, kList = 32770;
    // Walks the menu by position and compares ids, because a lookup by command id stops at the
    // first match and would hide a second "Clear".
    auto clears = [](HMENU menu) {
        int n = 0;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
            n += ::GetMenuItemID(menu, i) == kClear;
        return n;
    };
    ASSERT_EQ(Hr{S_OK}, Hr{object->ActivateLiveMode()});
    // The second round catches an insertion repeated on a menu that already has the item: the
    // count would then be 2.
    for (int asked = 1; asked <= 2; ++asked) {
        HMENU menu = object->GetViewPopupMenu(0);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(::GetMenuItemID(menu, 0), kClear) << asked;
        EXPECT_EQ(::GetMenuItemID(menu, 1), kList) << asked;
        EXPECT_EQ(clears(menu), 1) << asked;
        char text[32] = {};
        ::GetMenuStringA(menu, kClear, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "Clear");
    }
}

TEST_F(InProcessControl, ConnectedTesterKeepsItsSettings) {
    ASSERT_EQ(Hr{S_OK}, Hr{object->put_VCIIPAddress(kvcom::unique_bstr(L"10.0.0.7").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{object->put_VCIPortNumber(5004)});
    ASSERT_EQ(Hr{S_OK}, Hr{object->put_VCIMode(1)});
    // The settings above must be written before this call, since the same setters are refused once
    // the status is connected.
    object->SetConnectionStatus(KVW_S2_STATUS_CONNECTED);
    VARIANT_BOOL connected = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{object->IsConnected(&connected)});
    EXPECT_EQ(connected, 1) << "1, not -1";

    // The refused "x" must leave no trace: the address read back further down is still 10.0.0.7.
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_VCIIPAddress(kvcom::unique_bstr(L"x").get())});
    EXPECT_EQ(LastError().description, L"Unable to change setting since connected to Tester.");
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_VCIPortNumber(1)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_COMPort(2)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_BaudRate(19200)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_TesterType(TYPE_FENNICK)});
    EXPECT_EQ(Hr{kAlreadyConnected}, Hr{object->put_VCIMode(0)});
    // Mode 1 is stored, so 2 counts as the same setting: it is accepted and the mode still reads
    // back as 1, whereas 0 is a real change and is refused.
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
    // The very value refused while connected is accepted now, so the refusal depends on the
    // connection and not on the number.
    EXPECT_EQ(Hr{S_OK}, Hr{object->put_VCIPortNumber(1)});
}

} // namespace
