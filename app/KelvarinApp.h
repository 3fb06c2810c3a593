// The application object of Kelvarin.exe: single instance, start-up, the
// document templates, the partner systems and the one open routine.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvui/kvui.h"
#include "dialogs/ShopSystemsSource.h"
#include "documents/OpenFileDocuments.h"
#include "shopmgmt/ShopMgtHost.h"

#include <array>
#include <memory>

class CCorvelShopDataPtr;
class CImporterBase;
class CMainFrame;

// The 23 templates, in the order they are built.
enum class KvTemplate {
    EventFile = 0,
    AGShopMgt,
    CorvelShopMgt,
    AGFile,
    CorvelFile,
    ImageBmp,
    ImageJpg,
    ImageTif,
    ImageTga,
    ImagePng,
    ImagePcx,
    ImageWpg,
    LiveGas,
    LiveEngine,
    LiveScanTool,
    HomePage,
    LiveCamera,
    LiveGenericOBD,
    LiveN6,
    AGROBrowser,
    CorvelROBrowser,
    LiveS2,
    LiveBrava,
    Count
};

class CKelvarinApp : public CWinApp,
                     public IShopSystemsSource,
                     public IShopMgtApp,
                     public IOpenFileDocuments {
public:
    enum Partner { Ashgrove = 0, Corvel = 1 };
    static constexpr char kInstanceName[] = "RXNZPPJSWMSDYMMSCSRABEYFDXLCGKI";

    CKelvarinApp();
    ~CKelvarinApp() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int ExitInstance() override;
    int DoMessageBox(LPCTSTR prompt, UINT type, UINT promptId) override;

    // Start-up steps, in the order InitInstance runs them.
    BOOL CheckSingleInstance();
    void InitOleAndControls();
    void LoadSettingsAndTitle();
    void DetectAGShopManagement();
    void DetectShopManagement();
    void SelectPartner();
    void BuildTemplates();
    BOOL CreateMainFrame();
    void OfferCrossRefCleanup();
    void RegisterShellFileTypesIfOurs();
    BOOL ProcessCommandLine();
    void ShowMainFrame();
    void DetectAGRepairInfoViewer();

    // File commands
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnUpdateFilePrintSetup(CCmdUI* ui);
    BOOL OnOpenRecentFile(UINT id);
    // The framework maps its default File New, Open and recent-file handlers
    // first; the program's own are asked before them.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The one open routine: classify the path, then open it by its kind.
    BOOL OpenPathByKind(const CString& path);
    void OpenFileOfKind(const CString& path, const CString& extension, int kind,
                        CImporterBase* importer);
    CMultiDocTemplate* OpenStoredFile(const CString& path);
    CMultiDocTemplate* GetEventFileTemplate() const { return Template(KvTemplate::EventFile); }
    CMultiDocTemplate* Template(KvTemplate which) const {
        return m_templates[static_cast<size_t>(which)];
    }

    // Open documents, by key (a normalised full path for event files; a
    // shop-management document also by its RO number).
    BOOL IsShopDocumentInOpenList(const CString& key) const override;
    BOOL IsFileInOpenList(const CString& key) const override;
    void ActivateOpenDocument(const CString& key, BOOL shopDocuments) override;
    void AddOpenFileKey(const CString& key) override { m_openFileKeys.AddTail(key); }
    void RemoveOpenFileKey(const CString& key) override;
    void AddOpenShopDocKey(const CString& key) override { m_openShopDocKeys.AddTail(key); }
    void RemoveOpenShopDocKey(const CString& key) override;
    // The RO numbers of the open shop-management documents, newest first.
    void AddOpenShopRO(const CString& roNumber) override { m_openShopROs.AddHead(roNumber); }
    void RemoveOpenShopRO(const CString& roNumber) override;
    BOOL HasOpenShopROs() const override { return !m_openShopROs.IsEmpty(); }
    BOOL IsShopROInOpenList(const CString& roNumber) const override;
    CDocument* OpenShopMgtDocument(int partner, LPCTSTR path) override;
    BOOL IsRepairInfoViewerInstalled() const override { return m_agRepairInfoViewerInstalled; }

    BOOL IsIdleTimeElapsed() const override;
    BOOL IsAshgrovePresent() const { return m_shopMgtSystems[Ashgrove].selected; }
    BOOL IsCorvelPresent() const { return m_shopMgtSystems[Corvel].selected; }
    CString GetProductTitle() const { return m_productTitle; }
    CMainFrame* GetMainFrame() const;

    const std::array<CShopMgtSystemInfo, 2>& GetShopMgtSystems() const override {
        return m_shopMgtSystems;
    }

    std::array<CShopMgtSystemInfo, 2> m_shopMgtSystems;
    CStringList m_openShopDocKeys;
    CStringList m_openShopROs;
    CStringList m_openFileKeys;
    CCorvelShopDataPtr* m_pCorvelShopData = nullptr;
    BOOL m_comModuleInitialised = FALSE;
    BOOL m_agRepairInfoViewerInstalled = FALSE;
    time_t m_lastInputTime = 0;
    char m_instanceName[260] = {};
    CString m_productTitle;
    int m_windowsVersion = 0;

private:
    CMultiDocTemplate* AddTemplate(KvTemplate which, UINT id, CRuntimeClass* doc,
                                   CRuntimeClass* frame, CRuntimeClass* view, bool registered);
    static void RemoveKey(CStringList& list, const CString& key);

    std::array<CMultiDocTemplate*, static_cast<size_t>(KvTemplate::Count)> m_templates{};
    std::vector<std::unique_ptr<CMultiDocTemplate>> m_keptTemplates;
    kvcom::unique_handle m_instanceMutex;
    bool m_oleInitialised = false;
};

CKelvarinApp* GetKelvarinApp();
// The path a recent-file entry stands for: a quoted entry loses its quotes,
// any other entry is taken as it is (a quote inside a name stays).
CString RecentFileEntryPath(const CString& entry);
