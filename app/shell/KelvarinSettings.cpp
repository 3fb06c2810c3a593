#include "KelvarinSettings.h"

#include "RegistryKey.h"
#include "SettingsNames.h"
#include "SettingsServices.h"
#include "kvcom/UniqueHandle.h"
#include "ShellStrings.h"

#include <shlobj.h>

namespace {

using SHGetFolderPathAFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);

// Asks the shell for a special folder; empty when the shell cannot tell.
CString GetShellFolder(int folderId) {
    kvcom::unique_hmodule shell(::LoadLibraryA("shell32.dll"));
    if (!shell)
        return CString();
    auto fn = reinterpret_cast<SHGetFolderPathAFn>(
        reinterpret_cast<void*>(::GetProcAddress(shell.get(), "SHGetFolderPathA")));
    if (!fn)
        return CString();
    char path[MAX_PATH + 1] = {};
    if (FAILED(fn(nullptr, folderId, nullptr, 0, path)))
        return CString();
    return CString(path);
}

void EnsureDirectory(const CString& path) {
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        ::CreateDirectoryA(path, nullptr);
}

int DefaultMessageHandler(LPCSTR text, UINT type) {
    return AfxMessageBox(text, type);
}

} // namespace

CKelvarinSettings* GetAppSettings() {
    // Built on first use, which static initialisation of the program reaches
    // before any user code runs; lives until the process ends.
    static CKelvarinSettings settings;
    return &settings;
}

CKelvarinSettings* GetSettingsObject() {
    return GetAppSettings();
}

// The fixed roots are known from the start, so an accessor used before Load
// still works on the program's own keys.
CKelvarinSettings::CKelvarinSettings()
    : m_strUserRoot(kvreg::kUserPreferencesRoot), m_strProductKey(kvreg::kProductKey),
      m_strUsersRoot(CString(kvreg::kProductKey) + kvreg::kUsersSubKey) {}

CKelvarinSettings::~CKelvarinSettings() = default;

namespace {

// The folder of the running program, where its vehicle database files are
// installed; not the process's current folder, which a shortcut or another
// program starting it may set anywhere.
CString ProgramFolder() {
    TCHAR path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileName(nullptr, path, MAX_PATH);
    CString folder = n > 0 && n < MAX_PATH ? CString(path) : CString();
    const int slash = folder.ReverseFind(_T('\\'));
    return slash >= 0 ? folder.Left(slash + 1) : CString(_T(".\\"));
}

} // namespace

void CKelvarinSettings::Load() {
    LoadGeneral();
    LoadShopManagement();
}

void CKelvarinSettings::LoadGeneral() {
    BuildDataFolder();

    m_strProductKey = kvreg::kProductKey;
    m_nOBDIIHistoryLimit = 10;

    // Vehicle database folder and files.
    CString folder;
    ReadMachineString(kvreg::kSettings, kvreg::kVehicleDatabase, folder);
    if (folder.IsEmpty())
        folder = ProgramFolder();
    AppendBackslash(folder);
    m_strVehicleDbFolder = folder;
    m_strYearsFile = folder + kvreg::kYearsFile;
    m_strMakesFile = folder + kvreg::kMakesFile;
    m_strModelsSuffix = kvreg::kModelsSuffix;

    for (int i = 0; i < Index(KvDevice::Count); ++i) {
        m_deviceEnabled[i] = TRUE;
        m_deviceShown[i] = TRUE;
    }
    m_strSaveFilesFolder = LoadShellString(IDS_KV_SAVE_FILES_FOLDER);
    m_strSnaplistFolder = LoadShellString(IDS_KV_SNAPLIST_CONFIG_FOLDER);

    m_strUserRoot = kvreg::kUserPreferencesRoot;
    m_strUsersRoot = m_strProductKey + kvreg::kUsersSubKey;
    m_strGenericUserName = LoadShellString(IDS_KV_GENERIC_USER);
    m_nCurrentUserID = 0;
    m_strCurrentUserName = m_strGenericUserName;
    m_strCurrentUserKey = m_strUsersRoot + "0\\";
    {
        // The generic user always has a key of its own.
        CRegistryKey key;
        key.Create(m_strUsersRoot + "0");
    }
    m_bCurrentUserAdministrative = AdministrativeRight(1);
    {
        // The user chosen last, while that user can still be read.
        CUserInfo stored;
        SetCurrentUser(ReadCurrentUserID(stored) ? stored.m_nUserID : GetGenericUserID());
    }

    m_bSplashPageEnabled = ReadInt(kvreg::kSettings, kvreg::kSplashPageEnabled, 1) != 0;
    if (m_bSplashPageEnabled && CountSplashPages() == 0)
        m_bSplashPageEnabled = FALSE;

    m_nUserCount = 0;
    {
        CUserInfoArray users;
        GetUserList(users);
    }
    m_nSearchHistoryLimit = 10;
}

void CKelvarinSettings::LoadShopManagement() {
    int selected = ReadInt(kvreg::kSettings, kvreg::kDatabaseSelected, -2);
    m_strShopPrefix = GetPartnerKeyPrefix(selected);
    m_strShopKey = m_strShopPrefix + kvreg::kShopKeyLeaf;
    m_strListViewInfoKey = m_strShopPrefix + kvreg::kListViewInfoLeaf;
    m_strPartsLaborKey = m_strShopPrefix + kvreg::kPartsLaborLeaf;
    m_strCrossRefFileKey = m_strShopPrefix + kvreg::kCrossRefFileLeaf;
    m_strShopSearchKey = m_strShopPrefix + kvreg::kShopMgmtSearchLeaf;
    m_bPreviewPaneEnabled = ReadMachineInt(m_strShopKey, kvreg::kPreviewPaneEnabled, 1) != 0;
    m_bTreeViewState = ReadMachineInt(m_strShopKey, kvreg::kTreeViewState, 1) != 0;
}

