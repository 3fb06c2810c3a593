/*
 * Holds the built-in and user snaplists with their folders, offers them as Windows popup menus,
 * and loads the one chosen. Configurations and folders sit in two maps by id, and folders refer to
 * their contents by id alone, so an id that is gone is simply skipped. FillMenu scans the user
 * directory again for each live menu, which renumbers the user entries. The scan notes only names
 * and paths; a file's contents are read when LoadConfiguration is called for its id. Methods that
 * need the built-in entries first call CreateStandardConfigurations, which does its work once.
 */
#include "obdsnaplists/SnaplistMenu.h"

#include "IdLists.h"
#include "obdgdi/GdiHelpers.h"
#include "obdsnaplists/SnaplistXml.h"

#include "kvcom/UniqueHandle.h"

#include <cwctype>

namespace obdcontrol {

namespace {

constexpr unsigned int kStandardFolderName = 140;
constexpr unsigned int kUserFolderName = 474;
constexpr unsigned int kNoneText = 282;
constexpr std::int32_t kStandardIds[] = {1000, 1001, 1002, 1003, 1102,
                                         1103, 1104, 1105, 1106, 1107};
// 1001 to 1003 are absent because BuildMenu passes over their kind; FillMenu puts them into the
// trouble-code menu directly.
constexpr std::int32_t kStandardMenuIds[] = {1000, 1102, 1103, 1104, 1105, 1106, 1107};
constexpr std::int32_t kDtcMenuIds[] = {1001, 1002, 1003};

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The name must be longer than the extension: a file called just .xml is refused, and the scan can
// cut four characters and still have a name left.
bool IsSnaplistFileName(const std::wstring& name) {
    return name.size() > 4 && EqualNoCase(name.substr(name.size() - 4), L".xml");
}

// Adds at the end, using the current item count as the position.
void AppendItem(HMENU menu, UINT id, HMENU subMenu, const CWString& name, UINT state) {
    // The caption is a copy: the stored name keeps its full length.
    std::wstring caption = name.substr(0, kSnaplistCaptionMax);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.fState = state;
    item.wID = id;
    item.hSubMenu = subMenu;
    item.dwTypeData = caption.data();
    item.cch = static_cast<UINT>(caption.size());
    ::InsertMenuItemW(menu, ::GetMenuItemCount(menu), TRUE, &item);
}

void ClearMenu(HMENU menu) {
    // Runs backwards because each deletion moves the later items down; going up from 0 would skip
    // every second one.
    for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
        if (HMENU sub = ::GetSubMenu(menu, i))
            ClearMenu(sub);
        // DeleteMenu also destroys the sub-menu it leaves behind.
        ::DeleteMenu(menu, i, MF_BYPOSITION);
    }
}

// Text that is all white space makes both ends meet and gives an empty string.
std::wstring Trimmed(const std::wstring& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first]))
        ++first;
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The scan's starting folder as an absolute path ending in a backslash;
// empty when there is nothing to scan.
std::wstring ScanRoot(const CWString& directory) {
    std::wstring text = Trimmed(directory);
    // A text of separators alone, such as \, is refused here; otherwise it would resolve to the
    // root of the current drive and scan all of it.
    if (text.empty() || text.find_first_not_of(L"\\/") == std::wstring::npos)
        return {};
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(text.c_str(), MAX_PATH, full, nullptr);
    // Zero means the call failed, and a value of MAX_PATH or more is the size it would have
    // needed, in which case the buffer holds no usable path.
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring path(full, length);
    // The attributes, not a search: a drive or network share root is a
    // folder too.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    if (!IsSeparator(path.back()))
        path += L'\\';
    return path;
}

} // namespace

// One menu shared by all callers, constructed at the first call.
CSnaplistMenu& TheSnaplistMenu() {
    static CSnaplistMenu menu;
    return menu;
}

// Adds sub-folders first, then configurations, and calls itself for each sub-folder. Ids the owner
// no longer knows are left out.
void CSnaplistMenuFolder::BuildMenu(const CSnaplistMenu& owner, HMENU menu, UINT base) const {
    for (std::int32_t subId : subfolderIds) {
        const CSnaplistMenuFolder* sub = owner.FindFolder(subId);
        if (!sub)
            continue;
        HMENU subMenu = ::CreatePopupMenu();
        if (!subMenu)
            continue;
        // Once inserted, the sub-menu belongs to its parent menu and is destroyed along with that
        // item.
        AppendItem(menu, static_cast<UINT>(sub->id), subMenu, sub->name, 0);
        sub->BuildMenu(owner, subMenu, base);
    }
    for (std::int32_t configId : configIds) {
        const CSnaplistConfig* config = owner.FindConfiguration(configId);
        // The id is combined with base by OR, so base must have the bits used by snaplist ids
        // clear: 0x8000 with 1102 (0x44E) gives 0x844E, from which the id can be taken back.
        if (config && (config->kind == kSnaplistStandardLive || config->kind == kSnaplistUserFile))
            AppendItem(menu, base | static_cast<UINT>(configId), nullptr, config->name, 0);
    }
    // Only the user folder gets a placeholder when empty. It is greyed and has id 0, so it cannot
    // be chosen.
    if (::GetMenuItemCount(menu) == 0 && id == kUserFolderId)
        AppendItem(menu, 0, nullptr, CWString(kNoneText), MFS_GRAYED);
}

