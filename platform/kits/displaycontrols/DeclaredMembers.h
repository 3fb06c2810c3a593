// What a control's dispinterface declares decides what an Invoke may do, as
// a control whose IDispatch runs over its type library answers: a dispid it
// does not declare, or declares for another kind of call, is not found; a
// call with the wrong number of arguments is refused; each argument is
// converted to its declared type, or the call fails with a type mismatch.
#pragma once

#include "kvcom/Variant.h"

#include <oaidl.h>

#include <vector>

namespace kvkit {

// The arguments of one checked call, in DISPPARAMS order (last first), each
// converted to the type its member declares.
struct CheckedArguments {
    std::vector<kvcom::unique_variant> values;
    std::vector<VARIANT> view; // what DISPPARAMS points at; owned by values
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{};
};

// One member as its declaration gives it for one kind of call.
struct MemberShape {
    bool found = false;   // the dispid is declared at all
    bool matches = false; // for this kind of call
    std::vector<VARTYPE> types;
    UINT required = 0;
};

// S_OK and the converted arguments in checked, else the HRESULT the control
// answers for a call of that shape; argErr (may be null) names the argument
// that did not convert.
HRESULT CheckArguments(const MemberShape& member, WORD flags, const DISPPARAMS* params,
                       CheckedArguments& checked, UINT* argErr);

// The same for a member of the control's dispinterface in its type library.
HRESULT CheckDeclaredMember(ITypeInfo* info, DISPID id, WORD flags, const DISPPARAMS* params,
                            CheckedArguments& checked, UINT* argErr);

} // namespace kvkit
