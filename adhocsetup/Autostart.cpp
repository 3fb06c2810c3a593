// The start at logon in auto mode: the Run value of the user, and a logon
// task with the highest rights, since a program that asks for elevation is
// never started from the Run value.
#include "AdHocSettings.h"
#include "TraceLine.h"
#include "WlanProfile.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/UniqueHandle.h"

#include <windows.h>
#include <taskschd.h>

namespace adhoc {

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"F-VCI Ad Hoc Setup";
constexpr wchar_t kTaskName[] = L"F-VCI Ad Hoc Setup";

std::wstring Widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

std::wstring ProgramPath() {
    wchar_t path[MAX_PATH] = L"";
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(path, n);
}

void WriteRunValue(const std::wstring& command) {
    kvcom::unique_hkey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key.get(), kRunValue, 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
}

std::wstring CurrentUser() {
    wchar_t user[256] = L"";
    DWORD chars = 256;
    return ::GetUserNameW(user, &chars) ? user : L"";
}

} // namespace

std::wstring LogonTaskXml(const std::wstring& program, const std::wstring& user) {
    std::wstring xml =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
        L"<Task version=\"1.2\" "
        L"xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
        L" <RegistrationInfo><Description>Joins the PC to the last F-VCI's ad hoc network"
        L"</Description></RegistrationInfo>\r\n"
        L" <Triggers><LogonTrigger><Enabled>true</Enabled>";
    if (!user.empty())
        xml += L"<UserId>" + Widen(XmlEscape(user)) + L"</UserId>";
    xml += L"</LogonTrigger></Triggers>\r\n"
           L" <Principals><Principal id=\"Author\"><LogonType>InteractiveToken</LogonType>"
           L"<RunLevel>HighestAvailable</RunLevel></Principal></Principals>\r\n"
           L" <Settings><DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>"
           L"<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>"
           L"<ExecutionTimeLimit>PT5M</ExecutionTimeLimit><Enabled>true</Enabled></Settings>\r\n"
           L" <Actions Context=\"Author\"><Exec><Command>" +
           Widen(XmlEscape(program)) +
           L"</Command><Arguments>-auto</Arguments></Exec></Actions>\r\n"
           L"</Task>\r\n";
    return xml;
}

namespace {

HRESULT RegisterLogonTask(const std::wstring& program) {
    kvcom::com_ptr<ITaskService> service;
    HRESULT hr = ::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ITaskService, service.put_void());
    if (FAILED(hr))
        return hr;
    VARIANT none;
    ::VariantInit(&none);
    if (FAILED(hr = service->Connect(none, none, none, none)))
        return hr;
    kvcom::com_ptr<ITaskFolder> root;
    kvcom::unique_bstr rootPath(L"\\");
    if (FAILED(hr = service->GetFolder(rootPath.get(), root.put())))
        return hr;
    kvcom::unique_bstr name(kTaskName);
    kvcom::unique_bstr xml(LogonTaskXml(program, CurrentUser()).c_str());
    kvcom::com_ptr<IRegisteredTask> task;
    return root->RegisterTask(name.get(), xml.get(), TASK_CREATE_OR_UPDATE, none, none,
                              TASK_LOGON_INTERACTIVE_TOKEN, none, task.put());
}

} // namespace

void RegisterAutostart() {
    const std::wstring program = ProgramPath();
    if (program.empty())
        return;
    WriteRunValue(L"\"" + program + L"\" -auto");
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const HRESULT hr = RegisterLogonTask(program);
    if (FAILED(hr))
        TraceLine(kTraceError, L"RegisterAutostart(): logon task not registered (0x%08lx)",
                  static_cast<unsigned long>(hr));
    if (SUCCEEDED(init))
        ::CoUninitialize();
}

} // namespace adhoc
