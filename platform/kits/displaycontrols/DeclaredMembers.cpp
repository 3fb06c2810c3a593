#include "DeclaredMembers.h"

#include "kvcom/ComPtr.h"

namespace kvkit {

namespace {

// The type a parameter or property holds, through its aliases (OLE_COLOR is
// an unsigned long); an interface is VT_DISPATCH, a pointer VT_VARIANT
// (passed on as it came).
VARTYPE DeclaredType(ITypeInfo* info, const TYPEDESC& desc) {
    if (desc.vt == VT_PTR)
        return VT_VARIANT;
    if (desc.vt != VT_USERDEFINED)
        return desc.vt;
    kvcom::com_ptr<ITypeInfo> ref;
    if (FAILED(info->GetRefTypeInfo(desc.hreftype, ref.put())) || !ref)
        return VT_VARIANT;
    TYPEATTR* attr = nullptr;
    if (FAILED(ref->GetTypeAttr(&attr)) || !attr)
        return VT_VARIANT;
    VARTYPE vt = VT_VARIANT;
    if (attr->typekind == TKIND_ALIAS)
        vt = DeclaredType(ref.get(), attr->tdescAlias);
    else if (attr->typekind == TKIND_DISPATCH || attr->typekind == TKIND_INTERFACE)
        vt = VT_DISPATCH;
    else if (attr->typekind == TKIND_ENUM)
        vt = VT_I4;
    ref->ReleaseTypeAttr(attr);
    return vt;
}

HRESULT Convert(const VARIANT& in, VARTYPE vt, kvcom::unique_variant& out) {
    HRESULT hr = ::VariantCopyInd(out.put(), const_cast<VARIANT*>(&in));
    if (FAILED(hr) || vt == VT_VARIANT)
        return hr;
    VARIANT& v = *out.get();
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN || v.vt == VT_EMPTY)
            return S_OK;
        return DISP_E_TYPEMISMATCH;
    }
    if (vt == VT_UI4) {
        // A colour: system colours come as negative longs; kept as a long,
        // as the painters read them.
        if (SUCCEEDED(::VariantChangeTypeEx(&v, &v, 0x409, 0, VT_I4)))
            return S_OK;
        hr = ::VariantChangeTypeEx(&v, &v, 0x409, 0, VT_UI4);
        if (SUCCEEDED(hr))
            v.vt = VT_I4;
        return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
    }
    hr = ::VariantChangeTypeEx(&v, &v, 0x409, 0, vt);
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

MemberShape FindMember(ITypeInfo* info, DISPID id, WORD flags) {
    MemberShape m;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr)) || !attr)
        return m;
    const WORD funcs = attr->cFuncs, vars = attr->cVars;
    info->ReleaseTypeAttr(attr);
    for (WORD i = 0; i < funcs && !m.matches; ++i) {
        FUNCDESC* f = nullptr;
        if (FAILED(info->GetFuncDesc(i, &f)) || !f)
            continue;
        if (f->memid == id) {
            m.found = true;
            if (flags & static_cast<WORD>(f->invkind)) {
                m.matches = true;
                for (SHORT p = 0; p < f->cParams; ++p) {
                    m.types.push_back(DeclaredType(info, f->lprgelemdescParam[p].tdesc));
                    if (!(f->lprgelemdescParam[p].paramdesc.wParamFlags & PARAMFLAG_FOPT))
                        ++m.required;
                }
            }
        }
        info->ReleaseFuncDesc(f);
    }
    for (WORD i = 0; i < vars && !m.matches; ++i) {
        VARDESC* v = nullptr;
        if (FAILED(info->GetVarDesc(i, &v)) || !v)
            continue;
        if (v->memid == id) {
            m.found = true;
            const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
            if (put && !(v->wVarFlags & VARFLAG_FREADONLY)) {
                m.matches = true;
                m.types.push_back(DeclaredType(info, v->elemdescVar.tdesc));
                m.required = 1;
            } else if (!put && (flags & DISPATCH_PROPERTYGET)) {
                m.matches = true;
            }
        }
        info->ReleaseVarDesc(v);
    }
    return m;
}

} // namespace

HRESULT CheckDeclaredMember(ITypeInfo* info, DISPID id, WORD flags, const DISPPARAMS* params,
                            CheckedArguments& checked, UINT* argErr) {
    if (!info)
        return E_UNEXPECTED;
    return CheckArguments(FindMember(info, id, flags), flags, params, checked, argErr);
}

HRESULT CheckArguments(const MemberShape& m, WORD flags, const DISPPARAMS* params,
                       CheckedArguments& checked, UINT* argErr) {
    const UINT argc = params ? params->cArgs : 0;
    if (argc && !params->rgvarg)
        return E_INVALIDARG;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const UINT named = params ? params->cNamedArgs : 0;
    if (named > 1 || (named == 1 && (!put || !params->rgdispidNamedArgs ||
                                     params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
        return DISP_E_NONAMEDARGS;
    if (!m.matches)
        return DISP_E_MEMBERNOTFOUND;
    if (argc < m.required || argc > m.types.size())
        return DISP_E_BADPARAMCOUNT;
    checked.values.clear();
    checked.values.resize(argc);
    // rgvarg holds the last argument first.
    for (UINT i = 0; i < argc; ++i) {
        const UINT declared = argc - 1 - i;
        HRESULT hr = Convert(params->rgvarg[i], m.types[declared], checked.values[i]);
        if (FAILED(hr)) {
            if (argErr)
                *argErr = i;
            return hr;
        }
    }
    checked.view.clear();
    for (auto& v : checked.values)
        checked.view.push_back(*v.get());
    checked.params.rgvarg = checked.view.empty() ? nullptr : checked.view.data();
    checked.params.cArgs = argc;
    checked.params.rgdispidNamedArgs = put && argc ? &checked.putId : nullptr;
    checked.params.cNamedArgs = put && argc ? 1 : 0;
    return S_OK;
}

} // namespace kvkit
