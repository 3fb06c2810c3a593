// Data folders, the history combo box entries, the scan tool, the camera, the
// VCI service instance and the vehicle chosen last.
#include "KelvarinSettings.h"

#include "PathFunctions.h"
#include "RegistryKey.h"
#include "SettingsNames.h"
#include "SettingsServices.h"
#include "ShellStrings.h"

#include <algorithm>

namespace {

// A "Count" above this is not trusted: the combo box never keeps that many.
constexpr DWORD kMaxHistoryItems = 1000;

CString Indexed(LPCSTR name, int index) {
    CString text;
    text.Format("%s%d", name, index);
    return text;
}

} // namespace

void CKelvarinSettings::ReadDataDirectory(LPCSTR section, LPCSTR defaultLeaf, UINT missingMessage,
                                          BOOL store, CString& path) const {
    CString text;
    ReadString(section, kvreg::kSaveDir, "", text);
    text.TrimLeft();
    text.TrimRight();
    if (text.IsEmpty()) {
        CString folder;
        GetPersonalFolder(folder);
        folder += defaultLeaf;
        if (!IsDirectory(folder) && !::CreateDirectoryA(folder, nullptr))
            folder = "c:\\";
        if (store)
            StoreDataDirectory(section, folder);
        path = folder;
        return;
    }
    if (IsDirectory(text) || ::CreateDirectoryA(text, nullptr)) {
        path = text;
        return;
    }
    CString message;
    message.Format(LoadShellString(missingMessage), static_cast<LPCSTR>(text));
    ShowMessage(message, MB_OK | MB_ICONEXCLAMATION);
    path.Empty();
}

void CKelvarinSettings::StoreDataDirectory(LPCSTR section, LPCSTR path) const {
    CRegistryKey key;
    if (!key.Create(UserKey(section)))
        return;
    key.SetString(kvreg::kSaveDir, path);
    if (!IsDirectory(path) && !::CreateDirectoryA(path, nullptr))
        ShowMessage(LoadShellString(IDS_KV_DIRECTORY_NOT_CREATED), MB_OK | MB_ICONEXCLAMATION);
}

void CKelvarinSettings::GetSaveDirectory(CString& path) const {
    ReadDataDirectory(kvreg::kHistory, "Plenmoor Pro", IDS_KV_SAVE_DIR_MISSING, TRUE, path);
}

void CKelvarinSettings::SetSaveDirectory(LPCSTR path) const {
    StoreDataDirectory(kvreg::kHistory, path);
}

void CKelvarinSettings::GetGlobalOBDIIDirectory(CString& path) const {
    ReadDataDirectory(kvreg::kOBDII, "Ruveru DUD AZ", IDS_KV_OBDII_DIR_MISSING, FALSE, path);
}

void CKelvarinSettings::SetGlobalOBDIIDirectory(LPCSTR path) const {
    StoreDataDirectory(kvreg::kOBDII, path);
}

void CKelvarinSettings::GetHistoryItems(CStringArray& items) const {
    items.RemoveAll();
    CRegistryKey key;
    DWORD count = 0;
    if (!key.Open(UserKey(kvreg::kHistory), nullptr, KEY_READ) ||
        !key.QueryDWORD(kvreg::kCount, count))
        return;
    count = std::min(count, kMaxHistoryItems);
    for (DWORD n = 1; n <= count; ++n) {
        CString item;
        if (key.QueryString(Indexed(kvreg::kItem, static_cast<int>(n)), item) && !item.IsEmpty())
            items.Add(item);
    }
}

void CKelvarinSettings::SetHistoryItems(const CStringArray& items) const {
    CRegistryKey key;
    if (!key.Create(UserKey(kvreg::kHistory)) ||
        !key.SetDWORD(kvreg::kCount, static_cast<DWORD>(items.GetSize())))
        return;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        key.SetString(Indexed(kvreg::kItem, static_cast<int>(i + 1)), items.GetAt(i));
}

int CKelvarinSettings::GetScanToolType() const {
    int type = ReadInt(kvreg::kSettings, kvreg::kScanToolType, -1);
    return (type >= 1 && type <= 3) ? type : 0;
}

