#include "kvcom/Result.h"

#include <comdef.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>

namespace kvcom::detail {

HRESULT report(HRESULT hr, const char* file, int line, const char* expr) noexcept {
    if (FAILED(hr)) {
        char text[512];
        std::snprintf(text, sizeof text, "%s(%d): 0x%08lX from %s\n", file, line,
                      static_cast<unsigned long>(hr), expr);
        OutputDebugStringA(text);
    }
    return hr;
}

HRESULT last_error() noexcept {
    const DWORD code = GetLastError();
    return code == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(code);
}

HRESULT caught_exception(const char* file, int line) noexcept {
    HRESULT hr = E_UNEXPECTED;
    try {
        throw;
    } catch (const _com_error& e) {
        hr = e.Error();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (const std::system_error& e) {
        hr = e.code().category() == std::system_category() ? HRESULT_FROM_WIN32(e.code().value())
                                                           : E_FAIL;
    } catch (const std::invalid_argument&) {
        hr = E_INVALIDARG;
    } catch (const std::out_of_range&) {
        hr = E_BOUNDS;
    } catch (const std::exception&) {
        hr = E_FAIL;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    return report(hr, file, line, "exception");
}

} // namespace kvcom::detail
