// The application object: one global object of a class derived from CWinApp,
// built by static initialisation. WinMain (AfxWinMain) runs InitInstance,
// then the message loop, then ExitInstance.
#pragma once

#include "kvui/CArray.h"
#include "kvui/CException.h"
#include "kvui/CWinThread.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CCmdUI;

// What the command line asks for. ParseParam gets each argument, with a
// leading "-" or "/" stripped and isFlag set; derive to take flags of your own.
class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };
    virtual void ParseParam(LPCTSTR param, BOOL isFlag, BOOL isLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    int m_printToArgs = 0;
};

// Most recently used files, newest first, kept in one profile section.
class CRecentFileList {
public:
    CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size);
    int GetSize() const { return m_size; }
    int GetCount() const { return static_cast<int>(m_names.size()); }
    const CString& operator[](int index) const { return m_names.at(static_cast<size_t>(index)); }
    void Add(LPCTSTR path);
    void Remove(int index);
    void ReadList();
    void WriteList();
    // Replaces the items from the first MRU command on with the list.
    void UpdateMenu(CCmdUI* ui);

private:
    UINT m_start;
    CString m_section;
    CString m_entryFormat;
    int m_size;
    std::vector<CString> m_names;
};

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    // Start-up and shut-down (run by AfxWinMain, or by a test).
    BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG count) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Every framework message box comes here.
    virtual int DoMessageBox(LPCTSTR prompt, UINT type, UINT promptId);

    // Profile: HKCU\Software\<key>\<profile>\<section> after SetRegistryKey,
    // else the profile's INI file. A missing value reads as the default.
    void SetRegistryKey(LPCTSTR key);
    void SetRegistryKey(UINT keyId);
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR section);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    // A NULL entry removes the section, a NULL value removes the entry.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, CByteArray& data);
    BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes);

    // Recent files ("Recent File List", File1..FileN) and the print settings.
    void LoadStdProfileSettings(UINT maxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCTSTR path);
    CRecentFileList* m_pRecentFileList = nullptr;

    // Templates and documents
    void AddDocTemplate(CDocTemplate* tmpl); // the application owns it from here
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR path);
    void CloseAllDocuments(BOOL endSession);
    virtual BOOL SaveAllModified();
    int GetOpenDocumentCount() const;

    // Shell: file types from the templates' document strings.
    void EnableShellOpen();
    void RegisterShellFileTypes(BOOL compat = FALSE);

    // Command line
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    // Commands the framework handles for the program
    void OnFileNew();
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* ui);
    void OnAppExit();

    void BeginWaitCursor() { CCmdTarget::BeginWaitCursor(); }
    void EndWaitCursor() { CCmdTarget::EndWaitCursor(); }

    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;

    // The command line AfxWinMain passes, kept so m_lpCmdLine stays valid.
    CString m_strCmdLine;

private:
    CString m_appName, m_registryKey, m_profileName, m_exeName;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_recent;
    UINT m_maxMRU = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
// Text of a full path for a file name (relative names are resolved).
BOOL AfxFullPath(LPTSTR out, LPCTSTR path);
// The program's WinMain: the one application object's life.
int AfxWinMain(HINSTANCE instance, HINSTANCE prev, LPTSTR cmdLine, int cmdShow);
// Sets up the application object (instance, names, command line) without running it.
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE prev, LPTSTR cmdLine, int cmdShow);

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};