// The root is a plain member and not an entry in m_folders, which is why FindFolder tests for its
// id first.
CSnaplistMenu::CSnaplistMenu() {
    m_root.id = kRootFolderId;
}

// The menu keeps ownership. The pointer to a user entry lasts only until that entry is rescanned,
// replaced or removed.
const CSnaplistConfig* CSnaplistMenu::FindConfiguration(std::int32_t id) const {
    const auto it = m_configs.find(id);
    return it == m_configs.end() ? nullptr : it->second.get();
}

const CSnaplistMenuFolder* CSnaplistMenu::FindFolder(std::int32_t id) const {
    if (id == kRootFolderId)
        return &m_root;
    const auto it = m_folders.find(id);
    return it == m_folders.end() ? nullptr : it->second.get();
}

// Runs once. The methods that remove or replace entries spare the standard kinds, so what is made
// here stays for the life of the menu.
void CSnaplistMenu::CreateStandardConfigurations() {
    if (m_standardMade)
        return;
    for (std::int32_t id : kStandardIds) {
        auto config = std::make_unique<CSnaplistConfig>();
        config->id = id;
        config->LoadStandard();
        // Keeps direct pointers to the first four, 1002 at index 2 for example. Moving the owner
        // into the map does not move the object, so the pointers stay good.
        if (id <= 1003)
            m_standard[id - 1000] = config.get();
        m_configs[id] = std::move(config);
    }
    auto standard = std::make_unique<CSnaplistMenuFolder>();
    standard->id = kStandardFolderId;
    standard->kind = 2;
    standard->parentId = 1;
    standard->name = CWString(kStandardFolderName);
    standard->configIds.assign(std::begin(kStandardMenuIds), std::end(kStandardMenuIds));
    m_root.subfolderIds.push_back(kStandardFolderId);
    m_folders[kStandardFolderId] = std::move(standard);

    auto user = std::make_unique<CSnaplistMenuFolder>();
    user->id = kUserFolderId;
    user->kind = 3;
    user->parentId = 1;
    user->name = CWString(kUserFolderName);
    // Remains valid across scans because EmptyFolder clears this folder's contents and does not
    // remove the folder itself.
    m_userFolder = user.get();
    m_root.subfolderIds.push_back(kUserFolderId);
    m_folders[kUserFolderId] = std::move(user);
    m_standardMade = true;
}

// Returns null if Windows cannot create the menu. Otherwise the caller holds the handle and has to
// destroy it, unless it is attached to something that does.
HMENU CSnaplistMenu::CreateMenu(int type, UINT base) {
    HMENU menu = ::CreatePopupMenu();
    if (menu)
        FillMenu(menu, type, base);
    return menu;
}

// May be called again on the same menu, since the old items are removed first. A type that is
// neither live nor trouble codes leaves it empty.
void CSnaplistMenu::FillMenu(HMENU menu, int type, UINT base) {
    if (!menu)
        return;
    ClearMenu(menu);
    CreateStandardConfigurations();
    if (type == kSnaplistMenuLive) {
        // User ids are handed out anew here, so an id taken from an earlier menu may now mean
        // another file.
        ScanUserSnaplists();
        m_root.BuildMenu(*this, menu, base);
    } else if (type == kSnaplistMenuDtc) {
        for (std::int32_t id : kDtcMenuIds)
            AppendItem(menu, base | static_cast<UINT>(id), nullptr, m_configs[id]->name, 0);
    }
}

// Removes the folders below the given one but no configurations; RemoveUserConfigurations does
// that part, and the scan calls both.
void CSnaplistMenu::EmptyFolder(CSnaplistMenuFolder& folder) {
    for (std::int32_t subId : folder.subfolderIds) {
        const auto it = m_folders.find(subId);
        if (it == m_folders.end())
            continue;
        // Taken out of the map before the recursion, which erases further entries; the local owner
        // keeps the folder alive until its own contents are gone.
        std::unique_ptr<CSnaplistMenuFolder> sub = std::move(it->second);
        m_folders.erase(it);
        EmptyFolder(*sub);
    }
    folder.subfolderIds.clear();
    folder.configIds.clear();
}

