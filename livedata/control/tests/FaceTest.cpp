// The control's identity as a container sees it: its registration script as
// the registrar reads it, the interfaces it answers, and which of them give
// error information.
#include "LinkTestSupport.h"

#include "kvcom/RegistryScript.h"
#include "kvtesting/RecordingSink.h"

#include <gtest/gtest.h>

#include <ocidl.h>
#include <olectl.h>

using namespace linktest;

namespace {

const kvcom::RegistryKey* Child(const std::vector<kvcom::RegistryKey>& keys, const wchar_t* name) {
    for (const kvcom::RegistryKey& k : keys)
        if (_wcsicmp(k.name.c_str(), name) == 0)
            return &k;
    return nullptr;
}

std::wstring Default(const kvcom::RegistryKey* key) {
    return key && key->hasDefault ? key->defaultValue.text : L"<none>";
}

TEST(LinkControllerFace, RegistrationScriptHoldsTheControlsKeys) {
    HRSRC found = ::FindResourceW(Dll(), MAKEINTRESOURCEW(102), L"REGISTRY");
    ASSERT_NE(found, nullptr);
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(Dll(), found)));
    const std::string script(bytes, ::SizeofResource(Dll(), found));
    const std::wstring text(script.begin(), script.end());
    kvcom::RegistryScript parsed;
    std::wstring error;
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::RegistryScript::parse(
                            text, {{L"MODULE", L"C:\\x\\KvLinkController.dll"}}, parsed, &error)})
        << std::string(error.begin(), error.end());
    ASSERT_EQ(parsed.roots.size(), 1u);
    const auto& keys = parsed.roots[0].keys;
    const auto* versioned = Child(keys, L"KvLinkController.KelvarinLinkController.1");
    const auto* plain = Child(keys, L"KvLinkController.KelvarinLinkController");
    ASSERT_TRUE(versioned && plain);
    EXPECT_EQ(Default(Child(versioned->subkeys, L"CLSID")),
              L"{DAA1E06E-5E8E-11D4-8130-00C04F02EB90}");
    EXPECT_EQ(Default(Child(plain->subkeys, L"CurVer")),
              L"KvLinkController.KelvarinLinkController.1");
    const auto* clsids = Child(keys, L"CLSID");
    ASSERT_NE(clsids, nullptr);
    const auto* cls = Child(clsids->subkeys, L"{DAA1E06E-5E8E-11D4-8130-00C04F02EB90}");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(Default(cls), L"KelvarinLinkController Class");
    for (const wchar_t* flag : {L"Programmable", L"Control", L"Insertable"})
        EXPECT_NE(Child(cls->subkeys, flag), nullptr) << std::wstring(flag).c_str();
    EXPECT_EQ(Default(Child(cls->subkeys, L"ToolboxBitmap32")),
              L"C:\\x\\KvLinkController.dll, 101");
    const auto* misc = Child(cls->subkeys, L"MiscStatus");
    EXPECT_EQ(Default(misc), L"0");
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(Default(Child(misc->subkeys, L"1")), L"131473");
    const auto* server = Child(cls->subkeys, L"InprocServer32");
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(Default(server), L"C:\\x\\KvLinkController.dll");
    ASSERT_EQ(server->values.size(), 1u);
    EXPECT_EQ(server->values[0].first, L"ThreadingModel");
    EXPECT_EQ(server->values[0].second.text, L"Apartment");
    EXPECT_EQ(Default(Child(cls->subkeys, L"TypeLib")), L"{DAA1E061-5E8E-11D4-8130-00C04F02EB90}");
    EXPECT_EQ(Default(Child(cls->subkeys, L"Version")), L"1.0");
    EXPECT_EQ(Default(Child(cls->subkeys, L"ProgID")),
              L"KvLinkController.KelvarinLinkController.1");
}

