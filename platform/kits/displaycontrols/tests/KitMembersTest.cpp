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

// The arguments a case can pass. Number is a text that converts to a number and NotNumber one that
// does not; Text serves as a plain text and, where a number is declared, as another text that is
// refused. NotBool is a text that is no boolean. One is an index that exists in a collection,
// while R8, 42.5, serves as one that does not.
enum class Arg { R8, I4, One, Number, NotNumber, Text, Bool, NotBool };

kvcom::unique_variant Make(Arg a) {
    switch (a) {
    case Arg::R8:
        return R8(42.5);
    case Arg::I4:
        return I4(7);
    case Arg::One:
        return R8(1.0);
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

// One call and the answer it must get. args is in the declared order, first argument first, while
// badArg counts from the last: for {Arg::NotNumber, Arg::R8} the refused argument is at position
// 1, and for {Arg::R8, Arg::Text} at position 0. The default 0 fits the calls with a single
// argument.
struct MemberCase {
    DISPID id;
    WORD flags;
    std::vector<Arg> args;
    HRESULT expected;
    UINT badArg = 0; // on a type mismatch, in DISPPARAMS order (last argument first)
};
// A method that converts its arguments itself names none.
constexpr UINT kNoArgNamed = ~0u;

// kCall sets both flags, as Automation clients do for a call whose result they use, so a plain
// property may answer it too. That is why 257 with kCall and an argument is a wrong count and not
// an unknown member, whereas the method 267 with kGet alone is not found.
constexpr WORD kGet = DISPATCH_PROPERTYGET, kPut = DISPATCH_PROPERTYPUT,
               kCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// The members bar and gauge share.
std::vector<MemberCase> MeterCases(DISPID ownPart) {
    // The cases run in this order on one control. 257 takes a double, a long or a text that is a
    // number; 258 and 260 are objects that can be read but not put; 267 is a method with one
    // number and 271 one that refuses an argument, and neither can be put.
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
    // ownPart is the dispid of a sub-object that only one of the two meters has. The bar passes
    // 261 and the gauge 0, so the same dispid is checked as present on one and as absent on the
    // other.
    if (ownPart)
        cases.push_back({ownPart, kGet, {}, S_OK});
    else
        cases.push_back({261, kGet, {}, DISP_E_MEMBERNOTFOUND});
    return cases;
}

// Member 2 is a boolean, and the long 7 converts to one, whereas the text "perhaps" does not. A
// put of 4 without a value is a wrong count. 15 is a method with one number, found by a call and
// not by a plain get. The last two cases put members that the meters have, 257 and the back
// colour, and the label knows neither.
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

// 10, 11, 15 and 39 hand out objects, and a put of 10 is not found; 1, 6, 22 and 38 take numbers.
// A dispid has meaning only within its own object: 2 is unknown here although the label has it,
// and 257, a value on the meters, is not found either.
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

// Names a failed case in the test's output. The arguments appear as their positions in Arg, so a
// put of Arg::NotNumber to 257 reads "dispid 257 put with 1 argument(s) 4".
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

// Every case on one dispatch interface; a type mismatch names the argument
// that did not convert.
void CheckMembers(IDispatch* d, const std::vector<MemberCase>& members) {
    // The cases share one object and run in order, so a value put by one is still there for the
    // next. EXPECT lets the remaining cases run after a failure.
    for (const MemberCase& m : members) {
        // values owns the variants; reversed below holds plain copies of their bytes that share
        // the same strings. So reversed is not cleared, and values has to live until Invoke
        // returns.
        std::vector<kvcom::unique_variant> values;
        for (Arg a : m.args)
            values.push_back(Make(a));
        std::vector<VARIANT> reversed;
        // DISPPARAMS wants the last argument first: {Arg::R8, Arg::I4} goes out with 7 in
        // rgvarg[0] and 42.5 in rgvarg[1].
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            reversed.push_back(*it->get());
        // A property put must name its new value DISPID_PROPERTYPUT. named lives here, outside the
        // if, because p keeps its address until the call.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS p{reversed.empty() ? nullptr : reversed.data(), nullptr,
                     static_cast<UINT>(reversed.size()), 0};
        if (m.flags == kPut && !reversed.empty()) {
            p.rgdispidNamedArgs = &named;
            p.cNamedArgs = 1;
        }
        kvcom::unique_variant result;
        // 99 is no position in these cases, so a call that refuses an argument without naming it
        // fails the comparison below, even where 0 is expected.
        UINT argErr = 99;
        EXPECT_EQ(Hr{m.expected},
                  Hr{d->Invoke(m.id, IID_NULL, 0x400, m.flags, &p, result.put(), nullptr, &argErr)})
            << Describe(m);
        if (m.expected == DISP_E_TYPEMISMATCH && m.badArg != kNoArgNamed) {
            EXPECT_EQ(argErr, m.badArg) << Describe(m);
        }
    }
}

TEST_F(KitTest, EveryControlAnswersItsDeclaredMembersAndRefusesTheRest) {
    const ControlCase controls[] = {
        {"bar", &CLSID_Bar, &DIID__DBar, MeterCases(261)},
        {"gauge", &CLSID_Gauge, &DIID__DGauge, MeterCases(0)},
        {"label", &CLSID_Label, &DIID__DLabel, kLabelCases},
        {"graph", &CLSID_Graph, &DIID__DGraph, kGraphCases},
    };
    // Each list gets a new control, created but not attached to a host window: the members must
    // answer without one.
    for (const ControlCase& c : controls) {
        SCOPED_TRACE(c.name);
        com_ptr<IDispatch> d = CreateControl(*c.clsid, *c.diid);
        ASSERT_TRUE(d);
        CheckMembers(d.get(), c.members);
    }
}

// The objects the controls hand out answer the same way: each kind declares
// its own members, as the control's own type information would.
struct Step {
    // How to get from one object to the next. kObject reads the property id and stays on its
    // object; kItem and kAdd read it as a collection, then take the item at index or add a new
    // one. Pointer 1, plot 1 and the axes exist from the start and are reached with kItem, while
    // cursors and graph annotations are added first.
    enum Kind { kObject, kItem, kAdd } kind;
    DISPID id; // the property (kObject) or the collection (kItem, kAdd)
    // Counted from 1, and read for kItem only.
    double index = 0;
};

struct SubObjectCase {
    const char* name;
    const CLSID* clsid;
    const IID* diid;
    std::vector<Step> path;
    std::vector<MemberCase> members;
};

// Walks the path one object at a time. {{kItem, 11, 1.0}, {kObject, 10}} reads the axes
// collection, takes axis 1 from it and reads that axis's tick object. The result holds its own
// reference; it is null when a step gives no object, and the callers assert on that. An empty path
// gives the control itself.
com_ptr<IDispatch> Reach(IDispatch* control, const std::vector<Step>& path) {
    // at takes the pointer over without counting, so the AddRef after it pays for the release when
    // at moves on; without it the caller's own reference would be lost.
    com_ptr<IDispatch> at(control);
    control->AddRef();
    for (const Step& step : path) {
        if (!at)
            return nullptr;
        com_ptr<IDispatch> object = Object(at.get(), step.id);
        if (step.kind != Step::kObject && object) {
            const auto index = R8(step.index);
            object = step.kind == Step::kAdd
                         ? ObjectResult(Call(object.get(), 258))
                         : ObjectResult(Call(object.get(), DISPID_VALUE, {&index}));
        }
        // This releases the object just left, so an object further down has to work although
        // nobody here still holds the ones between it and the control.
        at = std::move(object);
    }
    return at;
}

// What every object refuses: members it does not declare, in any form.
std::vector<MemberCase> Undeclared(std::vector<MemberCase> cases) {
    // 4242 is tried as a put, a get and a call. -501 is the stock back colour, which bar and gauge
    // declare themselves: it must not show through on the objects they hand out. These come last,
    // after the object's own cases.
    for (MemberCase m : std::vector<MemberCase>{{4242, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
                                                {4242, kGet, {}, DISP_E_MEMBERNOTFOUND},
                                                {4242, kCall, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
                                                {-501, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})
        cases.push_back(m);
    return cases;
}

TEST_F(KitTest, EveryObjectOfTheControlsAnswersItsDeclaredMembersAndRefusesTheRest) {
    using S = Step;
    // Each entry lists what one kind of object takes and what it refuses, often a dispid that a
    // neighbour has: 19 belongs to the scale's labels and 7 to its ticks, and each is not found on
    // the other. In a collection an index that names no item, 42.5 or the text "ON", is
    // DISP_E_BADINDEX and not a type mismatch. Method 14 names its bad argument, 1 for the first
    // of two; the plot's 23 names none.
    const SubObjectCase objects[] = {
        {"bar font",
         &CLSID_Bar,
         &DIID__DBar,
         {{S::kObject, DISPID_FONT}},
         Undeclared({{2, kPut, {Arg::R8}, S_OK},
                     {2, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {3, kPut, {Arg::Bool}, S_OK},
                     {3, kPut, {Arg::NotBool}, DISP_E_TYPEMISMATCH},
                     {3, kGet, {}, S_OK},
                     {3, kGet, {Arg::I4}, DISP_E_BADPARAMCOUNT},
                     {1, kPut, {Arg::Text}, DISP_E_MEMBERNOTFOUND}})},
        {"bar scale",
         &CLSID_Bar,
         &DIID__DBar,
         {{S::kObject, 258}},
         Undeclared({{14, kCall, {Arg::R8, Arg::I4}, S_OK},
                     {14, kCall, {Arg::Number, Arg::R8}, S_OK},
                     {14, kCall, {Arg::NotNumber, Arg::R8}, DISP_E_TYPEMISMATCH, 1},
                     {14, kCall, {Arg::R8, Arg::Text}, DISP_E_TYPEMISMATCH, 0},
                     {14, kCall, {Arg::R8}, DISP_E_BADPARAMCOUNT},
                     {14, kCall, {Arg::R8, Arg::R8, Arg::R8}, DISP_E_BADPARAMCOUNT},
                     {14, kPut, {Arg::R8}, DISP_E_MEMBERNOTFOUND},
                     {DISPID_CAPTION, kPut, {Arg::Text}, S_OK},
                     {11, kPut, {Arg::Text}, S_OK},
                     {17, kPut, {Arg::I4}, S_OK},
                     {17, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {12, kGet, {}, S_OK},
                     {12, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
                     {10, kGet, {}, S_OK},
                     {10, kCall, {Arg::I4}, DISP_E_BADPARAMCOUNT}})},
        {"bar scale ticks",
         &CLSID_Bar,
         &DIID__DBar,
         {{S::kObject, 258}, {S::kObject, 12}},
         Undeclared({{3, kPut, {Arg::Bool}, S_OK},
                     {3, kPut, {Arg::NotBool}, DISP_E_TYPEMISMATCH},
                     {7, kPut, {Arg::I4}, S_OK},
                     {7, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {19, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"bar scale labels",
         &CLSID_Bar,
         &DIID__DBar,
         {{S::kObject, 258}, {S::kObject, 10}},
         Undeclared({{19, kPut, {Arg::I4}, S_OK},
                     {20, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {3, kPut, {Arg::Bool}, S_OK},
                     {6, kPut, {Arg::Bool}, S_OK},
                     {7, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"bar part",
         &CLSID_Bar,
         &DIID__DBar,
         {{S::kObject, 261}},
         Undeclared({{8, kPut, {Arg::I4}, S_OK},
                     {2, kPut, {Arg::I4}, S_OK},
                     {6, kPut, {Arg::Number}, S_OK},
                     {4, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {4, kPut, {}, DISP_E_BADPARAMCOUNT},
                     {3, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"gauge pointers",
         &CLSID_Gauge,
         &DIID__DGauge,
         {{S::kObject, 260}},
         Undeclared({{DISPID_VALUE, kCall, {Arg::One}, S_OK},
                     {DISPID_VALUE, kGet, {Arg::One}, S_OK},
                     {DISPID_VALUE, kCall, {Arg::R8}, DISP_E_BADINDEX},
                     {DISPID_VALUE, kCall, {}, DISP_E_BADPARAMCOUNT},
                     {DISPID_VALUE, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND},
                     {258, kCall, {}, S_OK},
                     {258, kCall, {Arg::I4}, DISP_E_BADPARAMCOUNT},
                     {258, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"gauge pointer",
         &CLSID_Gauge,
         &DIID__DGauge,
         {{S::kItem, 260, 1.0}},
         Undeclared({{0, kPut, {Arg::R8}, S_OK},
                     {0, kPut, {Arg::Number}, S_OK},
                     {0, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {0, kGet, {}, S_OK},
                     {7, kPut, {Arg::Bool}, S_OK},
                     {7, kPut, {Arg::NotBool}, DISP_E_TYPEMISMATCH},
                     {9, kPut, {Arg::I4}, S_OK},
                     {9, kPut, {Arg::Text}, DISP_E_TYPEMISMATCH},
                     {2, kPut, {Arg::I4}, S_OK},
                     {6, kPut, {Arg::I4}, S_OK},
                     {8, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {257, kPut, {Arg::R8}, DISP_E_MEMBERNOTFOUND}})},
        {"graph axes",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kObject, 11}},
         Undeclared({{DISPID_VALUE, kCall, {Arg::One}, S_OK},
                     {DISPID_VALUE, kCall, {Arg::Text}, DISP_E_BADINDEX},
                     {257, kCall, {}, DISP_E_BADPARAMCOUNT},
                     {259, kCall, {Arg::I4}, DISP_E_BADPARAMCOUNT},
                     {259, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"graph axis",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kItem, 11, 2.0}},
         Undeclared({{14, kCall, {Arg::R8, Arg::R8}, S_OK},
                     {14, kCall, {Arg::Text, Arg::R8}, DISP_E_TYPEMISMATCH, 1},
                     {14, kCall, {}, DISP_E_BADPARAMCOUNT},
                     {11, kPut, {Arg::Text}, S_OK},
                     {9, kPut, {Arg::Bool}, S_OK},
                     {9, kPut, {Arg::NotBool}, DISP_E_TYPEMISMATCH},
                     {10, kGet, {}, S_OK},
                     {12, kGet, {}, S_OK},
                     {15, kGet, {}, S_OK},
                     {15, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"graph axis ticks",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kItem, 11, 1.0}, {S::kObject, 10}},
         Undeclared({{13, kPut, {Arg::Bool}, S_OK},
                     {14, kPut, {Arg::NotBool}, DISP_E_TYPEMISMATCH},
                     {17, kPut, {Arg::Bool}, S_OK},
                     {18, kPut, {Arg::Bool}, S_OK},
                     {15, kPut, {Arg::I4}, S_OK},
                     {16, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {19, kPut, {Arg::I4}, S_OK},
                     {20, kPut, {Arg::I4}, S_OK},
                     {21, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"graph axis labels",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kItem, 11, 1.0}, {S::kObject, 12}},
         Undeclared({{5, kPut, {Arg::I4}, S_OK},
                     {7, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {1, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"graph axis title",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kItem, 11, 1.0}, {S::kObject, 15}},
         Undeclared({{1, kPut, {Arg::I4}, S_OK},
                     {3, kPut, {Arg::Bool}, S_OK},
                     {4, kPut, {Arg::NotBool}, DISP_E_TYPEMISMATCH},
                     {5, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"graph plot",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kItem, 10, 1.0}},
         Undeclared({{4, kPut, {Arg::I4}, S_OK},
                     {4, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {13, kPut, {Arg::I4}, DISP_E_TYPEMISMATCH},
                     {14, kPut, {Arg::I4}, S_OK},
                     {1, kPut, {Arg::I4}, S_OK},
                     {2, kPut, {Arg::I4}, S_OK},
                     {11, kPut, {Arg::Bool}, S_OK},
                     {19, kCall, {}, S_OK},
                     {19, kCall, {Arg::I4}, DISP_E_BADPARAMCOUNT},
                     {23, kCall, {Arg::R8, Arg::I4}, S_OK},
                     {23, kCall, {Arg::R8, Arg::NotNumber}, DISP_E_TYPEMISMATCH, kNoArgNamed},
                     {23, kCall, {Arg::R8}, DISP_E_BADPARAMCOUNT},
                     {21, kCall, {Arg::R8, Arg::R8, Arg::R8}, DISP_E_BADPARAMCOUNT},
                     {23, kPut, {Arg::R8}, DISP_E_MEMBERNOTFOUND}})},
        {"graph cursor",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kAdd, 15}},
         Undeclared({{1, kPut, {Arg::Number}, S_OK},
                     {1, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {2, kPut, {Arg::I4}, S_OK},
                     {3, kPut, {Arg::I4}, S_OK},
                     {4, kPut, {Arg::I4}, S_OK},
                     {5, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {7, kPut, {Arg::I4}, S_OK},
                     {10, kPut, {Arg::Text}, S_OK},
                     {10, kGet, {}, S_OK},
                     {DISPID_ENABLED, kPut, {Arg::Bool}, S_OK},
                     {DISPID_ENABLED, kPut, {Arg::NotBool}, DISP_E_TYPEMISMATCH},
                     {6, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"graph annotation",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kAdd, 39}},
         Undeclared({{10, kCall, {Arg::I4}, S_OK},
                     {10, kCall, {Arg::Text}, DISP_E_TYPEMISMATCH},
                     {10, kCall, {}, DISP_E_BADPARAMCOUNT},
                     {6, kGet, {}, S_OK},
                     {6, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
        {"graph caption",
         &CLSID_Graph,
         &DIID__DGraph,
         {{S::kAdd, 39}, {S::kObject, 6}},
         Undeclared({{1, kPut, {Arg::Text}, S_OK},
                     {4, kPut, {Arg::I4}, S_OK},
                     {6, kPut, {Arg::NotNumber}, DISP_E_TYPEMISMATCH},
                     {8, kCall, {Arg::R8, Arg::R8}, S_OK},
                     {8, kCall, {Arg::R8, Arg::Text}, DISP_E_TYPEMISMATCH},
                     {8, kCall, {Arg::R8}, DISP_E_BADPARAMCOUNT},
                     {2, kPut, {Arg::I4}, DISP_E_MEMBERNOTFOUND}})},
    };
    for (const SubObjectCase& c : objects) {
        SCOPED_TRACE(c.name);
        // A new control for each object, because some paths and cases add items or clear points.
        // control stays alive until object has been checked and released, since locals go in
        // reverse order.
        com_ptr<IDispatch> control = CreateControl(*c.clsid, *c.diid);
        ASSERT_TRUE(control);
        com_ptr<IDispatch> object = Reach(control.get(), c.path);
        ASSERT_TRUE(object);
        CheckMembers(object.get(), c.members);
    }
}

// A refused call on an object changes nothing: the pointer keeps its value,
// the scale its range, a member never declared does not appear by a put.
TEST_F(KitTest, ARefusedCallOnAnObjectLeavesItAsItWas) {
    com_ptr<IDispatch> gauge = CreateControl(CLSID_Gauge, DIID__DGauge);
    ASSERT_TRUE(gauge);
    com_ptr<IDispatch> pointer = Reach(gauge.get(), {{Step::kItem, 260, 1.0}});
    ASSERT_TRUE(pointer);
    ASSERT_EQ(Hr{S_OK}, Hr{Put(pointer.get(), 0, R8(42.5))});
    // The refused put has a value to protect: a put that stored something before it converted
    // would show up in the type or number read next.
    EXPECT_EQ(Hr{DISP_E_TYPEMISMATCH}, Hr{Put(pointer.get(), 0, Text(L"not a number"))});
    kvcom::unique_variant value = Get(pointer.get(), 0);
    EXPECT_EQ(value.get()->vt, VT_R8);
    EXPECT_EQ(value.get()->dblVal, 42.5);
    // Neither the put nor the get after it may find 4242; a control that stored unknown members on
    // being put would answer the get.
    EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND}, Hr{Put(pointer.get(), 4242, I4(5))});
    kvcom::unique_variant unknown;
    EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND},
              Hr{Invoke(pointer.get(), 4242, DISPATCH_PROPERTYGET, {}, &unknown)});

    com_ptr<IDispatch> scale = Object(gauge.get(), 258);
    ASSERT_TRUE(scale);
    // low is good and word is not, so the refused call fails on its second argument. A method that
    // stored each argument as it converted would have taken the first already.
    const auto low = R8(-40), high = R8(215), word = Text(L"not a number");
    Call(scale.get(), 14, {&low, &high});
    EXPECT_EQ(Hr{DISP_E_TYPEMISMATCH}, Hr{Invoke(scale.get(), 14, kCall, {&low, &word})});
    // Reading 14 as a property gives back the arguments of the last accepted call as an array of
    // variants: element 0 is the low end, element 1 the high one, where the refused text would
    // have gone.
    kvcom::unique_variant range = Get(scale.get(), 14);
    ASSERT_EQ(range.get()->vt, VT_ARRAY | VT_VARIANT);
    LONG at = 1;
    kvcom::unique_variant second;
    ASSERT_EQ(Hr{S_OK}, Hr{::SafeArrayGetElement(range.get()->parray, &at, second.put())});
    EXPECT_EQ(second.get()->vt, VT_R8);
    EXPECT_EQ(second.get()->dblVal, 215.0) << "the range set before the refused call";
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
        // The assignment replaces the variant read before; the value comes back as the declared
        // double 12.5, not as the text that was put.
        value = Get(meter.get(), 257);
        EXPECT_EQ(value.get()->vt, VT_R8);
        EXPECT_EQ(value.get()->dblVal, 12.5);
        EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND}, Hr{Put(meter.get(), 4242, I4(5))});
        kvcom::unique_variant unknown;
        EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND},
                  Hr{Invoke(meter.get(), 4242, DISPATCH_PROPERTYGET, {}, &unknown)});
        // A refused get must leave its result empty.
        EXPECT_EQ(unknown.get()->vt, VT_EMPTY);
    }
    // A system colour (a negative long) is a colour.
    com_ptr<IDispatch> label = CreateControl(CLSID_Label, DIID__DLabel);
    ASSERT_TRUE(label);
    // The high bit marks a system colour and the low byte is its index; as a LONG it is
    // -2147483643. It has to come back unchanged, so a check that colours are not negative would
    // break it.
    const LONG windowColour = static_cast<LONG>(0x80000005);
    ASSERT_EQ(Hr{S_OK}, Hr{Put(label.get(), 5, I4(windowColour))});
    EXPECT_EQ(Get(label.get(), 5).get()->lVal, windowColour);
    EXPECT_EQ(Hr{DISP_E_TYPEMISMATCH}, Hr{Put(label.get(), 2, Text(L"perhaps"))});
    // The long 1 is taken as a boolean and read back as VT_BOOL: the member keeps its declared
    // type, not the type it was put with.
    EXPECT_EQ(Hr{S_OK}, Hr{Put(label.get(), 2, I4(1))});
    EXPECT_EQ(Get(label.get(), 2).get()->vt, VT_BOOL);
}

} // namespace