void CSnaplistMenu::RemoveUserConfigurations() {
    for (auto it = m_configs.begin(); it != m_configs.end();) {
        const std::int32_t kind = it->second->kind;
        if (kind != kSnaplistStandardLive && kind != kSnaplistStandardDtc)
            it = m_configs.erase(it);
        else
            ++it;
    }
}

void CSnaplistMenu::ScanUserSnaplists() {
    CreateStandardConfigurations();
    // Both clean-ups come before the directory is checked, so an unusable directory gives an empty
    // user folder and not the results of the last scan.
    EmptyFolder(*m_userFolder);
    RemoveUserConfigurations();
    // The stored directory stays as it was put; the scan works on an
    // absolute copy and never moves the process's current directory.
    const std::wstring root = ScanRoot(m_directory);
    if (root.empty())
        return;
    // Numbering restarts with each scan. The first file becomes 2001, clear of the built-in ids,
    // which end at 1107.
    m_lastFolderId = kUserFolderId;
    m_lastConfigId = 2000;
    AddUserSnaplists(root, *m_userFolder, 0);
}

// Adds one directory's snaplists to folder and calls itself for sub-directories. The directory
// must end in a separator, because names are appended to it as they are.
void CSnaplistMenu::AddUserSnaplists(const std::wstring& directory, CSnaplistMenuFolder& folder,
                                     int depth) {
    // On Windows this pattern also matches names without a dot, so every sub-directory is found.
    const std::wstring pattern = directory + L"*.*";
    if (pattern.size() >= MAX_PATH)
        return;
    WIN32_FIND_DATAW data{};
    kvcom::unique_hfind search(::FindFirstFileW(pattern.c_str(), &data));
    if (!search)
        return;
    // The first entry came with FindFirstFileW, so it is handled before the next one is asked for.
    do {
        const std::wstring name = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name == L"." || name == L"..")
                continue;
            // A junction or link may lead back up the tree: not followed.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                depth + 1 > kSnaplistScanDepth || m_lastFolderId >= kSnaplistScanFolders)
                continue;
            auto sub = std::make_unique<CSnaplistMenuFolder>();
            sub->id = ++m_lastFolderId;
            sub->kind = 3;
            sub->name = name;
            sub->parentId = folder.id;
            // Taken before ownership goes to the map. It stays valid while the recursion adds
            // folders, because the map holds pointers to them.
            CSnaplistMenuFolder& added = *sub;
            m_folders[sub->id] = std::move(sub);
            folder.subfolderIds.push_back(added.id);
            AddUserSnaplists(directory + name + L"\\", added, depth + 1);
        } else if (IsSnaplistFileName(name) && directory.size() + name.size() < MAX_PATH) {
            // When the ids run out, further files are passed over, but the walk goes on through
            // the remaining entries.
            if (++m_lastConfigId > kLastSnaplistId)
                continue;
            auto config = std::make_unique<CSnaplistConfig>();
            config->id = m_lastConfigId;
            config->kind = kSnaplistUserFile;
            config->filePath = directory + name;
            config->name = name.substr(0, name.size() - 4);
            m_configs[config->id] = std::move(config);
            folder.configIds.push_back(m_lastConfigId);
        }
    } while (::FindNextFileW(search.get(), &data));
}

// A failure returns its code with config untouched, though a tree passed in may already have been
// changed by the reader.
int CSnaplistMenu::LoadConfiguration(std::int32_t id, CSnaplistConfig& config,
                                     CSnaplistItemTree* tree) {
    CreateStandardConfigurations();
    const CSnaplistConfig* stored = FindConfiguration(id);
    if (!stored)
        return kSnaplistUnknownId;
    if (stored->kind == kSnaplistStandardLive || stored->kind == kSnaplistStandardDtc) {
        config = *stored;
        if (tree) {
            // Built-in lists have no tree of their own, so the default one is made, ticked to
            // match, and given the list's name in place of the root's.
            tree->Build();
            tree->ApplyConfiguration(config);
            tree->name = config.name;
        }
        return kSnaplistLoaded;
    }
    if (stored->kind != kSnaplistUserFile)
        return kSnaplistUnknownId;
    const CWString path = stored->filePath;
    if (!WideFileExists(path.c_str()))
        return kSnaplistFileGone;
    CSnaplistItemTree scratch;
    // The configuration is derived from the tree, so the file is read into a scratch tree when the
    // caller wants none.
    CSnaplistItemTree& read = tree ? *tree : scratch;
    CSnaplistXmlReader reader;
    if (!reader.LoadSnaplistXml(path, read))
        return kSnaplistFileInvalid;
    // Can run before the configuration is filled because the folders it adds are unticked and so
    // contribute nothing; the result is the same with or without a tree.
    if (tree)
        tree->AddUnlistedItems();
    // FillConfigurationFromTree appends to the lists, so it has to start from an empty
    // configuration.
    config = CSnaplistConfig();
    FillConfigurationFromTree(config, read);
    config.BuildRequestList();
    config.id = id;
    config.kind = kSnaplistUserFile;
    config.filePath = path;
    // Without a separator the search gives npos, and adding 1 wraps it to 0, so the whole path is
    // taken. Only the last extension goes: C:\lists\cold.start.xml becomes cold.start.
    std::wstring title = path.substr(path.find_last_of(L"\\/") + 1);
    const std::size_t dot = title.find_last_of(L'.');
    if (dot != std::wstring::npos)
        title.resize(dot);
    config.name = title;
    return kSnaplistLoaded;
}

