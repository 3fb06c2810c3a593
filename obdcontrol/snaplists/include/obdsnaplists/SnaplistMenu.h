// The snaplists the user can choose: the ten standard ones and one per
// ".xml" file found below the snaplist directory, arranged in menu folders.
// It fills the pop-up menus that run or edit a snaplist and loads the
// configuration a menu command names. Used on the control's window thread
// only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "obdsnaplists/SnaplistItemTree.h"

namespace obdcontrol {

class CSnaplistMenu;

// Menu types and command bases the views pass; a command's low 14 bits are
// the configuration id.
constexpr int kSnaplistMenuLive = 1;
constexpr int kSnaplistMenuDtc = 2;
constexpr UINT kSnaplistRunBase = 0x8000;
constexpr UINT kSnaplistEditBase = 0x4000;
constexpr UINT kSnaplistIdMask = 0x3FFF;

// Folder ids: the root, the two top folders, then user subdirectories.
constexpr std::int32_t kRootFolderId = 0;
constexpr std::int32_t kStandardFolderId = 2;
constexpr std::int32_t kUserFolderId = 3;

// Results of LoadConfiguration.
enum SnaplistLoadResult : int {
    kSnaplistLoaded = 0,
    kSnaplistFileGone = 1,
    kSnaplistFileInvalid = 2,
    kSnaplistUnknownId = 3,
};

// Menu captions are cut to this many characters.
constexpr std::size_t kSnaplistCaptionMax = 49;
// Subdirectories deeper than this below the snaplist directory are not scanned.
constexpr int kSnaplistScanDepth = 16;
// Nor are folders beyond this many: a tree that keeps branching (links the
// file system reports as plain folders) still ends.
constexpr std::int32_t kSnaplistScanFolders = 4096;

class CSnaplistMenuFolder {
public:
    virtual ~CSnaplistMenuFolder() = default;

    // Appends this folder's sub-menus and snaplists to menu.
    void BuildMenu(const CSnaplistMenu& owner, HMENU menu, UINT base) const;

    std::int32_t id = 0;
    CWString name;
    std::int32_t kind = 0; // 0 root, 2 standard, 3 user
    std::vector<std::int32_t> subfolderIds;
    std::int32_t parentId = 0;
    std::vector<std::int32_t> configIds;
};

using CSnaplistConfigMap = std::map<std::int32_t, std::unique_ptr<CSnaplistConfig>>;
using CSnaplistFolderMap = std::map<std::int32_t, std::unique_ptr<CSnaplistMenuFolder>>;

class CSnaplistMenu {
public:
    CSnaplistMenu();
    CSnaplistMenu(const CSnaplistMenu&) = delete;
    CSnaplistMenu& operator=(const CSnaplistMenu&) = delete;

    // A new pop-up menu filled for the type; null when none could be made.
    HMENU CreateMenu(int type, UINT base);
    void FillMenu(HMENU menu, int type, UINT base);
    // kSnaplistLoaded, or why not. The tree, when given, gets the items the
    // editor shows.
    int LoadConfiguration(std::int32_t id, CSnaplistConfig& config, CSnaplistItemTree* tree);
    // A snaplist saved under a new file: it gets the highest id + 1 and
    // shows in "User Snaplists" until the next scan. Returns that id, or 0
    // when it would lie beyond the menu range (nothing registered).
    std::int32_t AddUserConfiguration(std::unique_ptr<CSnaplistConfig> config);
    // A user snaplist saved again under its own id.
    void ReplaceUserConfiguration(std::unique_ptr<CSnaplistConfig> config);
    // Collects the ticked items below folder into config.
    void FillConfigurationFromTree(CSnaplistConfig& config, const CSnaplistItemTree& folder);

    const CWString& GetSnaplistDirectory() const { return m_directory; }
    void SetSnaplistDirectory(const CWString& directory) { m_directory = directory; }

    // Reads the snaplist directory again into "User Snaplists".
    void ScanUserSnaplists();

    const CSnaplistConfig* FindConfiguration(std::int32_t id) const;
    const CSnaplistMenuFolder* FindFolder(std::int32_t id) const;

private:
    void CreateStandardConfigurations();
    void EmptyFolder(CSnaplistMenuFolder& folder);
    void RemoveUserConfigurations();
    void RemoveUserFile(const CWString& path);
    void AddUserSnaplists(const std::wstring& directory, CSnaplistMenuFolder& folder, int depth);

    CSnaplistConfig* m_standard[4] = {};
    bool m_standardMade = false;
    CWString m_directory;
    CSnaplistConfigMap m_configs;
    CSnaplistMenuFolder m_root;
    CSnaplistMenuFolder* m_userFolder = nullptr;
    CSnaplistFolderMap m_folders;
    std::int32_t m_lastFolderId = kUserFolderId;
    std::int32_t m_lastConfigId = 2000;
};

// The control module's one menu object.
CSnaplistMenu& TheSnaplistMenu();

} // namespace obdcontrol
