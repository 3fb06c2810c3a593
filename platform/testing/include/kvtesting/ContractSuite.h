// The facts of the host/control contract every record-keeping control
// answers alike, checked as one table: the header texts it names, the
// record data type it keeps and refuses to change, GetReserved's
// E_NOTIMPL, E_POINTER for every null out-pointer, and a time stamp that
// the first read fixes to the local time of that read.
//
//   kvtest::ExpectContract(control.get(), {L"My.Control", L"Image", L"Maker",
//                                          L"Equipment", 8, {3, 0}});
#pragma once

#include "DiagnosticContract.h"

#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvtest {

struct ContractFacts {
    const wchar_t* progId;
    const wchar_t* recordType;
    const wchar_t* maker;
    const wchar_t* equipment;
    long dataType;
    std::vector<long> refusedTypes;
    const wchar_t* auxiliary = L"";
};

inline void ExpectContract(IUnknown* control, const ContractFacts& facts) {
    kvcom::com_ptr<IDiagnosticResult> result;
    kvcom::com_ptr<IDiagnosticInfo> info;
    ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IDiagnosticResult, result.put_void())});
    ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IDiagnosticInfo, info.put_void())});

    using Getter = HRESULT (STDMETHODCALLTYPE IDiagnosticResult::*)(BSTR*);
    const struct {
        const char* name;
        Getter get;
        const wchar_t* expected;
    } texts[] = {
        {"GetProgID", &IDiagnosticResult::GetProgID, facts.progId},
        {"GetRecordType", &IDiagnosticResult::GetRecordType, facts.recordType},
        {"GetEquipmentMfg", &IDiagnosticResult::GetEquipmentMfg, facts.maker},
        {"GetEquipmentID", &IDiagnosticResult::GetEquipmentID, facts.equipment},
        {"GetAuxiliaryInfo", &IDiagnosticResult::GetAuxiliaryInfo, facts.auxiliary},
    };
    for (const auto& t : texts) {
        BSTR value = nullptr;
        EXPECT_EQ(Hr{S_OK}, Hr{(result.get()->*t.get)(&value)}) << t.name;
        EXPECT_EQ(std::wstring(value ? value : L"<null>"), std::wstring(t.expected)) << t.name;
        ::SysFreeString(value);
        EXPECT_EQ(Hr{E_POINTER}, Hr{(result.get()->*t.get)(nullptr)}) << t.name;
    }
    EXPECT_EQ(Hr{E_POINTER}, Hr{result->GetDescription(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{result->GetTimeStamp(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{info->GedAdaze(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{info->GetRecordDataType(nullptr)});
    BSTR reserved = nullptr;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{result->GetReserved(&reserved)});
    ::SysFreeString(reserved);

    // The note goes in and comes back out by both names.
    kvcom::unique_bstr note(L"brake line chafed");
    EXPECT_EQ(Hr{S_OK}, Hr{info->SedAdaze(note.get())});
    for (bool description : {false, true}) {
        BSTR value = nullptr;
        EXPECT_EQ(Hr{S_OK},
                  Hr{description ? result->GetDescription(&value) : info->GedAdaze(&value)});
        EXPECT_EQ(std::wstring(value ? value : L""), L"brake line chafed");
        ::SysFreeString(value);
    }

    long type = -1;
    EXPECT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(facts.dataType)});
    for (long refused : facts.refusedTypes) {
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{info->SetRecordDataType(refused)}) << refused;
        EXPECT_EQ(Hr{S_OK}, Hr{info->GetRecordDataType(&type)});
        EXPECT_EQ(type, facts.dataType) << "after refusing " << refused;
    }

    // The first read fixes the time stamp to now; later reads repeat it.
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    DATE before = 0;
    ::SystemTimeToVariantTime(&now, &before);
    DATE first = 0, second = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&first)});
    EXPECT_LT(std::fabs(first - before), 60.0 / 86400.0) << "within a minute of now";
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&second)});
    EXPECT_EQ(first, second);
}

} // namespace kvtest