// The members of an interface in vtable order, as "name@slot" (get/put
// pairs as "get_X"/"put_X"), read from the DLL's own type library.
std::vector<std::wstring> Slots(const IID& iid) {
    std::vector<std::wstring> slots;
    kvcom::com_ptr<ITypeLib> library;
    kvcom::com_ptr<ITypeInfo> info;
    if (FAILED(::LoadTypeLibEx(DllPath().c_str(), REGKIND_NONE, library.put())) ||
        FAILED(library->GetTypeInfoOfGuid(iid, info.put())))
        return slots;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr)))
        return slots;
    if (attr->typekind == TKIND_DISPATCH) {
        // A dual's vtable side.
        HREFTYPE vtable = 0;
        kvcom::com_ptr<ITypeInfo> side;
        info->ReleaseTypeAttr(attr);
        if (FAILED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable)) ||
            FAILED(info->GetRefTypeInfo(vtable, side.put())) || FAILED(side->GetTypeAttr(&attr)))
            return slots;
        info = std::move(side);
    }
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* f = nullptr;
        if (FAILED(info->GetFuncDesc(i, &f)))
            continue;
        BSTR name = nullptr;
        UINT got = 0;
        info->GetNames(f->memid, &name, 1, &got);
        const wchar_t* prefix = f->invkind == INVOKE_PROPERTYGET   ? L"get_"
                                : f->invkind == INVOKE_PROPERTYPUT ? L"put_"
                                                                   : L"";
        slots.push_back(prefix + std::wstring(name ? name : L"") + L"@" +
                        std::to_wstring(f->oVft / sizeof(void*)));
        ::SysFreeString(name);
        info->ReleaseFuncDesc(f);
    }
    info->ReleaseTypeAttr(attr);
    return slots;
}

TEST(LinkControllerFace, InterfacesKeepTheirSlotOrder) {
    using W = std::vector<std::wstring>;
    EXPECT_EQ(Slots(IID_IKelvarinLinkController),
              (W{L"put_BackColor@7", L"get_BackColor@8", L"put_ForeColor@9", L"get_ForeColor@10",
                 L"ActivateLiveMode@11", L"get_LiveMode@12", L"get_COMPort@13", L"put_COMPort@14",
                 L"get_TesterType@15", L"put_TesterType@16", L"FreezeDisplay@17", L"IsConnected@18",
                 L"get_Location@19", L"put_Location@20", L"Reset@21", L"get_BaudRate@22",
                 L"put_BaudRate@23", L"get_ConnectionStatus@24"}));
    EXPECT_EQ(
        Slots(IID_IKelvarinLinkController2),
        (W{L"get_VCIMode@25", L"put_VCIMode@26", L"get_VCIIPAddress@27", L"put_VCIIPAddress@28",
           L"get_VCIPortNumber@29", L"put_VCIPortNumber@30", L"Disconnect@31"}));
    const W dataSet = Slots(IID_IDataSet);
    ASSERT_EQ(dataSet.size(), 18u);
    EXPECT_EQ(dataSet.front(), L"Initialize@7");
    EXPECT_EQ(dataSet[5], L"AddSampleValue@12");
    EXPECT_EQ(dataSet.back(), L"SetTimeStamp@24");
    EXPECT_TRUE(Slots(IID_IDataSet2).empty()) << "IDataSet2 is in no type library";
}

class LinkControllerObject : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_real = std::make_unique<RealClassObject>();
        ASSERT_EQ(Hr{S_OK}, Hr{m_real->Result()});
        ASSERT_EQ(Hr{S_OK}, Hr{CreateByProgId(control)});
    }
    void TearDown() override {
        control.reset();
        m_real.reset();
        ::OleUninitialize();
    }
    kvcom::com_ptr<IKelvarinLinkController2> control;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_F(LinkControllerObject, AnswersItsInterfacesButNotTheFirstController) {
    const IID answered[] = {IID_IDispatch,
                            IID_IKelvarinLinkController2,
                            IID_IViewObjectEx,
                            IID_IViewObject2,
                            IID_IViewObject,
                            IID_IOleInPlaceObjectWindowless,
                            IID_IOleInPlaceObject,
                            IID_IOleWindow,
                            IID_IOleInPlaceActiveObject,
                            IID_IOleControl,
                            IID_IOleObject,
                            IID_IPersistStreamInit,
                            IID_IPersist,
                            IID_ISupportErrorInfo,
                            IID_IConnectionPointContainer,
                            IID_ISpecifyPropertyPages,
                            IID_IQuickActivate,
                            IID_IPersistStorage,
                            IID_IDataObject,
                            IID_IProvideClassInfo2,
                            IID_IProvideClassInfo,
                            IID_IDiagnosticResult,
                            IID_IDiagnosticInfo,
                            IID_IDataSet2,
                            IID_IDataSet,
                            IID_IDiagnosticPrint,
                            IID_IDiagnosticExport,
                            IID_IVerticalToolbar};
    for (const IID& iid : answered) {
        kvcom::com_ptr<IUnknown> p;
        EXPECT_EQ(Hr{S_OK}, Hr{control->QueryInterface(iid, p.put_void())})
            << iid.Data1 << "-" << iid.Data2;
    }
    kvcom::com_ptr<IUnknown> none;
    EXPECT_EQ(Hr{E_NOINTERFACE},
              Hr{control->QueryInterface(IID_IKelvarinLinkController, none.put_void())});
    EXPECT_EQ(none.get(), nullptr);
    kvcom::com_ptr<IDataSet> one;
    kvcom::com_ptr<IDataSet2> two;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(one)});
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(two)});
    EXPECT_EQ(static_cast<void*>(one.get()), static_cast<void*>(two.get())) << "one vtable";
    kvcom::com_ptr<IDispatch> primary;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(primary)});
    EXPECT_EQ(static_cast<void*>(primary.get()), static_cast<void*>(control.get()));
}

