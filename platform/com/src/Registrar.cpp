#include "kvcom/Registrar.h"

#include "kvcom/Result.h"
#include "kvcom/UniqueHandle.h"

namespace kvcom {
namespace {

HRESULT fromWin32(LONG rc) {
    return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

bool missing(LONG rc) {
    return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND;
}

HRESULT setValue(HKEY key, const wchar_t* name, const RegistryValue& value) {
    LONG rc;
    switch (value.type) {
    case RegistryValue::Type::Dword:
        rc = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number),
                            sizeof(DWORD));
        break;
    case RegistryValue::Type::Binary:
        rc = RegSetValueExW(key, name, 0, REG_BINARY, value.bytes.data(),
                            static_cast<DWORD>(value.bytes.size()));
        break;
    default:
        rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                            static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
        break;
    }
    return fromWin32(rc);
}

HRESULT deleteTree(HKEY parent, const std::wstring& name) {
    LONG rc = RegDeleteTreeW(parent, name.c_str());
    if (rc == ERROR_SUCCESS || missing(rc))
        return S_OK;
    return fromWin32(rc);
}

// Unregistering: a tree that reports "not found" part way (a link inside it
// whose target is gone) may still be there; one that is has not been removed.
HRESULT removeTree(HKEY parent, const std::wstring& name) {
    const LONG rc = RegDeleteTreeW(parent, name.c_str());
    if (rc == ERROR_SUCCESS)
        return S_OK;
    if (!missing(rc))
        return fromWin32(rc);
    unique_hkey left;
    if (missing(RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, left.put())))
        return S_OK;
    return fromWin32(ERROR_ACCESS_DENIED);
}

HRESULT registerKey(HKEY parent, const RegistryKey& key) {
    if (key.flag == RegistryKey::Flag::Delete)
        return deleteTree(parent, key.name);
    if (key.flag == RegistryKey::Flag::ForceRemove) {
        HRESULT hr = deleteTree(parent, key.name);
        if (FAILED(hr))
            return hr;
    }
    unique_hkey h;
    LONG rc = RegCreateKeyExW(parent, key.name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                              nullptr, h.put(), nullptr);
    if (rc != ERROR_SUCCESS)
        return fromWin32(rc);
    if (key.hasDefault) {
        HRESULT hr = setValue(h.get(), nullptr, key.defaultValue);
        if (FAILED(hr))
            return hr;
    }
    for (const auto& [name, value] : key.values) {
        HRESULT hr = setValue(h.get(), name.c_str(), value);
        if (FAILED(hr))
            return hr;
    }
    for (const RegistryKey& sub : key.subkeys) {
        HRESULT hr = registerKey(h.get(), sub);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Keeps going past failures so that as much as possible is removed; reports the first.
HRESULT unregisterKey(HKEY parent, const RegistryKey& key) {
    if (key.flag == RegistryKey::Flag::Delete)
        return S_OK;
    if (key.flag == RegistryKey::Flag::ForceRemove)
        return removeTree(parent, key.name);
    HRESULT first = S_OK;
    auto note = [&first](HRESULT hr) {
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    };
    {
        unique_hkey h;
        LONG rc = RegOpenKeyExW(parent, key.name.c_str(), 0, KEY_READ | KEY_WRITE, h.put());
        if (missing(rc))
            return S_OK;
        if (rc != ERROR_SUCCESS)
            return fromWin32(rc);
        for (const RegistryKey& sub : key.subkeys)
            note(unregisterKey(h.get(), sub));
        for (const auto& [name, value] : key.values) {
            rc = RegDeleteValueW(h.get(), name.c_str());
            if (!missing(rc))
                note(fromWin32(rc));
        }
        if (key.flag == RegistryKey::Flag::NoRemove)
            return first;
        if (key.hasDefault) {
            rc = RegDeleteValueW(h.get(), nullptr);
            if (!missing(rc))
                note(fromWin32(rc));
        }
        DWORD subkeys = 0, values = 0;
        rc = RegQueryInfoKeyW(h.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                              &values, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) {
            note(fromWin32(rc));
            return first;
        }
        if (subkeys != 0 || values != 0)
            return first; // someone else's content lives here too
    }
    LONG rc = RegDeleteKeyW(parent, key.name.c_str());
    if (!missing(rc))
        note(fromWin32(rc));
    return first;
}

} // namespace

HRESULT Registrar::registerScript(const RegistryScript& script) noexcept {
    try {
        for (const RegistryRoot& root : script.roots)
            for (const RegistryKey& key : root.keys) {
                HRESULT hr = registerKey(root.root, key);
                if (FAILED(hr))
                    return hr;
            }
        return S_OK;
    }
    CATCH_RETURN()
}

HRESULT Registrar::unregisterScript(const RegistryScript& script) noexcept {
    HRESULT first = S_OK;
    try {
        for (const RegistryRoot& root : script.roots)
            for (const RegistryKey& key : root.keys) {
                HRESULT hr = unregisterKey(root.root, key);
                if (FAILED(hr) && SUCCEEDED(first))
                    first = hr;
            }
    }
    CATCH_RETURN()
    return first;
}

HRESULT Registrar::run(std::wstring_view text, const std::wstring& modulePath,
                       bool registering) noexcept {
    try {
        RegistryScript script;
        HRESULT hr = RegistryScript::parse(text, {{L"MODULE", modulePath}}, script);
        if (FAILED(hr))
            return hr;
        if (!registering)
            return unregisterScript(script);
        hr = registerScript(script);
        if (FAILED(hr))
            unregisterScript(script); // leave no half-written registration behind
        return hr;
    }
    CATCH_RETURN()
}

} // namespace kvcom
