// The module's type library and one cached ITypeInfo per interface or class,
// from the module's embedded TYPELIB 1 or the registered library useLibrary()
// names.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace kvcom {

class TypeInfoCache {
public:
    // A new reference on the type info of guid.
    static HRESULT get(REFGUID guid, ITypeInfo** out) noexcept;
    // Loads type information from this library instead (a host binary with no
    // embedded type library, or a test); call before the first get().
    static HRESULT useLibrary(REFGUID libid, WORD major, WORD minor) noexcept;
};

} // namespace kvcom