TEST_F(LinkControllerObject, QuickActivationAdvisesTheContainersEventSink) {
    kvcom::com_ptr<IQuickActivate> quick;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(quick)});
    kvtest::RecordingSink sink(DIID__IKelvarinLinkControllerEvents);
    QACONTAINER container{};
    container.cbSize = sizeof container;
    container.pUnkEventSink = &sink;
    QACONTROL answer{};
    answer.cbSize = sizeof answer;
    ASSERT_EQ(Hr{S_OK}, Hr{quick->QuickActivate(&container, &answer)});
    EXPECT_EQ(answer.dwMiscStatus, 131473u);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode()});
    ASSERT_EQ(sink.Events().size(), 1u);
    EXPECT_EQ(sink.Events()[0].id, 4) << "PrintReady reaches the container's sink";
    answer.cbSize = 4;
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{quick->QuickActivate(&container, &answer)});
    kvcom::com_ptr<IConnectionPointContainer> cpc;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(cpc)});
    kvcom::com_ptr<IConnectionPoint> point;
    ASSERT_EQ(Hr{S_OK},
              Hr{cpc->FindConnectionPoint(DIID__IKelvarinLinkControllerEvents, point.put())});
    kvcom::com_ptr<IEnumConnections> connections;
    ASSERT_EQ(Hr{S_OK}, Hr{point->EnumConnections(connections.put())});
    CONNECTDATA data{};
    ULONG got = 0;
    while (connections->Next(1, &data, &got) == S_OK && got == 1) {
        point->Unadvise(data.dwCookie);
        data.pUnk->Release();
    }
}

TEST_F(LinkControllerObject, ErrorInformationForTheControllerInterfacesOnly) {
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(support)});
    EXPECT_EQ(Hr{S_OK}, Hr{support->InterfaceSupportsErrorInfo(IID_IKelvarinLinkController)});
    EXPECT_EQ(Hr{S_OK}, Hr{support->InterfaceSupportsErrorInfo(IID_IKelvarinLinkController2)});
    EXPECT_EQ(Hr{S_OK}, Hr{support->InterfaceSupportsErrorInfo(IID_IUnknown)});
    for (const IID& other : {IID_IDataSet, IID_IDiagnosticInfo, IID_IDispatch})
        EXPECT_EQ(Hr{S_FALSE}, Hr{support->InterfaceSupportsErrorInfo(other)});
}

TEST_F(LinkControllerObject, RefusalsCarryTheirTextWithoutSourceOrGuid) {
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x8004040B)}, Hr{control->put_COMPort(5)});
    const ErrorParts e = LastError();
    EXPECT_EQ(e.description, L"Invalid Parameter");
    EXPECT_EQ(e.source, L"");
    EXPECT_TRUE(IsEqualGUID(e.guid, GUID_NULL));
}

TEST_F(LinkControllerObject, LateBoundCallersReachTheDataSetThroughItsTypeInformation) {
    kvcom::com_ptr<IDataSet2> set;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
    LPOLESTR name = const_cast<LPOLESTR>(L"GetMaxNoOfViewParameters");
    DISPID id = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{set->GetIDsOfNames(IID_NULL, &name, 1, 0, &id)});
    EXPECT_EQ(id, 9);
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = 8;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    VARIANT result;
    ::VariantInit(&result);
    ASSERT_EQ(Hr{S_OK}, Hr{set->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr,
                                       nullptr)});
    EXPECT_EQ(result.vt, VT_UI4);
    EXPECT_EQ(result.ulVal, 6u);
}