BOOL CKelvarinSettings::SetScanToolType(int type) const {
    return WriteInt(kvreg::kSettings, kvreg::kScanToolType, type);
}

void CKelvarinSettings::GetScanToolParFilesDirectory(CString& path) const {
    ReadMachineString(kvreg::kSettings, kvreg::kScanToolParFiles, path);
}

void CKelvarinSettings::GetCameraDeviceName(CString& name) const {
    ReadString(kvreg::kSettings, kvreg::kCameraDeviceName, "", name);
}

BOOL CKelvarinSettings::SetCameraDeviceName(LPCSTR name) const {
    return WriteString(kvreg::kSettings, kvreg::kCameraDeviceName, name);
}

void CKelvarinSettings::GetVCIServiceInstance(CString& instance) const {
    ReadString(kvreg::kSettings, kvreg::kVCIServiceInstance, "", instance);
    // The serial number is the text in brackets after the name. Delimiters at
    // the start of a piece are skipped, so "[x]" alone has no second piece and
    // stays whole, as does a text without brackets.
    const int length = instance.GetLength();
    int pos = 0;
    while (pos < length && instance[pos] == '[')
        ++pos;
    int open = instance.Find('[', pos);
    if (open < 0)
        return;
    int start = open + 1;
    while (start < length && instance[start] == ']')
        ++start;
    if (start >= length)
        return;
    int close = instance.Find(']', start);
    instance = close < 0 ? instance.Mid(start) : instance.Mid(start, close - start);
}

int CKelvarinSettings::GetLastVehicleTab() const {
    int tab = ReadInt(kvreg::kSettings, kvreg::kLastVehicleTab, 0);
    return (tab >= 0 && tab <= 2) ? tab : 0;
}

BOOL CKelvarinSettings::SetLastVehicleTab(int tab) const {
    return WriteInt(kvreg::kSettings, kvreg::kLastVehicleTab, tab);
}

void CKelvarinSettings::GetLastVehicleYear(CString& year) const {
    ReadString(kvreg::kSettings, kvreg::kLastVehicleYear, "", year);
}

void CKelvarinSettings::GetLastVehicleMake(CString& make) const {
    ReadString(kvreg::kSettings, kvreg::kLastVehicleMake, "", make);
}

void CKelvarinSettings::GetLastVehicleModel(CString& model) const {
    ReadString(kvreg::kSettings, kvreg::kLastVehicleModel, "", model);
}

void CKelvarinSettings::SetLastVehicleYear(CString year) const {
    WriteString(kvreg::kSettings, kvreg::kLastVehicleYear, year);
}

void CKelvarinSettings::SetLastVehicleMake(CString make) const {
    WriteString(kvreg::kSettings, kvreg::kLastVehicleMake, make);
}

void CKelvarinSettings::SetLastVehicleModel(CString model) const {
    WriteString(kvreg::kSettings, kvreg::kLastVehicleModel, model);
}

void CKelvarinSettings::GetCrossRefLastCleanUpTime(CString& text) const {
    ReadMachineString(m_strCrossRefFileKey, kvreg::kCrossRefLastCleanUpTime, text);
}

void CKelvarinSettings::SetCrossRefLastCleanUpTime(LPCSTR text) const {
    WriteMachineString(m_strCrossRefFileKey, kvreg::kCrossRefLastCleanUpTime, text);
}

int CKelvarinSettings::GetCrossRefCleanupFrequency() const {
    return ReadMachineInt(m_strCrossRefFileKey, kvreg::kCrossRefCleanupFrequency, -1);
}

void CKelvarinSettings::SetCrossRefCleanupFrequency(int days) const {
    WriteMachineInt(m_strCrossRefFileKey, kvreg::kCrossRefCleanupFrequency, days);
}

int CKelvarinSettings::GetCrossRefCleanupPeriod() const {
    return ReadMachineInt(m_strCrossRefFileKey, kvreg::kCrossRefCleanupPeriod, -1);
}

void CKelvarinSettings::SetCrossRefCleanupPeriod(int days) const {
    WriteMachineInt(m_strCrossRefFileKey, kvreg::kCrossRefCleanupPeriod, days);
}
