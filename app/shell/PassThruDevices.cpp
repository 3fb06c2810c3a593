// Enumeration of the J2534 interfaces vendors announce, in the 04.04 layout
// and the older numbered layout, and the per-user selection of one of them.
#include "KelvarinSettings.h"

#include "RegistryKey.h"
#include "SettingsNames.h"
#include "SettingsServices.h"
#include "ShellStrings.h"

namespace {

// Protocol flags of the 04.04 layout, in the order of the protocol text.
const char* const kProtocolFlags[] = {
    "CAN",      "ISO15765",     "J1850PWM",    "J1850VPW",     "ISO9141",
    "ISO14230", "SCI_A_ENGINE", "SCI_A_TRANS", "SCI_B_ENGINE", "SCI_B_TRANS",
};

// The maker's own interfaces are not offered through the older layout.
constexpr char kMakerVendorName[] = "Darnovel Corporation";

// Indices below this may have gaps in the older layout; from it on the first
// missing one ends the walk.
constexpr int kLegacyGapLimit = 10;

// A text value of a vendor's key; a value that is not text (a vendor's
// installer wrote a number, say) counts as unreadable.
BOOL ReadTrimmed(CRegistryKey& key, LPCSTR name, CString& value) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (!key.QueryValue(name, &type, nullptr, &size) || (type != REG_SZ && type != REG_EXPAND_SZ) ||
        !key.QueryString(name, value)) {
        value.Empty();
        return FALSE;
    }
    value.TrimLeft();
    value.TrimRight();
    return TRUE;
}

CString Numbered(LPCSTR format, int n) {
    CString text;
    text.Format(format, n);
    return text;
}

} // namespace

CPassThruVendor* CPassThruVendorList::GetFirst() {
    m_next = 0;
    return GetNext();
}

CPassThruVendor* CPassThruVendorList::GetNext() {
    if (m_next >= m_vendors.size())
        return nullptr;
    return m_vendors[m_next++].get();
}

void CPassThruVendorList::RemoveAll() {
    m_vendors.clear();
    m_next = 0;
}

void EnumeratePassThruVendors(CPassThruVendorList& list) {
    list.RemoveAll();
    EnumeratePassThruSupport0404(list);
    EnumeratePassThruSupportLegacy(list);
}

void EnumeratePassThruSupport0404(CPassThruVendorList& list, LPCSTR rootKey) {
    CRegistryKey root;
    if (!root.Open(rootKey, nullptr, KEY_READ))
        return;
    CPassThruVendor* lastVendor = nullptr;
    const DWORD count = root.GetSubKeyCount();
    for (DWORD index = 0; index < count; ++index) {
        CString name, className;
        if (!root.EnumerateKey(index, name, className))
            break;
        CRegistryKey device;
        if (!device.Open(CString(rootKey) + "\\" + name, nullptr, KEY_READ))
            continue;
        auto record = std::make_unique<CPassThruDevice>();
        if (!ReadTrimmed(device, "Vendor", record->m_strVendorName) ||
            !ReadTrimmed(device, "Name", record->m_strDeviceName) ||
            !ReadTrimmed(device, "FunctionLibrary", record->m_strFunctionLibrary))
            continue;
        ReadTrimmed(device, "ConfigApplication", record->m_strConfigApplication);
        if (record->m_strVendorName.IsEmpty() || record->m_strDeviceName.IsEmpty() ||
            record->m_strFunctionLibrary.IsEmpty())
            continue;
        CString protocols;
        for (const char* flag : kProtocolFlags) {
            DWORD value = 0;
            if (device.QueryDWORD(flag, value) && value != 0) {
                if (!protocols.IsEmpty())
                    protocols += ",";
                protocols += flag;
            }
        }
        record->m_strProtocols = protocols;
        record->m_nAPIVersion = CPassThruDevice::kApi0404;
        record->m_strVersion = "0404";
        if (!lastVendor ||
            CompareNoCaseCollate(lastVendor->m_strVendorName, record->m_strVendorName) != 0) {
            auto vendor = std::make_unique<CPassThruVendor>();
            vendor->m_strVendorName = record->m_strVendorName;
            lastVendor = vendor.get();
            list.Add(std::move(vendor));
        }
        lastVendor->AddDevice(std::move(record));
    }
}

