// Connecting a sink to an object's connection point from inside a component
// or a host: FindConnectionPoint + Advise, no extra reference kept on the
// point; the cookie is 0 when it fails. Unadvise reports its failure.
#pragma once

#include <windows.h>
#include <ocidl.h>

namespace kvcom {

HRESULT advise(IUnknown* source, REFIID events, IUnknown* sink, DWORD* cookie) noexcept;
// Clears *cookie also when the point is gone or refuses.
HRESULT unadvise(IUnknown* source, REFIID events, DWORD* cookie) noexcept;

} // namespace kvcom
