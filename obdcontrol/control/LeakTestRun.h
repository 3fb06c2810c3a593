// CLeakTestRun: enabling the evaporative system leak test (service $08,
// test id 1) under the leak-test dialog. It asks which ECUs offer the test,
// runs it when one does, and reads each ECU's answer into the dialog: a
// success when any ECU enabled it, else the per-ECU lines.
#pragma once

#include "EmissionsRunHost.h"
#include "OperationResultDialog.h"

#include <cstdint>

namespace obdcontrol {

class CEcuRecord;

class CLeakTestRun {
public:
    // The on-board test that enables the leak test.
    static constexpr std::uint8_t kLeakTestId = 1;

    CLeakTestRun(IEmissionsRunHost& host, IOperationResultDialog& dialog)
        : m_host(host), m_dialog(dialog) {}
    CLeakTestRun(const CLeakTestRun&) = delete;
    CLeakTestRun& operator=(const CLeakTestRun&) = delete;

    // Asks the data server which tests the ECUs offer.
    void Start();
    // The user cancelled in the dialog: what runs is cancelled.
    void OnCancel();
    // The data server's report of the offered tests, then of the test run.
    void OnControlTids(std::uint32_t code);
    void OnControlCompleted(std::uint32_t code);

    static bool OffersLeakTest(const CEcuRecord& ecu);
    // An ECU's answer to the test as a line of the dialog; true when the
    // ECU enabled it.
    static bool AnswerLine(CEcuRecord& ecu, CWString& line);

private:
    IEmissionsRunHost& m_host;
    IOperationResultDialog& m_dialog;
};

} // namespace obdcontrol
