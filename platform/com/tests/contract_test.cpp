// The two contract type libraries hold the host/control interfaces with the
// fixed GUIDs, slot order, argument types and dispids every control and the
// host agree on.
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include "TestSupport.h"

#include <oleauto.h>

#include <string>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;

// One expected method. The params strings use the spelling that typeName produces, because the two
// are compared as text.
struct Member {
    const wchar_t* name;
    MEMBERID dispid;
    std::vector<std::wstring> params;
};

// One expected interface and the library file it lives in; several entries may name the same
// library. The members stand in slot order, since the test pairs entry i with function i of the
// type information.
struct Contract {
    const char* library;
    const wchar_t* libid;
    const wchar_t* iid;
    const wchar_t* name;
    bool dual;
    std::vector<Member> members;
};

// Spells a type description as C-like text. A pointer recurses into the type it points to and
// appends a star, so VT_PTR to VT_BSTR gives "BSTR*". The owner is passed down unchanged because a
// user-defined type is stored as a reference number that has meaning only within the type info it
// came from.
std::wstring typeName(ITypeInfo* owner, const TYPEDESC& t) {
    switch (t.vt) {
    case VT_PTR:
        return typeName(owner, *t.lptdesc) + L"*";
    case VT_BSTR:
        return L"BSTR";
    case VT_I4:
        return L"long";
    case VT_I2:
        return L"short";
    case VT_DATE:
        return L"DATE";
    case VT_UINT: // OLE_HANDLE of ocidl.idl
        return L"UINT";
    case VT_VARIANT:
        return L"VARIANT";
    case VT_USERDEFINED: {
        com_ptr<ITypeInfo> ref;
        kvcom::Bstr name;
        if (SUCCEEDED(owner->GetRefTypeInfo(t.hreftype, ref.put())))
            ref->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
        return name.str();
    }
    // A type without a case above still gets a distinct text, for instance "vt5" for VT_R8, so a
    // mismatch shows up readably in the comparison of parameter lists.
    default:
        return L"vt" + std::to_wstring(t.vt);
    }
}

// Builds the table on the first call and returns the same one afterwards, so references to its
// entries stay valid. Reordering the members of an entry changes the slots the test expects;
// reordering the entries does not matter.
const std::vector<Contract>& contracts() {
    static const std::wstring bstrOut = L"BSTR*";
    static const std::vector<Contract> all = {
        {"HalcrestDiagnosticResult.tlb",
         L"{6C6A6170-6D59-11D4-8131-00C04F02EB90}",
         L"{B2FBD1B0-6969-11D4-8131-00C04F02EB90}",
         L"IDiagnosticResult",
         true,
         {{L"GetProgID", 1, {bstrOut}},
          {L"GetDescription", 2, {bstrOut}},
          {L"GetTimeStamp", 3, {L"DATE*"}},
          {L"GetRecordType", 4, {bstrOut}},
          {L"GetEquipmentID", 5, {bstrOut}},
          {L"GetEquipmentMfg", 6, {bstrOut}},
          {L"GetReserved", 7, {bstrOut}},
          {L"GetAuxiliaryInfo", 8, {bstrOut}}}},
        {"DnvDiagnosticInfo.tlb",
         L"{4E22DCA0-6A77-11D5-80BB-00C04F02EB90}",
         L"{4E22DCA1-6A77-11D5-80BB-00C04F02EB90}",
         L"IDiagnosticInfo",
         true,
         {{L"GedAdaze", 1, {bstrOut}},
          {L"SedAdaze", 2, {L"BSTR"}},
          {L"GetRecordDataType", 3, {L"long*"}},
          {L"SetRecordDataType", 4, {L"long"}}}},
        {"DnvDiagnosticInfo.tlb",
         L"{4E22DCA0-6A77-11D5-80BB-00C04F02EB90}",
         L"{8D93C6C2-D531-11D5-B6A4-00C04F495EA4}",
         L"IDiagnosticPrint",
         true,
         {{L"PrintPage",
           1,
           {L"UINT", L"long", L"long", L"long", L"long", L"long", L"long", L"short*", L"long*"}},
          {L"BeginPrint", 2, {}},
          {L"EndPrint", 3, {}}}},
        {"DnvDiagnosticInfo.tlb",
         L"{4E22DCA0-6A77-11D5-80BB-00C04F02EB90}",
         L"{89089411-2283-11D6-B6DE-00C04F495EA4}",
         L"IDiagnosticExport",
         true,
         {{L"GetExportFormats", 1, {L"VARIANT*"}},
          {L"Export", 2, {L"long", L"VARIANT*"}},
          {L"BeginExport", 3, {}},
          {L"EndExport", 4, {}}}},
        {"DnvDiagnosticInfo.tlb",
         L"{4E22DCA0-6A77-11D5-80BB-00C04F02EB90}",
         L"{7A271B71-57C5-11D6-B701-00C04F495EA4}",
         L"IVerticalToolbar",
         true,
         {{L"GetState", 1, {L"long*"}}, {L"SetState", 2, {L"long"}}}},
        {"DnvDiagnosticInfo.tlb",
         L"{4E22DCA0-6A77-11D5-80BB-00C04F02EB90}",
         L"{7A271B72-57C5-11D6-B701-00C04F495EA4}",
         L"IVerticalToolbarEvents",
         false,
         {{L"OnVerticalToolbarStateChanged", 1, {L"long"}}}},
    };
    return all;
}

