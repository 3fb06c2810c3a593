// The type information IDispatch and IProvideClassInfo2 serve, one cached
// ITypeInfo per interface or class. Looked up in the libraries named by
// useLibrary(), then in every TYPELIB resource of this binary (1 is its own
// library; a control also embeds the contract libraries it implements), then
// in the library the registry names for the interface.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace kvcom {

class TypeInfoCache {
public:
    // A new reference on the type info of guid.
    static HRESULT get(REFGUID guid, ITypeInfo** out) noexcept;
    // Searches this registered library first (a binary without embedded
    // libraries, or a test).
    static HRESULT useLibrary(REFGUID libid, WORD major, WORD minor) noexcept;
};

} // namespace kvcom
