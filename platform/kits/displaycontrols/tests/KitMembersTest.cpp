// Each control's dispatch interface answers as the control it stands in for:
// what its type library does not declare is not found, arguments of a type
// that does not convert are refused, wrong argument counts are refused, and
// a refused call changes nothing.
#include "KitTestSupport.h"

#include <olectl.h>

#include <string>
#include <vector>

using namespace kittest;
using kvcom::com_ptr;

namespace {

enum class Arg { R8, I4, Number, NotNumber, Text, Bool, NotBool };

kvcom::unique_variant Make(Arg a) {
    switch (a) {
    case Arg::R8:
        return R8(42.5);
    case Arg::I4:
        return I4(7);
    case Arg::Number:
        return Text(L"12.5");
    case Arg::NotNumber:
        return Text(L"not a number");
    case Arg::Text:
        return Text(L"ON");
    case Arg::Bool:
        return Bool(true);
    case Arg::NotBool:
        return Text(L"perhaps");
    }
    return {};
}

struct MemberCase {
    DISPID id;
    WORD flags;
    std::vector<Arg> args;
    HRESULT expected;
};

constexpr WORD kGet = DISPATCH_PROPERTYGET, kPut = DISPATCH_PROPERTYPUT,
               kCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// The members bar and gauge share.
std::vector<MemberCase> MeterCases(DISPID ownPart) {
    std::vector<MemberCase> cases = {
        {DISPID_BACKCOLOR, kPut, {Arg::I4}, S_OK},
        {DISPID_BACKCOLOR, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
        {DISPID_BACKCOLOR, kGet, {}, S_OK},
        {DISPID_BACKCOLOR, kGet, {Arg::I4}, DISP_E_BADPARAMCOUNT},
        {DISPID_FORECOLOR, kPut, {Arg::I4}, S_OK},
        {DISPID_FORECOLOR, kPut, {Arg::Text}, DISP_E_TYPEMISMATCH},
        {DISPID_FONT, kGet, {}, S_OK},
        {257, kPut, {Arg::R8}, S_OK},
        {257, kPut, {Arg::I4}, S_OK},
        {257, kPut, {Arg::Number}, S_OK},
        {257, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
        {257, kCall, {Arg::I4}, DISP_E_BADPARAMCOUNT},
        {258, kGet, {}, S_OK},
        {258, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
        {260, kGet, {}, S_OK},
        {260, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
        {267, kCall, {Arg::I4}, S_OK},
        {267, kCall, {Arg::Number}, S_OK},
        {267, kCall, {Arg::Text}, DISP_E_TYPEMISMATCH},
        {267, kCall, {}, DISP_E_BADPARAMCOUNT},
        {267, kCall, {Arg::I4, Arg::I4}, DISP_E_BADPARAMCOUNT},
        {267, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
        {267, kGet, {}, DISP_E_MEMBERNOTFOUND},
        {271, kCall, {Arg::I4}, DISP_E_BADPARAMCOUNT},
        {271, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
        {4242, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
        {4242, kGet, {}, DISP_E_MEMBERNOTFOUND},
        {4242, kCall, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
        {1, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
    };
    if (ownPart)
        cases.push_back({ownPart, kGet, {}, S_OK});
    else
        cases.push_back({261, kGet, {}, DISP_E_MEMBERNOTFOUND});
    return cases;
}

const std::vector<MemberCase> kLabelCases = {
    {1, kPut, {Arg::I4}, S_OK},
    {1, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
    {1, kGet, {Arg::I4}, DISP_E_BADPARAMCOUNT},
    {2, kPut, {Arg::Bool}, S_OK},
    {2, kPut, {Arg::I4}, S_OK},
    {2, kPut, {Arg::NotBool}, DISP_E_TYPEMISMATCH},
    {3, kPut, {Arg::Text}, S_OK},
    {4, kPut, {Arg::Text}, S_OK},
    {4, kPut, {}, DISP_E_BADPARAMCOUNT},
    {5, kPut, {Arg::I4}, S_OK},
    {5, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
    {6, kPut, {Arg::I4}, S_OK},
    {15, kCall, {Arg::I4}, S_OK},
    {15, kCall, {Arg::Text}, DISP_E_TYPEMISMATCH},
    {15, kCall, {}, DISP_E_BADPARAMCOUNT},
    {15, kGet, {}, DISP_E_MEMBERNOTFOUND},
    {19, kCall, {Arg::I4}, DISP_E_BADPARAMCOUNT},
    {7, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
    {257, kPut, {Arg::R8}, DISP_E_MEMBERNOTFOUND},
    {DISPID_BACKCOLOR, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
};

const std::vector<MemberCase> kGraphCases = {
    {1, kPut, {Arg::I4}, S_OK},
    {1, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
    {22, kPut, {Arg::I4}, S_OK},
    {38, kPut, {Arg::I4}, S_OK},
    {38, kPut, {Arg::Text}, DISP_E_TYPEMISMATCH},
    {6, kPut, {Arg::I4}, S_OK},
    {6, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
    {6, kGet, {}, S_OK},
    {10, kGet, {}, S_OK},
    {11, kGet, {}, S_OK},
    {15, kGet, {}, S_OK},
    {39, kGet, {}, S_OK},
    {10, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
    {39, kGet, {Arg::I4}, DISP_E_BADPARAMCOUNT},
    {23, kCall, {Arg::I4}, DISP_E_BADPARAMCOUNT},
    {2, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
    {2, kGet, {}, DISP_E_MEMBERNOTFOUND},
    {257, kCall, {}, DISP_E_MEMBERNOTFOUND},
};

struct ControlCase {
    const char* name;
    const CLSID* clsid;
    const IID* diid;
    std::vector<MemberCase> members;
};

std::string Describe(const MemberCase& m) {
    std::string text = "dispid " + std::to_string(m.id) +
                       (m.flags == kPut   ? " put"
                        : m.flags == kGet ? " get"
                                          : " call") +
                       " with " + std::to_string(m.args.size()) + " argument(s)";
    for (Arg a : m.args)
        text += " " + std::to_string(static_cast<int>(a));
    return text;
}

TEST_F(KitTest, EveryControlAnswersItsDeclaredMembersAndRefusesTheRest) {
    const ControlCase controls[] = {
        {"bar", &CLSID_Bar, &DIID__DBar, MeterCases(261)},
        {"gauge", &CLSID_Gauge, &DIID__DGauge, MeterCases(0)},
        {"label", &CLSID_Label, &DIID__DLabel, kLabelCases},
        {"graph", &CLSID_Graph, &DIID__DGraph, kGraphCases},
    };
    for (const ControlCase& c : controls) {
        SCOPED_TRACE(c.name);
        com_ptr<IDispatch> d = CreateControl(*c.clsid, *c.diid);
        ASSERT_TRUE(d);
        for (const MemberCase& m : c.members) {
            std::vector<kvcom::unique_variant> values;
            for (Arg a : m.args)
                values.push_back(Make(a));
            std::vector<VARIANT> reversed;
            for (auto it = values.rbegin(); it != values.rend(); ++it)
                reversed.push_back(*it->get());
            DISPID named = DISPID_PROPERTYPUT;
            DISPPARAMS p{reversed.empty() ? nullptr : reversed.data(), nullptr,
                         static_cast<UINT>(reversed.size()), 0};
            if (m.flags == kPut && !reversed.empty()) {
                p.rgdispidNamedArgs = &named;
                p.cNamedArgs = 1;
            }
            kvcom::unique_variant result;
            UINT argErr = 99;
            EXPECT_EQ(Hr{m.expected}, Hr{d->Invoke(m.id, IID_NULL, 0x400, m.flags, &p, result.put(),
                                                   nullptr, &argErr)})
                << Describe(m);
            if (m.expected == DISP_E_TYPEMISMATCH) {
                EXPECT_EQ(argErr, 0u) << Describe(m);
            }
        }
    }
}

// A refused put keeps what was there: the value stays, a member that was
// never declared does not appear by being put.
TEST_F(KitTest, ARefusedPutLeavesTheControlAsItWas) {
    for (const auto& [clsid, diid] :
         {std::pair{&CLSID_Bar, &DIID__DBar}, std::pair{&CLSID_Gauge, &DIID__DGauge}}) {
        com_ptr<IDispatch> meter = CreateControl(*clsid, *diid);
        ASSERT_TRUE(meter);
        ASSERT_EQ(Hr{S_OK}, Hr{Put(meter.get(), 257, R8(42.5))});
        EXPECT_EQ(Hr{DISP_E_TYPEMISMATCH}, Hr{Put(meter.get(), 257, Text(L"not a number"))});
        kvcom::unique_variant value = Get(meter.get(), 257);
        EXPECT_EQ(value.get()->vt, VT_R8);
        EXPECT_EQ(value.get()->dblVal, 42.5);
        // A text that is a number is the number.
        ASSERT_EQ(Hr{S_OK}, Hr{Put(meter.get(), 257, Text(L"12.5"))});
        value = Get(meter.get(), 257);
        EXPECT_EQ(value.get()->vt, VT_R8);
        EXPECT_EQ(value.get()->dblVal, 12.5);
        EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND}, Hr{Put(meter.get(), 4242, I4(5))});
        kvcom::unique_variant unknown;
        EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND},
                  Hr{Invoke(meter.get(), 4242, DISPATCH_PROPERTYGET, {}, &unknown)});
        EXPECT_EQ(unknown.get()->vt, VT_EMPTY);
    }
    // A system colour (a negative long) is a colour.
    com_ptr<IDispatch> label = CreateControl(CLSID_Label, DIID__DLabel);
    ASSERT_TRUE(label);
    const LONG windowColour = static_cast<LONG>(0x80000005);
    ASSERT_EQ(Hr{S_OK}, Hr{Put(label.get(), 5, I4(windowColour))});
    EXPECT_EQ(Get(label.get(), 5).get()->lVal, windowColour);
    EXPECT_EQ(Hr{DISP_E_TYPEMISMATCH}, Hr{Put(label.get(), 2, Text(L"perhaps"))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(label.get(), 2, I4(1))});
    EXPECT_EQ(Get(label.get(), 2).get()->vt, VT_BOOL);
}

} // namespace
