// ECU descriptions by protocol id type, through the server, and the filter.
#include "ServerTestSupport.h"

using namespace vehilinktest;

TEST_F(ControllerFixture, DescribesEcusByIdAndIdType) {
    struct Case {
        LONG idType;
        ULONG id;
        LONG wantType;
        const wchar_t* text;
    };
    // Id type 2 is looked up by the whole identifier. For type 3 the low byte decides: 0x18DAF110
    // is address 0x10. The same address can differ by type: 0x20 is the chassis under 3 but
    // unknown under 1. Neighbours such as 0x0F and 0x10 or 0x1F and 0x20 pin down where ranges
    // end.
    const Case cases[] = {
        {2, 0x7E8, 1, L"ECM1"},
        {2, 0x7E9, 3, L"TCM/ECM2"},
        {2, 0x7EA, 3, L"HCM/ECM3/TCM"},
        {2, 0x7EB, 4, L"BAT"},
        {2, 0x7EC, 3, L"TCM2/ECM2"},
        {2, 0x7ED, 3, L"HCM/ETC"},
        {2, 0x7EE, 1, L"ECM2"},
        {2, 0x7EF, 0, L"<unknown>"},
        {3, 0x18DAF1C9, 4, L"BAT"},
        {3, 0x18DAF110, 1, L"Engine"},
        {3, 0x18DAF100, 3, L"Powertrain"},
        {3, 0x18DAF11F, 2, L"Transmission"},
        {3, 0x18DAF120, 5, L"Chassis"},
        {3, 0x18DAF1C7, 6, L"Body"},
        {3, 0x18DAF1CC, 0, L"<unknown>"},
        {1, 0x41, 2, L"Transmission"},
        {1, 0x40, 1, L"Engine"},
        {1, 0x10, 1, L"Engine"},
        {1, 0x0F, 3, L"Powertrain"},
        {1, 0x20, 0, L"<unknown>"},
    };
    for (const Case& c : cases) {
        fake->idType = c.idType;
        // The server must know the ECU, since GetECUInfo refuses any other, so the fake is given
        // just this one.
        fake->ecus = {c.id};
        LONG idType = -1, type = -1;
        kvcom::unique_bstr text;
        ASSERT_EQ(Hr{S_OK}, Hr{data->GetECUInfo(c.id, &idType, &type, text.put())}) << c.id;
        EXPECT_EQ(c.idType, idType) << std::hex << c.id;
        EXPECT_EQ(c.wantType, type) << std::hex << c.id;
        EXPECT_STREQ(c.text, text.c_str()) << std::hex << c.id;
    }
}

TEST_F(ControllerFixture, AnIdTypeOutsideTheThreeLeavesTheTypeAndGivesNoText) {
    fake->idType = 7;
    // 55 is no real type. Finding it unchanged shows that the call leaves the type alone, while an
    // id type of 7 is reported as 0.
    LONG idType = -1, type = 55;
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetECUInfo(0x7E8, &idType, &type, text.put())});
    EXPECT_EQ(0, idType);
    EXPECT_EQ(55, type);
    EXPECT_STREQ(L"", text.c_str());
}

TEST_F(ControllerFixture, AnEcuTheServerDoesNotKnowIsAnInvalidArgument) {
    LONG idType = 0, type = 0;
    // A raw BSTR shows directly that a refused call hands over no string, so there is nothing to
    // free.
    BSTR text = nullptr;
    ClearErrorInfo();
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{data->GetECUInfo(0x7E0, &idType, &type, &text)});
    EXPECT_EQ(kTextInvalid, ErrorText());
    EXPECT_EQ(nullptr, text);
}

TEST_F(ControllerFixture, EcuListAndFilterComeFromTheServer) {
    fake->ecus = {0x7E8, 0x7E9};
    LONG count = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetECUCount(&count)});
    EXPECT_EQ(2, count);
    kvcom::unique_safearray list;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetECUList(list.put())});
    EXPECT_EQ(2u, list.count());
    // The list names the same ECU twice and uses unsigned elements; both are accepted.
    kvcom::unique_safearray filter = LongArray({0x7E9, 0x7E9}, VT_UI4);
    EXPECT_EQ(Hr{S_OK}, Hr{data->SetECUFilter(filter.get())});
    // Zeroing the descriptor makes its dimension count 0. It lives on the stack and owns no data,
    // so it must not be passed to SafeArrayDestroy.
    SAFEARRAY noDims{}; // a descriptor without dimensions: "no filter"
    EXPECT_EQ(Hr{S_OK}, Hr{data->SetECUFilter(&noDims)});
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetECUCount(&count)}) << "the filter changes no result";
    EXPECT_EQ(2, count);
}
