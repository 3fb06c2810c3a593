// The screen picture as the host exports it: format 1, a packed DIB the
// control keeps until the next export, the end of the export or its own end.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdlib>
#include <memory>

namespace kvanalyzer {

constexpr long kExportPackedDib = 1;

class CScreenExport {
public:
    // VT_ARRAY | VT_I4 with one element: 1 while connected, 0 otherwise.
    static HRESULT Formats(bool connected, VARIANT* formats);

    // E_POINTER for a null variant, E_INVALIDARG for another format, E_FAIL
    // without a bitmap or a DIB; else the variant is VT_I4 with the DIB's
    // address. The previous DIB is freed first.
    HRESULT Export(long format, HBITMAP screen, VARIANT* data);
    void Free() { m_dib.reset(); }
    const BYTE* Dib() const { return m_dib.get(); }

private:
    struct MallocFree {
        void operator()(BYTE* p) const { std::free(p); }
    };
    std::unique_ptr<BYTE, MallocFree> m_dib;
};

} // namespace kvanalyzer
