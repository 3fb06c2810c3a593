// The program's one settings object over the registry. It holds key paths and
// a few values read at start-up; every accessor opens its own key, reads or
// writes and closes it again.
#pragma once

#include "kvui/kvui.h"

#include "OBDIIHistoryEntry.h"
#include "PassThruDevice.h"
#include "ROSearchCriteria.h"
#include "SearchHistoryEntry.h"
#include "UserInfo.h"

class CRegistryKey;

// Devices whose frames the main frame may offer.
enum class KvDevice { GasAnalyzer = 0, EngineAnalyzer, ScanTool, N6Analyzer, Count };

class CKelvarinSettings {
public:
    // Shows a message to the user; replaceable so that unattended callers
    // (tests, services) are not stopped by a message box.
    using MessageHandler = int (*)(LPCSTR text, UINT type);

    CKelvarinSettings();
    ~CKelvarinSettings();
    CKelvarinSettings(const CKelvarinSettings&) = delete;
    CKelvarinSettings& operator=(const CKelvarinSettings&) = delete;

    // Life cycle.
    void Load();
    void LoadGeneral();
    void LoadShopManagement();
    void BuildDataFolder();

    // Value primitives: per-user values below the user preferences root,
    // machine values below the product key.
    int ReadInt(LPCSTR section, LPCSTR name, int defaultValue) const;
    BOOL WriteInt(LPCSTR section, LPCSTR name, int value) const;
    BOOL ReadString(LPCSTR section, LPCSTR name, LPCSTR defaultValue, CString& value) const;
    BOOL WriteString(LPCSTR section, LPCSTR name, LPCSTR value) const;
    BOOL IsSettingEnabled(LPCSTR name) const;
    BOOL SetSettingEnabled(LPCSTR name, BOOL enabled) const;
    int ReadMachineInt(LPCSTR subKey, LPCSTR name, int defaultValue) const;
    BOOL WriteMachineInt(LPCSTR subKey, LPCSTR name, int value) const;
    void ReadMachineString(LPCSTR subKey, LPCSTR name, CString& value) const;
    BOOL WriteMachineString(LPCSTR subKey, LPCSTR name, LPCSTR value) const;

    int GetVerticalToolbarState() const;
    BOOL SetVerticalToolbarState(int state) const;
    void GetInstallDirectory(CString& directory) const;
    void GetHelpFilePath(CString& path) const;
    void RegisterSoundEvent(LPCSTR eventName, LPCSTR label, LPCSTR waveFile) const;

    // Key layout and cached state.
    const CString& GetUserPreferencesRoot() const { return m_strUserRoot; }
    const CString& GetProductKey() const { return m_strProductKey; }
    const CString& GetUsersRoot() const { return m_strUsersRoot; }
    const CString& GetCurrentUserKey() const { return m_strCurrentUserKey; }
    const CString& GetDataFolder() const { return m_strDataFolder; }
    long GetCurrentUserID() const { return m_nCurrentUserID; }
    const CString& GetCurrentUserName() const { return m_strCurrentUserName; }
    int GetUserCount() const { return m_nUserCount; }
    const CString& GetGenericUserName() const { return m_strGenericUserName; }
    const CString& GetSaveFilesFolderName() const { return m_strSaveFilesFolder; }
    const CString& GetSnaplistConfigFolderName() const { return m_strSnaplistFolder; }
    int GetOBDIIHistoryLimit() const { return m_nOBDIIHistoryLimit; }
    int GetSearchHistoryLimit() const { return m_nSearchHistoryLimit; }
    BOOL IsDeviceEnabled(KvDevice device) const { return m_deviceEnabled[Index(device)]; }
    BOOL IsDeviceShown(KvDevice device) const { return m_deviceShown[Index(device)]; }
    void SetDeviceEnabled(KvDevice device, BOOL on) { m_deviceEnabled[Index(device)] = on; }
    void SetDeviceShown(KvDevice device, BOOL on) { m_deviceShown[Index(device)] = on; }

