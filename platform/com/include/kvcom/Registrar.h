// Writes a parsed registry script into the registry and removes exactly what
// it wrote: values it set, keys it created that are left empty, and whole
// ForceRemove keys. Keys marked NoRemove, and keys that still hold anything
// somebody else put there, stay.
#pragma once

#include "kvcom/RegistryScript.h"

namespace kvcom {

class Registrar {
public:
    static HRESULT registerScript(const RegistryScript& script) noexcept;
    static HRESULT unregisterScript(const RegistryScript& script) noexcept;

    // Parses and applies a script text with %MODULE% set to modulePath.
    static HRESULT run(std::wstring_view text, const std::wstring& modulePath,
                       bool registering) noexcept;
};

} // namespace kvcom
