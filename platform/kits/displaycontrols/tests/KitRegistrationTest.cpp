// The kit as regsvr32 registered it: the type library by its id and
// version, the four controls and their dispatch and event interfaces.
#include "KitTestSupport.h"

using namespace kittest;

namespace {

// Checks what registration has to provide before a client can use the controls: a type library
// found through the registry, type information for each class and interface, and objects that
// agree with it. Both tests walk the kControls table, so a control added there is covered by each
// of them. The first reads only the type library, using EventParameters to compare event
// signatures; the second creates the controls and asks the live objects. Both need the kit to be
// registered on the machine.
const GUID kLibId = {0xD940E4E4, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};

// The ids are held by pointer, so class and interface ids, which are all GUIDs, can be walked in
// one list.
struct ControlIds {
    const char* name;
    const CLSID* clsid;
    const IID* dispatch;
    const IID* events;
};

const ControlIds kControls[] = {
    {"bar", &CLSID_Bar, &DIID__DBar, &DIID__DBarEvents},
    {"gauge", &CLSID_Gauge, &DIID__DGauge, &DIID__DGaugeEvents},
    {"label", &CLSID_Label, &DIID__DLabel, &DIID__DLabelEvents},
    {"graph", &CLSID_Graph, &DIID__DGraph, &DIID__DGraphEvents},
};

// The parameter types of one event, as a typelib-driven sink reads them.
std::vector<VARTYPE> EventParameters(ITypeInfo* events, MEMBERID id) {
    // Comes back empty when the attributes cannot be read or no function has the id, so the
    // caller's comparison with the expected list then fails.
    std::vector<VARTYPE> types;
    TYPEATTR* attr = nullptr;
    if (FAILED(events->GetTypeAttr(&attr)))
        return types;
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* f = nullptr;
        if (FAILED(events->GetFuncDesc(i, &f)))
            continue;
        // Functions are fetched by position but events are known by member id, so the whole list
        // is searched.
        if (f->memid == id)
            for (SHORT p = 0; p < f->cParams; ++p) {
                const TYPEDESC& t = f->lprgelemdescParam[p].tdesc;
                // A pointer parameter is turned into the variant type a sink receives: VT_PTR to
                // VT_I2 becomes VT_BYREF | VT_I2. Just one level of pointer is unwrapped.
                types.push_back(t.vt == VT_PTR ? static_cast<VARTYPE>(VT_BYREF | t.lptdesc->vt)
                                               : t.vt);
            }
        // The type info owns the description, and t points into it, so the types are copied out
        // before it is given back.
        events->ReleaseFuncDesc(f);
    }
    events->ReleaseTypeAttr(attr);
    return types;
}

TEST_F(KitTest, TypeLibraryIsRegisteredAsVersionOneSix) {
    kvcom::com_ptr<ITypeLib> lib;
    // This goes through the registry by id and version, so it fails when the kit is not
    // registered. The attributes checked next come from the loaded library itself.
    ASSERT_EQ(Hr{S_OK}, Hr{::LoadRegTypeLib(kLibId, 1, 6, 0, lib.put())});
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{lib->GetLibAttr(&attr)});
    EXPECT_TRUE(IsEqualGUID(attr->guid, kLibId));
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 6);
    lib->ReleaseTLibAttr(attr);

    for (const ControlIds& c : kControls) {
        SCOPED_TRACE(c.name);
        // GetTypeInfoOfGuid finds the class and both dispatch interfaces alike, so one loop serves
        // for all three.
        for (const IID* iid : {c.clsid, c.dispatch, c.events}) {
            kvcom::com_ptr<ITypeInfo> info;
            EXPECT_EQ(Hr{S_OK}, Hr{lib->GetTypeInfoOfGuid(*iid, info.put())});
        }
        kvcom::com_ptr<ITypeInfo> events;
        ASSERT_EQ(Hr{S_OK}, Hr{lib->GetTypeInfoOfGuid(*c.events, events.put())});
        // The mouse event passes its arguments by value, so no VT_BYREF is expected, unlike the
        // graph's event 1 below, where all four come by reference.
        EXPECT_EQ(EventParameters(events.get(), DISPID_MOUSEUP),
                  (std::vector<VARTYPE>{VT_I2, VT_I2, VT_I4, VT_I4}));
    }
    kvcom::com_ptr<ITypeInfo> graphEvents;
    ASSERT_EQ(Hr{S_OK}, Hr{lib->GetTypeInfoOfGuid(DIID__DGraphEvents, graphEvents.put())});
    EXPECT_EQ(EventParameters(graphEvents.get(), 1),
              (std::vector<VARTYPE>{VT_BYREF | VT_I2, VT_BYREF | VT_VARIANT, VT_BYREF | VT_VARIANT,
                                    VT_BYREF | VT_BOOL}));
}

TEST_F(KitTest, EveryControlIsCreatedInProcessAndAnswersItsInterfaces) {
    for (const ControlIds& c : kControls) {
        SCOPED_TRACE(c.name);
        kvcom::com_ptr<IUnknown> unknown;
        // The IUnknown is kept as well, so the interfaces below are asked of the object itself and
        // not through its dispatch interface.
        kvcom::com_ptr<IDispatch> d = CreateControl(*c.clsid, *c.dispatch, &unknown);
        ASSERT_TRUE(d);
        for (const IID* iid : {&IID_IDispatch, &IID_IOleObject, &IID_IViewObject2,
                               &IID_IConnectionPointContainer, &IID_IProvideClassInfo2}) {
            kvcom::com_ptr<IUnknown> i;
            EXPECT_EQ(Hr{S_OK}, Hr{unknown->QueryInterface(*iid, i.put_void())});
        }
        kvcom::com_ptr<IConnectionPointContainer> points;
        ASSERT_EQ(Hr{S_OK},
                  Hr{unknown->QueryInterface(IID_IConnectionPointContainer, points.put_void())});
        kvcom::com_ptr<IConnectionPoint> point;
        EXPECT_EQ(Hr{S_OK}, Hr{points->FindConnectionPoint(*c.events, point.put())});
        kvcom::com_ptr<IProvideClassInfo2> info;
        ASSERT_EQ(Hr{S_OK}, Hr{unknown->QueryInterface(IID_IProvideClassInfo2, info.put_void())});
        GUID source{};
        EXPECT_EQ(Hr{S_OK}, Hr{info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source)});
        // A sink that asks the object for its default event interface must get the one the
        // connection point above accepts, otherwise it would connect to the wrong id.
        EXPECT_TRUE(IsEqualGUID(source, *c.events));
        // Names through the type library.
        LPOLESTR name = const_cast<LPOLESTR>(L"GetPicture");
        DISPID id = 0;
        EXPECT_EQ(Hr{S_OK}, Hr{d->GetIDsOfNames(IID_NULL, &name, 1, 0x400, &id)});
    }
}

} // namespace