    // Shop-management keys below the product key, fixed for the run.
    const CString& GetShopManagementPrefix() const { return m_strShopPrefix; }
    const CString& GetShopManagementKey() const { return m_strShopKey; }
    const CString& GetListViewInfoKey() const { return m_strListViewInfoKey; }
    const CString& GetPartsLaborKey() const { return m_strPartsLaborKey; }
    const CString& GetCrossRefFileKey() const { return m_strCrossRefFileKey; }
    // The cross-reference clean-up values; a missing number reads as -1.
    void GetCrossRefLastCleanUpTime(CString& text) const;
    void SetCrossRefLastCleanUpTime(LPCSTR text) const;
    int GetCrossRefCleanupFrequency() const;
    void SetCrossRefCleanupFrequency(int days) const;
    int GetCrossRefCleanupPeriod() const;
    void SetCrossRefCleanupPeriod(int days) const;
    const CString& GetShopMgmtSearchKey() const { return m_strShopSearchKey; }
    BOOL IsPreviewPaneEnabled() const { return m_bPreviewPaneEnabled; }
    BOOL GetTreeViewState() const { return m_bTreeViewState; }

    // Devices, VCI and start pages.
    int GetGasAnalyzerPort() const;
    BOOL SetGasAnalyzerPort(int port) const;
    int GetScanToolPort() const;
    BOOL SetScanToolPort(int port) const;
    int GetN6Port() const;
    BOOL SetN6Port(int port) const;
    BOOL GetEngineAnalyzerPort(DWORD& address) const;
    BOOL SetEngineAnalyzerPort(DWORD address) const;
    void GetVCIKeypad(int& keypad) const;
    BOOL SetVCIKeypad(int keypad) const;
    void GetVCISubAppPath(CString& path) const;
    BOOL IsSplashPageEnabled() const { return m_bSplashPageEnabled; }
    void GetSplashPage(CString& address, int page) const;
    BOOL SetSplashPage(LPCSTR address, int page) const;
    int CountSplashPages() const;
    const CString& GetVehicleDatabaseFolder() const { return m_strVehicleDbFolder; }
    const CString& GetYearsFile() const { return m_strYearsFile; }
    const CString& GetMakesFile() const { return m_strMakesFile; }
    const CString& GetModelsSuffix() const { return m_strModelsSuffix; }

    // J2534 devices.
    BOOL GetSelectedPassThruDevice(CPassThruDevice& device) const;
    void SetSelectedPassThruDevice(LPCSTR vendor, LPCSTR device, int apiVersion) const;
    BOOL GetJ2534Logging() const;
    BOOL SetJ2534Logging(BOOL on) const;
    BOOL GetJ2534ReadinessWarning() const;
    BOOL SetJ2534ReadinessWarning(BOOL on) const;

    // Users and the current user.
    // Whether the current user may use the administrative functions (options,
    // print setup): the user carries the administrative flag and the Windows
    // account running the program is a local administrator.
    BOOL IsCurrentUserAdministrative() const { return m_bCurrentUserAdministrative; }
    // Whether the current user is an administrator for the repair-order
    // sections (their context menus, Shop Info editing, "Save Settings"):
    // only a selected user whose record carries the administrator flag; the
    // generic user (no user selected) is not.
    BOOL IsCurrentUserAdministrator() const { return m_bCurrentUserAdministrator; }
    // Asks whether the Windows account belongs to the local Administrators
    // group; replaceable so a test can play a standard account. Null restores
    // the real check.
    using AdministratorCheck = BOOL (*)();
    void SetAdministratorCheck(AdministratorCheck check) { m_administratorCheck = check; }
    // Every stored user in registry order; the stored user count follows.
    void GetUserList(CUserInfoArray& users);
    // TRUE when all four values of the user were read.
    BOOL ReadUser(long id, CUserInfo& user) const;
    // TRUE when "Current User ID" and that user could be read.
    BOOL ReadCurrentUserID(CUserInfo& user) const;
    // Makes that user current, or the generic user when it cannot be read.
    void SetCurrentUser(long id);
    void GetGenericUser(CUserInfo& user) const;
    long GetGenericUserID() const { return 0; }
    // Stores the user database dialog's list: rows without a stored id get
    // new ids (written back into the list), stored users missing from the
    // list are deleted. Returns the number of users stored before.
    int SaveUserList(CUserInfoArray& users);
    // Stores a partner system's technicians under the partner's own ids.
    void SaveImportedUserList(CUserInfoArray& users);