TEST_F(LinkControllerObject, RecordDataTypeIsSetOnceAndRefusedOutsideItsCodes) {
    kvcom::com_ptr<IDiagnosticInfo> info;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
    kvcom::com_ptr<IDataSet> set;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x8004040D)}, Hr{set->Initialize()}) << "before the type";
    EXPECT_EQ(LastError().description, L"Invalid Operation");
    for (long bad : {3L, 6L, -1L})
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{info->SetRecordDataType(bad)}) << bad;
    ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(2)});
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x8004040D)}, Hr{info->SetRecordDataType(2)});
    LONG type = -1;
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x8004040C)}, Hr{info->GetRecordDataType(&type)})
        << "no data yet";
    EXPECT_EQ(LastError().description, L"Data not available now");
}

TEST_F(LinkControllerObject, EachRecordDataTypeStartsItsDataTypeAndAnswersBack) {
    struct Case {
        long code;
        HRESULT initialize, answer;
        long back;
    } cases[] = {{0, S_OK, S_OK, 0},
                 {1, static_cast<HRESULT>(0x8004040B), static_cast<HRESULT>(0x8004040C), -1},
                 {2, S_OK, S_OK, 2},
                 {4, S_OK, S_OK, 4},
                 {5, S_OK, S_OK, 5}};
    for (const Case& c : cases) {
        kvcom::com_ptr<IKelvarinLinkController2> fresh;
        ASSERT_EQ(Hr{S_OK}, Hr{CreateByProgId(fresh)});
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{fresh.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{fresh.query(set)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(c.code)});
        EXPECT_EQ(Hr{c.initialize}, Hr{set->Initialize()}) << c.code;
        LONG back = -1;
        EXPECT_EQ(Hr{c.answer}, Hr{info->GetRecordDataType(&back)}) << c.code;
        EXPECT_EQ(back, c.back) << c.code;
    }
}

TEST_F(LinkControllerObject, SampleValuesAndViewMaximaThroughTheDataSet) {
    kvcom::com_ptr<IDiagnosticInfo> info;
    kvcom::com_ptr<IDataSet> set;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
    ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(0)});
    ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
    ULONG n = 99;
    ASSERT_EQ(Hr{S_OK}, Hr{set->AddSnapshotSample(0, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &n)});
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(Hr{E_FAIL}, Hr{set->AddSampleValue(1, 1, 2.5f, nullptr)}) << "number = count";
    struct Case {
        _VIEWTYPES_ view;
        HRESULT hr;
        ULONG most;
    } views[] = {{E_VIEW_TYPE_ALL_PARAMS, static_cast<HRESULT>(0x8004040B), 0},
                 {E_VIEW_TYPE_CUSTOM_LIST, S_OK, 8},
                 {E_VIEW_TYPE_DIGITAL_METER, S_OK, 8},
                 {E_VIEW_TYPE_SPLIT_LINE, S_OK, 4},
                 {E_VIEW_TYPE_MULTI_LINE, S_OK, 4},
                 {E_VIEW_TYPE_CUSTOM_DATA, S_OK, 6}},
      custom[] = {{E_VIEW_TYPE_BAR_GRAPH, S_OK, 6},
                  {E_VIEW_TYPE_DIGITAL_METER, S_OK, 6},
                  {E_VIEW_TYPE_SPLIT_LINE, S_OK, 4},
                  {E_VIEW_TYPE_MULTI_LINE, static_cast<HRESULT>(0x8004040B), 0}};
    for (const Case& c : views) {
        ULONG most = 0;
        EXPECT_EQ(Hr{c.hr}, Hr{set->GetMaxNoOfViewParameters(c.view, &most)}) << c.view;
        EXPECT_EQ(most, c.most) << c.view;
    }
    for (const Case& c : custom) {
        ULONG most = 0;
        EXPECT_EQ(Hr{c.hr}, Hr{set->GetMaxNoOfCustomViewParameters(c.view, &most)}) << c.view;
        EXPECT_EQ(most, c.most) << c.view;
    }
}

} // namespace
