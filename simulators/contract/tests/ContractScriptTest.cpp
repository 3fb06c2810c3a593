// The contract control late bound: a JScript client under cscript scripts it
// by ProgID and name, and each contract interface's own IDispatch answers by
// name with the argument conversions of its type library (PrintPage's two
// [out] arguments by reference, the export formats as a VT_I4 array).
#include "ContractTestSupport.h"
#include "kvcom/Bstr.h"

#include <oleauto.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcontractsimtest::Hr;

std::string runCscript(const std::string& body) {
    wchar_t dir[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, dir))
        return "<no temp>";
    const std::wstring base =
        std::wstring(dir) + L"kvcontract_script_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring script = base + L".js", output = base + L".txt";
    {
        std::ofstream js(std::filesystem::path(script), std::ios::binary);
        js << body;
    }
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return "<no output file>";
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"cscript.exe //nologo \"" + script + L"\"";
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &si, &pi);
    CloseHandle(out);
    if (!started)
        return "<cscript did not start>";
    WaitForSingleObject(pi.hProcess, 120000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(std::filesystem::path(output), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    in.close();
    DeleteFileW(script.c_str());
    DeleteFileW(output.c_str());
    return s;
}

TEST(ContractScript, JScriptScriptsTheControlByName) {
    const std::string out =
        runCscript("var o = new ActiveXObject(\"KelvarinTest.ContractControl\");\n"
                   "function show(k, v) { WScript.Echo(k + \"=\" + v); }\n"
                   "show(\"pages\", o.PageCount);\n"
                   "o.PageCount = 4; show(\"pages\", o.PageCount);\n"
                   "o.RecordType = \"Freeze Frame\"; show(\"type\", o.RecordType);\n"
                   "show(\"progid\", o.HeaderProgID);\n"
                   "show(\"dirty\", o.Dirty);\n"
                   "o.Dirty = false; show(\"dirty\", o.Dirty);\n"
                   "o.SetExportText(2, \"plain\");\n"
                   "try { o.SetExportText(7, \"x\"); show(\"bad\", \"none\"); }\n"
                   "catch (e) { show(\"bad\", (e.number >>> 0).toString(16)); }\n"
                   "o.FailCall(\"IDiagnosticExport::Export\", -2147024891);\n"
                   "o.UserSetsToolbar(1);\n"
                   "show(\"log\", o.LogCount);\n"
                   "show(\"creator\", o.CreationThread != 0);\n");
    EXPECT_EQ("pages=1\npages=4\ntype=Freeze Frame\nprogid=KelvarinTest.ContractControl\n"
              "dirty=true\ndirty=false\nbad=80070057\nlog=0\ncreator=true\n",
              out);
}

// Calls a member of one contract interface through that interface's IDispatch;
// a failure answers with the member's own code.
HRESULT invokeByName(IUnknown* object, REFIID iid, const wchar_t* name, std::vector<VARIANT>& args,
                     VARIANT* result) {
    com_ptr<IDispatch> dispatch;
    HRESULT hr = object->QueryInterface(iid, dispatch.put_void());
    if (FAILED(hr))
        return hr;
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        return hr;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO info{};
    UINT argError = 0;
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                          &info, &argError);
    // A failing member comes back as an exception carrying its code.
    if (hr == DISP_E_EXCEPTION && FAILED(info.scode))
        hr = info.scode;
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return hr;
}

VARIANT i4(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

TEST(ContractScript, EachContractInterfaceAnswersByName) {
    kvcontractsimtest::ComScope com;
    ASSERT_EQ(Hr{S_OK}, Hr{com.status()});
    com_ptr<IContractScript> script;
    ASSERT_EQ(Hr{S_OK}, Hr{script.create_instance(kvcontractsimtest::kProgId)});
    ASSERT_EQ(Hr{S_OK}, Hr{script->put_PageCount(2)});

    // PrintPage in MM_TWIPS with its [out] arguments by reference.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dc);
    SetMapMode(dc, MM_TWIPS);
    for (LONG page : {1L, 2L}) {
        SHORT more = 7;
        LONG reached = 0;
        VARIANT hdc;
        VariantInit(&hdc);
        hdc.vt = VT_UINT;
        hdc.uintVal = static_cast<UINT>(reinterpret_cast<UINT_PTR>(dc));
        VARIANT moreRef, reachedRef;
        VariantInit(&moreRef);
        VariantInit(&reachedRef);
        moreRef.vt = VT_BYREF | VT_I2;
        moreRef.piVal = &more;
        reachedRef.vt = VT_BYREF | VT_I4;
        reachedRef.plVal = &reached;
        std::vector<VARIANT> args = {hdc,      i4(page),  i4(1),   i4(0),     i4(-720),
                                     i4(9000), i4(-9000), moreRef, reachedRef};
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(Hr{S_OK},
                  Hr{invokeByName(script.get(), IID_IDiagnosticPrint, L"PrintPage", args, &result)})
            << page;
        EXPECT_EQ(page < 2 ? -1 : 0, more) << page;
        EXPECT_LT(reached, -720) << page;
    }
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));

    // Nothing to export: the single code 0.
    std::vector<VARIANT> none;
    VARIANT formats;
    VariantInit(&formats);
    ASSERT_EQ(Hr{S_OK}, Hr{invokeByName(script.get(), IID_IDiagnosticExport, L"GetExportFormats",
                                        none, &formats)});
    ASSERT_EQ(VT_ARRAY | VT_I4, formats.vt);
    LONG lower = -1, upper = -1, code = -1, index = 0;
    SafeArrayGetLBound(formats.parray, 1, &lower);
    SafeArrayGetUBound(formats.parray, 1, &upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(0, upper);
    SafeArrayGetElement(formats.parray, &index, &code);
    EXPECT_EQ(0, code);
    VariantClear(&formats);

    // The note through IDiagnosticInfo, the header through IDiagnosticResult.
    VARIANT note;
    VariantInit(&note);
    note.vt = VT_BSTR;
    note.bstrVal = SysAllocString(L"Misfire cyl 3");
    std::vector<VARIANT> setArgs = {note};
    ASSERT_EQ(Hr{S_OK},
              Hr{invokeByName(script.get(), IID_IDiagnosticInfo, L"SedAdaze", setArgs, nullptr)});
    VariantClear(&note);
    VARIANT text;
    VariantInit(&text);
    ASSERT_EQ(Hr{S_OK}, Hr{invokeByName(script.get(), IID_IDiagnosticResult, L"GetDescription",
                                        none, &text)});
    ASSERT_EQ(VT_BSTR, text.vt);
    EXPECT_EQ(std::wstring(L"Misfire cyl 3"), text.bstrVal);
    VariantClear(&text);

    // A scripted failure comes back through Invoke too.
    ASSERT_EQ(Hr{S_OK}, Hr{script->FailCall(kvcom::Bstr(L"IVerticalToolbar::GetState").get(),
                                            E_ACCESSDENIED)});
    VARIANT state;
    VariantInit(&state);
    EXPECT_EQ(Hr{E_ACCESSDENIED},
              Hr{invokeByName(script.get(), IID_IVerticalToolbar, L"GetState", none, &state)});
}

} // namespace