    // OBD-II vehicle history.
    void WriteOBDIIHistory(const COBDIIHistoryEntry& entry) const;
    BOOL ReadOBDIIHistory(COBDIIHistoryEntry& entry) const;
    void LoadOBDIIHistoryEntries(COBDIIHistoryArray& entries) const;
    void LookupOBDIIHistory(COBDIIHistoryEntry& entry) const;
    void ClearOBDIIHistory() const;
    // One entry of an open "OBDIIHistory" key; index 0 is the last connection,
    // 1 and up the list.
    BOOL ReadOBDIIHistoryEntry(CRegistryKey& key, COBDIIHistoryEntry& entry, int index) const;
    BOOL WriteOBDIIHistoryEntry(CRegistryKey& key, const COBDIIHistoryEntry& entry,
                                int index) const;
    BOOL WriteOBDIIHistoryCount(CRegistryKey& key, int count) const;

    // Data folders, scan tool, camera and VCI.
    void GetSaveDirectory(CString& path) const;
    void SetSaveDirectory(LPCSTR path) const;
    void GetGlobalOBDIIDirectory(CString& path) const;
    void SetGlobalOBDIIDirectory(LPCSTR path) const;
    void GetHistoryItems(CStringArray& items) const;
    void SetHistoryItems(const CStringArray& items) const;
    int GetScanToolType() const;
    BOOL SetScanToolType(int type) const;
    void GetScanToolParFilesDirectory(CString& path) const;
    void GetCameraDeviceName(CString& name) const;
    BOOL SetCameraDeviceName(LPCSTR name) const;
    void GetVCIServiceInstance(CString& instance) const;

    // Vehicle database files.
    void ReadVehicleYears(CStringArray& years) const;
    void WriteVehicleYears(const CStringArray& years) const;
    void ReadVehicleMakes(CStringArray& makes) const;
    void WriteVehicleMakes(const CStringArray& makes) const;
    // FALSE when the make's models file exists but could not be read whole.
    BOOL ReadVehicleModels(CString make, CStringArray& models) const;
    void WriteVehicleModels(CString make, const CStringArray& models) const;
    void DeleteVehicleModels(CString make) const;
    void AddVehicleYear(CString year) const;
    void AddVehicleMake(CString make) const;
    void AddVehicleModel(CString make, CString model) const;
    // The models file of a make; FALSE for a make whose name would leave the
    // vehicle database folder.
    BOOL GetModelsFilePath(const CString& make, CString& path) const;
    int GetLastVehicleTab() const;
    BOOL SetLastVehicleTab(int tab) const;
    void GetLastVehicleYear(CString& year) const;
    void GetLastVehicleMake(CString& make) const;
    void GetLastVehicleModel(CString& model) const;
    void SetLastVehicleYear(CString year) const;
    void SetLastVehicleMake(CString make) const;
    void SetLastVehicleModel(CString model) const;

    // Search history of the event-file search.
    void GetSearchHistory(CSearchHistoryArray& entries) const;
    void AddSearchHistory(const CSearchHistoryEntry& entry) const;

    // Repair-order viewer and shop-management settings.
    // Row names of the repair-order viewer's sections: the defaults when
    // nothing is stored, FALSE for a stored list that gives no name.
    BOOL GetROBrowserVehicleFields(CStringArray& names) const;
    void SetROBrowserVehicleFields(const CStringArray& names) const;
    BOOL GetROBrowserROInfoFields(CStringArray& names) const;
    void SetROBrowserROInfoFields(const CStringArray& names) const;
    BOOL GetROBrowserCustomerFields(CStringArray& names) const;
    void SetROBrowserCustomerFields(const CStringArray& names) const;
    void SetROBrowserSymptomsFields(const CStringArray& names) const;
    BOOL GetROBrowserNotesFields(CStringArray& names) const;
    void SetROBrowserNotesFields(const CStringArray& names) const;
    // The shop information printed on reports, as names and values.
    BOOL GetROBrowserShopInfo(CStringArray& names, CStringArray& values) const;
    void SetROBrowserShopInfo(const CStringArray& names, const CStringArray& values) const;
    // The partner's repair-order browser: its frame's placement, its list
    // view's columns and sort state (sort orders in the caller's array of
    // sortOrderSlots ints), the parts-and-labor column widths and the last
    // search.
    void GetShopWindowPlacement(CString& placement) const;
    BOOL SetShopWindowPlacement(LPCSTR placement) const;
    BOOL GetListViewColumnState(CList<int, int>& widths, int* sortOrders, int sortOrderSlots,
                                int& sortColumn) const;
    void SetListViewColumnState(const CList<int, int>& widths, const int* sortOrders,
                                int sortOrderSlots, int sortColumn) const;
    BOOL GetListViewColumnWidths(CList<int, int>& widths) const;
    void SetListViewColumnWidths(const CList<int, int>& widths) const;
    void GetROSearchCriteria(CROSearchCriteria& criteria) const;
    void SetROSearchCriteria(const CROSearchCriteria& criteria) const;