// Expects the braced form, which CLSIDFromString reads as a GUID; other text it would treat as a
// ProgID.
GUID guidOf(const wchar_t* text) {
    GUID g = GUID_NULL;
    CLSIDFromString(const_cast<wchar_t*>(text), &g);
    return g;
}

TEST(ContractTypeLibraries, HoldTheInterfacesWithFixedGuidsSlotsAndTypes) {
    for (const Contract& c : contracts()) {
        // Names the interface in failure messages. A failed ASSERT further down ends the whole
        // test, so the entries after it go unchecked.
        SCOPED_TRACE(kvcomtest::narrow(c.name));
        const std::wstring path =
            kvcomtest::windowsPath(std::string(KV_INTERFACES_DIR) + "/" + c.library);
        com_ptr<ITypeLib> library;
        // REGKIND_NONE loads the library without registering it, so the test reads the file and
        // leaves the registry alone.
        ASSERT_EQ(Hr{S_OK}, Hr{LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put())});
        TLIBATTR* libAttr = nullptr;
        ASSERT_EQ(Hr{S_OK}, Hr{library->GetLibAttr(&libAttr)});
        EXPECT_TRUE(IsEqualGUID(guidOf(c.libid), libAttr->guid));
        EXPECT_EQ(1, libAttr->wMajorVerNum);
        EXPECT_EQ(0, libAttr->wMinorVerNum);
        // The attribute block belongs to the library and must be handed back to it; the checks
        // above read it before that.
        library->ReleaseTLibAttr(libAttr);

        com_ptr<ITypeInfo> info;
        ASSERT_EQ(Hr{S_OK}, Hr{library->GetTypeInfoOfGuid(guidOf(c.iid), info.put())});
        kvcom::Bstr name;
        info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
        EXPECT_EQ(c.name, name.str());
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(Hr{S_OK}, Hr{info->GetTypeAttr(&attr)});
        // Looking up a dual by GUID gives its dispinterface half, so the kind is TKIND_DISPATCH
        // for duals and for plain event interfaces alike. The TYPEFLAG_FDUAL bit tells them apart.
        EXPECT_EQ(TKIND_DISPATCH, attr->typekind);
        EXPECT_EQ(c.dual, (attr->wTypeFlags & TYPEFLAG_FDUAL) != 0);
        info->ReleaseTypeAttr(attr);

        // Slots and argument types are those of the vtable interface of a dual.
        com_ptr<ITypeInfo> vtable;
        if (c.dual) {
            HREFTYPE ref = 0;
            // Index -1 asks a dual's dispinterface for its other half, the TKIND_INTERFACE
            // description with real vtable offsets.
            ASSERT_EQ(Hr{S_OK}, Hr{info->GetRefTypeOfImplType(-1, &ref)});
            ASSERT_EQ(Hr{S_OK}, Hr{info->GetRefTypeInfo(ref, vtable.put())});
        } else {
            vtable = info.copy();
        }
        ASSERT_EQ(Hr{S_OK}, Hr{vtable->GetTypeAttr(&attr)});
        // Copied out because attr must not be read once it has been released below.
        const WORD funcs = attr->cFuncs;
        EXPECT_EQ(c.dual ? TKIND_INTERFACE : TKIND_DISPATCH, attr->typekind);
        vtable->ReleaseTypeAttr(attr);
        // The sizes must match before the loop starts, as this keeps c.members[i] in range.
        ASSERT_EQ(c.members.size(), funcs);
        for (WORD i = 0; i < funcs; ++i) {
            const Member& m = c.members[i];
            SCOPED_TRACE(kvcomtest::narrow(m.name));
            FUNCDESC* f = nullptr;
            ASSERT_EQ(Hr{S_OK}, Hr{vtable->GetFuncDesc(i, &f)});
            kvcom::Bstr fname;
            vtable->GetDocumentation(f->memid, fname.put(), nullptr, nullptr, nullptr);
            EXPECT_EQ(m.name, fname.str());
            EXPECT_EQ(m.dispid, f->memid);
            if (c.dual) {
                // IUnknown takes slots 0 to 2 and IDispatch 3 to 6, so the first method of a dual
                // is in slot 7. With 8-byte pointers, i = 0 expects offset 56 and i = 1 expects
                // 64.
                EXPECT_EQ(static_cast<int>((7 + i) * sizeof(void*)), f->oVft) << "slot " << 7 + i;
                // In the vtable form every method returns HRESULT, and a value for the caller
                // travels through a pointer parameter such as "long*". Event interfaces have no
                // such slots, so they skip both checks.
                EXPECT_EQ(VT_HRESULT, f->elemdescFunc.tdesc.vt);
            }
            std::vector<std::wstring> params;
            for (SHORT p = 0; p < f->cParams; ++p)
                params.push_back(typeName(vtable.get(), f->lprgelemdescParam[p].tdesc));
            EXPECT_EQ(m.params, params);
            // Comes last in the loop body because the parameter descriptions read above lie inside
            // f. The EXPECT checks do not return early, so the release is reached even when one of
            // them fails.
            vtable->ReleaseFuncDesc(f);
        }
    }
}

} // namespace
