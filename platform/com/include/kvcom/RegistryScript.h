// The registry script of a COM module, in the usual syntax:
//
//   HKCR
//   {
//       Thing.Thing.1 = s 'Thing Class'
//       {
//           CLSID = s '{...}'
//       }
//       NoRemove CLSID
//       {
//           ForceRemove {...} = s 'Thing Class'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//               'ToolboxBitmap32' = s '%MODULE%, 101'
//           }
//       }
//   }
//
// Keys may carry NoRemove (kept on unregistration), ForceRemove (the whole key
// is replaced on registration and removed on unregistration) or Delete (removed
// on registration). Values: s 'text', d 'number' or d number, b 'hex bytes'.
// %NAME% is replaced from the given table; %% is a percent sign.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kvcom {

struct RegistryValue {
    enum class Type { String, Dword, Binary };
    Type type = Type::String;
    std::wstring text;
    DWORD number = 0;
    std::vector<BYTE> bytes;
};

struct RegistryKey {
    enum class Flag { None, NoRemove, ForceRemove, Delete };
    std::wstring name;
    Flag flag = Flag::None;
    bool hasDefault = false;
    RegistryValue defaultValue;
    std::vector<std::pair<std::wstring, RegistryValue>> values;
    std::vector<RegistryKey> subkeys;
};

struct RegistryRoot {
    HKEY root = nullptr;
    std::vector<RegistryKey> keys;
};

struct RegistryScript {
    std::vector<RegistryRoot> roots;

    using Replacements = std::map<std::wstring, std::wstring>;
    // E_INVALIDARG with a readable reason in *error for a malformed script.
    static HRESULT parse(std::wstring_view text, const Replacements& replacements,
                         RegistryScript& out, std::wstring* error = nullptr);
};

} // namespace kvcom