    // Messages to the user.
    void SetMessageHandler(MessageHandler handler) { m_messageHandler = handler; }
    int ShowMessage(LPCSTR text, UINT type) const;

private:
    static int Index(KvDevice device) { return static_cast<int>(device); }
    CString UserKey(LPCSTR section) const { return m_strUserRoot + section; }
    CString MachineKey(LPCSTR subKey) const { return m_strProductKey + subKey; }
    int GetComPort(LPCSTR name) const;
    void ReadDataDirectory(LPCSTR section, LPCSTR defaultLeaf, UINT missingMessage, BOOL store,
                           CString& path) const;
    void StoreDataDirectory(LPCSTR section, LPCSTR path) const;
    // TRUE when the file was read whole or does not exist.
    BOOL ReadTextFile(LPCSTR path, CStringArray& lines) const;
    void WriteTextFile(LPCSTR path, const CStringArray& lines) const;
    void WriteSearchHistoryEntry(CRegistryKey& key, const CSearchHistoryEntry& entry,
                                 int number) const;

    // Users.
    CString UsersKeyName() const;
    CString UserKeyName(long id) const;
    // The right a user's administrative flag gives on this Windows account.
    BYTE AdministrativeRight(BYTE userFlag) const;
    // Rewrites what differs of a stored user; writes a new one whole (FALSE
    // at the first write that fails).
    void UpdateStoredUser(const CUserInfo& stored, const CUserInfo& entry) const;
    BOOL WriteNewUser(const CUserInfo& user) const;
    // Deletes every user key whose id is not in the list.
    void DeleteUsersNotIn(const CUserInfoArray& users) const;
    BYTE m_bCurrentUserAdministrative = 1;
    BYTE m_bCurrentUserAdministrator = 0;
    AdministratorCheck m_administratorCheck = nullptr;

    CString m_strUserRoot;
    CString m_strProductKey;
    CString m_strUsersRoot;
    CString m_strCurrentUserKey;
    CString m_strDataFolder;
    CString m_strVehicleDbFolder;
    CString m_strYearsFile;
    CString m_strMakesFile;
    CString m_strModelsSuffix;
    BOOL m_bSplashPageEnabled = FALSE;
    int m_nUserCount = 0;
    long m_nCurrentUserID = 0;
    CString m_strCurrentUserName;
    int m_nOBDIIHistoryLimit = 10;
    int m_nSearchHistoryLimit = 10;
    BOOL m_deviceEnabled[static_cast<int>(KvDevice::Count)] = {};
    BOOL m_deviceShown[static_cast<int>(KvDevice::Count)] = {};
    CString m_strShopPrefix;
    CString m_strShopKey;
    CString m_strListViewInfoKey;
    CString m_strPartsLaborKey;
    CString m_strCrossRefFileKey;
    CString m_strShopSearchKey;
    BOOL m_bPreviewPaneEnabled = FALSE;
    BOOL m_bTreeViewState = FALSE;
    CString m_strGenericUserName;
    CString m_strSaveFilesFolder;
    CString m_strSnaplistFolder;
    MessageHandler m_messageHandler = nullptr;

    // Repair-order viewer and shop-management state.
    // A row-name list below the product key: whether one is stored, reading
    // it (TRUE when it gave a name) and writing it.
    BOOL HasFieldList(LPCSTR subKey) const;
    BOOL ReadFieldList(LPCSTR subKey, CStringArray& names) const;
    void WriteFieldList(LPCSTR subKey, const CStringArray& names) const;
    BOOL GetFieldList(LPCSTR subKey, const UINT* defaults, size_t defaultCount,
                      CStringArray& names) const;
};

// The one settings object of the program.
CKelvarinSettings* GetAppSettings();
CKelvarinSettings* GetSettingsObject();
