#pragma once
// The PC's network adapters as the IP helper lists them, with the
// connection name of each, and the rule that picks the USB wireless one.
#include <windows.h>

#include "kvcom/UniqueHandle.h"

#include <string>
#include <vector>

namespace adhoc {

struct AdapterEntry {
    std::wstring description;
    std::wstring connectionName; // empty when the registry has none
};

class CAdapterInfo {
public:
    // The IP helper library of the system folder.
    CAdapterInfo();

    bool GetNetworkInterfaces(std::vector<AdapterEntry>& adapters) const;
    // The connection name of the adapter (its GUID text), or empty.
    std::wstring getConnectionID(const char* adapterName) const;

private:
    kvcom::unique_hmodule m_library;
};

// True when the description names a Realtek or USB wireless adapter.
bool isDongle(const AdapterEntry& entry);

// The connection name of the first adapter isDongle accepts; false when none
// (name unchanged). An adapter whose name could not be quoted on a command
// line is passed over.
bool FindWirelessInterface(std::wstring& interfaceName);

} // namespace adhoc