// Collects the ticked items of the subtree into config, which should start out empty. An unticked
// folder is skipped along with everything below it, whatever is ticked there.
void CSnaplistMenu::FillConfigurationFromTree(CSnaplistConfig& config,
                                              const CSnaplistItemTree& folder) {
    if (!folder.checked)
        return;
    CreateStandardConfigurations();
    switch (folder.folderType) {
    case kFolderDdps:
        // The id and not the folder decides where a parameter goes: whatever list 1000 holds as
        // drive info counts as drive info, even from a folder with another title.
        for (std::int32_t ddp : folder.checkedDdps)
            (Has(m_standard[0]->driveInfoDdps, ddp) ? config.driveInfoDdps : config.currentDataDdps)
                .push_back(ddp);
        break;
    case kFolderDtcs:
        // Assigned, not merged, so with several ticked trouble-code folders the last one visited
        // would decide.
        config.confirmedDtcs = folder.confirmedChecked;
        config.pendingDtcs = folder.pendingChecked;
        break;
    case kFolderMonitors:
        config.monitors.insert(config.monitors.end(), folder.checkedMonitors.begin(),
                               folder.checkedMonitors.end());
        break;
    default:
        break;
    }
    for (const auto& child : folder.children)
        FillConfigurationFromTree(config, *child);
}

// Changes only m_configs. The id may remain in a folder's list, where BuildMenu finds no
// configuration for it and skips it.
void CSnaplistMenu::RemoveUserFile(const CWString& path) {
    // Only user files match: the standard snaplists have no path of their
    // own and must survive any save.
    for (auto it = m_configs.begin(); it != m_configs.end();) {
        if (it->second->kind == kSnaplistUserFile && EqualNoCase(it->second->filePath, path))
            it = m_configs.erase(it);
        else
            ++it;
    }
}

// Takes ownership and returns the new id, or 0 if there is no configuration or no id left. An
// earlier entry for the same file is dropped.
std::int32_t CSnaplistMenu::AddUserConfiguration(std::unique_ptr<CSnaplistConfig> config) {
    if (!config)
        return 0;
    CreateStandardConfigurations();
    std::int32_t highest = kFirstSnaplistId;
    // The map is ordered by id, so its last key is the highest. It is read before the old entry
    // goes: if that was 2003, the new one gets 2004, and a 2003 still listed in a folder cannot
    // lead to it.
    if (!m_configs.empty())
        highest = std::max(highest, m_configs.rbegin()->first);
    RemoveUserFile(config->filePath);
    const std::int32_t id = highest + 1;
    if (id > kLastSnaplistId)
        return 0;
    config->id = id;
    config->kind = kSnaplistUserFile;
    m_configs[id] = std::move(config);
    // Listed directly in the user folder, whatever directory the file is in. The entry lasts until
    // the next scan, which lists only what it finds on disk.
    m_userFolder->configIds.push_back(id);
    return id;
}

// Stores the configuration under the id it already carries, so folders listing that id show the
// new contents. It adds the id to no folder.
void CSnaplistMenu::ReplaceUserConfiguration(std::unique_ptr<CSnaplistConfig> config) {
    if (!config)
        return;
    CreateStandardConfigurations();
    const std::int32_t id = config->id;
    // A standard snaplist is never replaced by a file's.
    if (id < kFirstSnaplistId || id > kLastSnaplistId || IsStandardSnaplistId(id))
        return;
    // Drops entries for the same file under any id, so that the file is not left in the map twice.
    RemoveUserFile(config->filePath);
    config->kind = kSnaplistUserFile;
    m_configs[id] = std::move(config);
}

} // namespace obdcontrol