void CKelvarinSettings::BuildDataFolder() {
    CString folder = GetShellFolder(CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE);
    if (folder.IsEmpty())
        folder = "c:";
    folder += "\\Darnovel";
    EnsureDirectory(folder);
    folder += "\\Plenmoor Pro";
    EnsureDirectory(folder);
    folder += "\\";
    m_strDataFolder = folder;
}

int CKelvarinSettings::ReadInt(LPCSTR section, LPCSTR name, int defaultValue) const {
    CRegistryKey key;
    DWORD value = 0;
    if (!key.Open(UserKey(section), nullptr, KEY_READ) || !key.QueryDWORD(name, value))
        return defaultValue;
    return static_cast<int>(value);
}

BOOL CKelvarinSettings::WriteInt(LPCSTR section, LPCSTR name, int value) const {
    CRegistryKey key;
    return key.Create(UserKey(section)) && key.SetDWORD(name, static_cast<DWORD>(value));
}

BOOL CKelvarinSettings::ReadString(LPCSTR section, LPCSTR name, LPCSTR defaultValue,
                                   CString& value) const {
    CRegistryKey key;
    CString text;
    if (!key.Open(UserKey(section), nullptr, KEY_READ) || !key.QueryString(name, text)) {
        value = defaultValue ? defaultValue : "";
        return FALSE;
    }
    value = text;
    return TRUE;
}

BOOL CKelvarinSettings::WriteString(LPCSTR section, LPCSTR name, LPCSTR value) const {
    CRegistryKey key;
    return key.Create(UserKey(section)) && key.SetString(name, value);
}

BOOL CKelvarinSettings::IsSettingEnabled(LPCSTR name) const {
    return ReadInt(kvreg::kSettings, name, 1) != 0;
}

BOOL CKelvarinSettings::SetSettingEnabled(LPCSTR name, BOOL enabled) const {
    return WriteInt(kvreg::kSettings, name, enabled ? 1 : 0);
}

int CKelvarinSettings::ReadMachineInt(LPCSTR subKey, LPCSTR name, int defaultValue) const {
    CRegistryKey key;
    DWORD value = 0;
    if (!key.Open(MachineKey(subKey), nullptr, KEY_READ) || !key.QueryDWORD(name, value))
        return defaultValue;
    return static_cast<int>(value);
}

BOOL CKelvarinSettings::WriteMachineInt(LPCSTR subKey, LPCSTR name, int value) const {
    CRegistryKey key;
    return key.Create(MachineKey(subKey)) && key.SetDWORD(name, static_cast<DWORD>(value));
}

void CKelvarinSettings::ReadMachineString(LPCSTR subKey, LPCSTR name, CString& value) const {
    value.Empty();
    CRegistryKey key;
    CString text;
    if (key.Open(MachineKey(subKey), nullptr, KEY_READ) && key.QueryString(name, text))
        value = text;
}

BOOL CKelvarinSettings::WriteMachineString(LPCSTR subKey, LPCSTR name, LPCSTR value) const {
    CRegistryKey key;
    return key.Create(MachineKey(subKey)) && key.SetString(name, value);
}

int CKelvarinSettings::GetVerticalToolbarState() const {
    int state = ReadInt(kvreg::kSettings, kvreg::kVerticalToolbarState, 2);
    return (state == 0 || state == 1) ? state : 2;
}

BOOL CKelvarinSettings::SetVerticalToolbarState(int state) const {
    return WriteInt(kvreg::kSettings, kvreg::kVerticalToolbarState, state);
}

void CKelvarinSettings::GetInstallDirectory(CString& directory) const {
    ReadMachineString(kvreg::kSettings, kvreg::kInstallDirectory, directory);
    AppendBackslash(directory);
}

void CKelvarinSettings::GetHelpFilePath(CString& path) const {
    ReadMachineString(kvreg::kSettings, kvreg::kHelpFile, path);
}

void CKelvarinSettings::RegisterSoundEvent(LPCSTR eventName, LPCSTR label, LPCSTR waveFile) const {
    {
        CRegistryKey key;
        if (key.Create(CString(kvreg::kSoundLabelsKey) + eventName))
            key.SetString(nullptr, label);
    }
    CRegistryKey scheme;
    if (!scheme.Create(kvreg::kSoundSchemeKey))
        return;
    scheme.SetString(nullptr, kvreg::kSoundSchemeLabel);
    CString eventKey = CString(kvreg::kSoundSchemeKey) + "\\" + eventName;
    CRegistryKey event;
    if (!event.Create(eventKey))
        return;
    CRegistryKey sound;
    if (!sound.Create(eventKey + "\\.Default"))
        return;
    CString directory;
    GetInstallDirectory(directory);
    sound.SetString(nullptr, directory + waveFile);
}

int CKelvarinSettings::ShowMessage(LPCSTR text, UINT type) const {
    return (m_messageHandler ? m_messageHandler : DefaultMessageHandler)(text, type);
}
