// The J2534 pass-thru interfaces that vendors announce in the machine's
// registry, grouped by vendor.
#pragma once

#include "kvui/kvui.h"

#include <memory>
#include <vector>

class CPassThruDevice {
public:
    // API versions as the J2534 server takes them.
    static constexpr int kApi0202 = 0;
    static constexpr int kApi0404 = 1;

    int m_nAPIVersion = kApi0202;
    DWORD m_dwVendorId = 0;
    DWORD m_dwDeviceId = 0;
    CString m_strVendorName;
    CString m_strVersion;
    CString m_strDeviceName;
    CString m_strProtocols;
    CString m_strConfigApplication;
    CString m_strFunctionLibrary;
};

class CPassThruVendor {
public:
    DWORD m_dwVendorId = 0;
    CString m_strVendorName;

    int GetDeviceCount() const { return static_cast<int>(m_devices.size()); }
    CPassThruDevice* GetDevice(int index) const { return m_devices.at(index).get(); }
    void AddDevice(std::unique_ptr<CPassThruDevice> device) {
        m_devices.push_back(std::move(device));
    }

private:
    std::vector<std::unique_ptr<CPassThruDevice>> m_devices;
};

class CPassThruVendorList {
public:
    CPassThruVendorList() = default;
    CPassThruVendorList(const CPassThruVendorList&) = delete;
    CPassThruVendorList& operator=(const CPassThruVendorList&) = delete;

    CPassThruVendor* GetFirst();
    CPassThruVendor* GetNext();
    void RemoveAll();
    void Add(std::unique_ptr<CPassThruVendor> vendor) { m_vendors.push_back(std::move(vendor)); }
    int GetCount() const { return static_cast<int>(m_vendors.size()); }

private:
    std::vector<std::unique_ptr<CPassThruVendor>> m_vendors;
    size_t m_next = 0;
};

// Registry keys the vendors announce their interfaces under.
inline constexpr char kPassThruSupport0404Key[] =
    "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport.04.04";
inline constexpr char kPassThruSupportLegacyKey[] = "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport";

// Empties the list, then lists the interfaces of the 04.04 layout followed by
// those of the older layout.
void EnumeratePassThruVendors(CPassThruVendorList& list);
// One layout each, below the key given (the default is the vendors' key).
void EnumeratePassThruSupport0404(CPassThruVendorList& list,
                                  LPCSTR rootKey = kPassThruSupport0404Key);
void EnumeratePassThruSupportLegacy(CPassThruVendorList& list,
                                    LPCSTR rootKey = kPassThruSupportLegacyKey);