void EnumeratePassThruSupportLegacy(CPassThruVendorList& list, LPCSTR rootKey) {
    for (int i = 1;; ++i) {
        CString vendorKeyName = CString(rootKey) + "\\" + Numbered("Vendor%d", i);
        CRegistryKey vendorKey;
        if (!vendorKey.Open(vendorKeyName, nullptr, KEY_READ)) {
            if (i >= kLegacyGapLimit)
                break;
            continue;
        }
        DWORD vendorId = 0;
        if (!vendorKey.QueryDWORD("Id", vendorId))
            vendorId = 0;
        CString vendorName;
        if (!ReadTrimmed(vendorKey, "Name", vendorName))
            vendorName = LoadShellString(IDS_KV_UNKNOWN_VENDOR);
        CString devicesName = vendorKeyName + "\\Devices";
        CRegistryKey devices;
        if (!devices.Open(devicesName, nullptr, KEY_READ))
            continue;
        std::unique_ptr<CPassThruVendor> vendor;
        for (int j = 1;; ++j) {
            CRegistryKey device;
            if (!device.Open(devicesName + "\\" + Numbered("Device%d", j), nullptr, KEY_READ)) {
                if (j >= kLegacyGapLimit)
                    break;
                continue;
            }
            auto record = std::make_unique<CPassThruDevice>();
            if (!device.QueryDWORD("DeviceId", record->m_dwDeviceId))
                record->m_dwDeviceId = 0;
            if (!ReadTrimmed(device, "Name", record->m_strDeviceName) ||
                record->m_strDeviceName.IsEmpty())
                continue;
            if (!ReadTrimmed(device, "ConfigApplication", record->m_strConfigApplication) ||
                !ReadTrimmed(device, "FunctionLibrary", record->m_strFunctionLibrary) ||
                vendorName.CompareNoCase(kMakerVendorName) == 0)
                break;
            ReadTrimmed(device, "APIVersion", record->m_strVersion);
            ReadTrimmed(device, "ProtocolsSupported", record->m_strProtocols);
            record->m_nAPIVersion = CPassThruDevice::kApi0202;
            record->m_dwVendorId = vendorId;
            record->m_strVendorName = vendorName;
            if (!vendor) {
                vendor = std::make_unique<CPassThruVendor>();
                vendor->m_dwVendorId = vendorId;
                vendor->m_strVendorName = vendorName;
            }
            vendor->AddDevice(std::move(record));
        }
        if (vendor && vendor->GetDeviceCount() > 0)
            list.Add(std::move(vendor));
    }
}

BOOL CKelvarinSettings::GetSelectedPassThruDevice(CPassThruDevice& device) const {
    CString vendorName, deviceName;
    DWORD version = 0;
    {
        CRegistryKey key;
        if (!key.Open(UserKey(kvreg::kJ2534), nullptr, KEY_READ) ||
            !key.QueryString(kvreg::kJ2534Vendor, vendorName) || vendorName.IsEmpty() ||
            !key.QueryString(kvreg::kJ2534Device, deviceName) || deviceName.IsEmpty() ||
            !key.QueryDWORD(kvreg::kJ2534Version, version) || version > 1)
            return FALSE;
    }
    CPassThruVendorList vendors;
    EnumeratePassThruVendors(vendors);
    for (CPassThruVendor* vendor = vendors.GetFirst(); vendor; vendor = vendors.GetNext()) {
        if (CompareNoCaseCollate(vendor->m_strVendorName, vendorName) != 0)
            continue;
        for (int i = 0; i < vendor->GetDeviceCount(); ++i) {
            const CPassThruDevice* candidate = vendor->GetDevice(i);
            if (CompareNoCaseCollate(candidate->m_strDeviceName, deviceName) == 0 &&
                candidate->m_nAPIVersion == static_cast<int>(version)) {
                device = *candidate;
                return TRUE;
            }
        }
    }
    return FALSE;
}

void CKelvarinSettings::SetSelectedPassThruDevice(LPCSTR vendor, LPCSTR device,
                                                  int apiVersion) const {
    CRegistryKey key;
    if (!key.Create(UserKey(kvreg::kJ2534)))
        return;
    key.SetString(kvreg::kJ2534Vendor, vendor);
    key.SetString(kvreg::kJ2534Device, device);
    key.SetDWORD(kvreg::kJ2534Version, static_cast<DWORD>(apiVersion));
}

BOOL CKelvarinSettings::GetJ2534Logging() const {
    return ReadInt(kvreg::kSettings, kvreg::kJ2534Logging, 0) != 0;
}

BOOL CKelvarinSettings::SetJ2534Logging(BOOL on) const {
    return WriteInt(kvreg::kSettings, kvreg::kJ2534Logging, on ? 1 : 0);
}

BOOL CKelvarinSettings::GetJ2534ReadinessWarning() const {
    return ReadInt(kvreg::kSettings, kvreg::kJ2534ReadinessWarning, 0) != 0;
}

BOOL CKelvarinSettings::SetJ2534ReadinessWarning(BOOL on) const {
    return WriteInt(kvreg::kSettings, kvreg::kJ2534ReadinessWarning, on ? 1 : 0);
}
