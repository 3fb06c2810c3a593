// DDP lists and decoded value arrays through the server, from the fake J2534
// server's raw PID data, and the DDP information methods.
#include "ServerTestSupport.h"

#include "kvcom/SafeArrayData.h"

using namespace vehilinktest;

namespace {

// Builds what the fake server returns for one PID. The bytes not given stay zero, the list must
// fit into the fixed array, and valid = false stands for a PID the ECU did not answer.
PidAnswer answer(BYTE pid, std::vector<BYTE> bytes, bool valid = true) {
    PidAnswer a{pid, valid, {}};
    for (size_t i = 0; i < bytes.size(); ++i)
        a.bytes[i] = bytes[i];
    return a;
}

// The outcome of one read. The vectors stay empty when hr is a failure, so a test checks hr before
// it indexes them.
struct Values {
    HRESULT hr;
    std::vector<VARIANT_BOOL> states;
    std::vector<VARTYPE> types;
    std::vector<double> numbers; // R4, I4 and BOOL as numbers
};

// Unlike a plain assertion on success, the HRESULT is handed back, because some tests expect the
// refusal itself. The arrays are looked at only when the call succeeded.
Values readValues(IJ1979Data* data, ULONG ecu) {
    Values v{};
    kvcom::unique_safearray states, values;
    v.hr = data->GetCurrentDDPValuesByECU(ecu, states.put(), values.put());
    if (FAILED(v.hr))
        return v;
    // The element types are part of the contract with the client, so they are checked before the
    // elements are read as those types.
    EXPECT_EQ(VT_BOOL, states.vt());
    EXPECT_EQ(VT_VARIANT, values.vt());
    kvcom::SafeArrayData<VARIANT_BOOL> s(states.get());
    kvcom::SafeArrayData<VARIANT> d(values.get());
    for (size_t i = 0; i < s.size(); ++i)
        v.states.push_back(s[i]);
    for (size_t i = 0; i < d.size(); ++i) {
        v.types.push_back(d[i].vt);
        v.numbers.push_back(d[i].vt == VT_R4     ? d[i].fltVal
                            : d[i].vt == VT_BOOL ? d[i].boolVal
                                                 : d[i].lVal);
    }
    return v;
}

class DdpValues : public ControllerFixture {
protected:
    // Tells the controller which DDPs to decode. Reading values needs this first, since the
    // server's answers are matched against the request.
    void request(std::vector<LONG> ddps) {
        kvcom::unique_safearray list = LongArray(std::move(ddps));
        ASSERT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(list.get())});
    }
};

} // namespace

TEST_F(DdpValues, DecodesTheRequestedDdpsInRequestOrderWithTheirTypes) {
    fake->ecus = {0x7E8, 0x7E9};
    // Six DDPs need only four PIDs: 28 is in 05, 39 in 0C, 40 in 0D, while 1, 0 and 5 all come
    // from 01. A PID takes its place at its first use, which gives 05, 0C, 01, 0D.
    request({28, 39, 1, 0, 40, 5});
    // The server answers per PID in the request's PID order: 05, 0C, 01, 0D.
    fake->pidValues[0x7E8] = {answer(0x05, {0x64}), answer(0x0C, {0x1A, 0xF8}),
                              answer(0x01, {0x83, 0x10}), answer(0x0D, {0x3C})};
    fake->pidValues[0x7E9] = {answer(0x05, {0x00}), answer(0x0C, {}, false), answer(0x01, {0x00}),
                              answer(0x0D, {0x00})};
    EXPECT_EQ((std::vector<BYTE>{}), fake->LastPidList()) << "nothing runs before the start";
    Values v = readValues(data.get(), 0x7E8);
    ASSERT_EQ(Hr{S_OK}, Hr{v.hr});
    EXPECT_EQ((std::vector<VARIANT_BOOL>{1, 1, 1, 1, 1, 1}), v.states);
    EXPECT_EQ((std::vector<VARTYPE>{VT_R4, VT_R4, VT_BOOL, VT_I4, VT_R4, VT_BOOL}), v.types);
    // 0x64 is 100 and gives 100 * 1.8 - 40 = 140; 0x1AF8 is 6904, and a quarter of that is 1726.
    // 0x83 splits into its top bit, 1, and the low seven bits, 3. 0x3C is 60, times 0.62. The
    // comparison is exact, so the literal must be the float 37.2f and not the double 37.2.
    EXPECT_EQ((std::vector<double>{140, 1726, 1, 3, 37.2f, 1}), v.numbers);

    // A PID the ECU did not answer: state 0 and the value VT_I4 0.
    Values t = readValues(data.get(), 0x7E9);
    ASSERT_EQ(Hr{S_OK}, Hr{t.hr});
    EXPECT_EQ((std::vector<VARIANT_BOOL>{1, 0, 1, 1, 1, 1}), t.states);
    EXPECT_EQ(VT_I4, t.types[1]);
    EXPECT_EQ(0, t.numbers[1]);
    // A raw zero from an ECU that did answer is a real reading: 0 * 1.8 - 40 = -40 with state 1,
    // unlike the missing engine speed above.
    EXPECT_EQ(-40, t.numbers[0]);
}

TEST_F(DdpValues, ScaleFactorsApplyToTheirEcuOnlyUntilTheNextConnection) {
    fake->ecus = {0x7E8, 0x7E9};
    request({39});
    fake->pidValues[0x7E8] = {answer(0x0C, {0x00, 0x10})};
    fake->pidValues[0x7E9] = {answer(0x0C, {0x00, 0x10})};
    // The factor replaces the table's scale and is not multiplied with it. The raw value 0x0010 is
    // 16: the table's 0.25 gives 4, a factor of 0.5 gives 8 and one of 2.0 gives 32.
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetDDPScaleFactor(0x7E8, 39, 0.5)});
    EXPECT_EQ(8, readValues(data.get(), 0x7E8).numbers[0]);
    EXPECT_EQ(4, readValues(data.get(), 0x7E9).numbers[0]);
    // Zero, or almost, leaves the table's scale.
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetDDPScaleFactor(0x7E8, 39, 5e-8)});
    // The result is 4 and not 8, so a factor near zero also discards the 0.5 set before it.
    EXPECT_EQ(4, readValues(data.get(), 0x7E8).numbers[0]);
    ASSERT_EQ(Hr{S_OK}, Hr{data->SetDDPScaleFactor(0x7E8, 39, 2.0)});
    EXPECT_EQ(32, readValues(data.get(), 0x7E8).numbers[0]);
    // The server numbers its events differently from the controller: its 0x6 is a connection
    // result, while a client gets 0x6 for values.
    fake->FireFromWorker(0x6, {0x40500}); // a new connection forgets them
    EXPECT_EQ(4, readValues(data.get(), 0x7E8).numbers[0]);
}

TEST_F(DdpValues, ThreeDdpsOfOnePidShareItsDataBlock) {
    request({2, 5, 0});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // The three DDPs lead to a single request for PID 01, not to three copies of it.
    EXPECT_EQ((std::vector<BYTE>{0x01}), fake->LastPidList());
    fake->pidValues[0x7E8] = {answer(0x01, {0x85, 0x11})};
    Values v = readValues(data.get(), 0x7E8);
    ASSERT_EQ(Hr{S_OK}, Hr{v.hr});
    // The values still follow the request's order 2, 5, 0, and the last is the low seven bits of
    // 0x85, which is 5.
    EXPECT_EQ((std::vector<double>{1, 1, 5}), v.numbers);
}

TEST_F(DdpValues, AnswersThatDoNotFitTheRequestAreRefused) {
    fake->pidValues[0x7E8] = {answer(0x05, {0x64})};
    ClearErrorInfo();
    // Without a request there is no DDP list to decode the answer by, so the read is refused even
    // though the server has data.
    EXPECT_EQ(Hr{kBadState}, Hr{readValues(data.get(), 0x7E8).hr}) << "before any request";
    EXPECT_EQ(kTextState, ErrorText());
    request({28, 39});
    fake->pidValues[0x7E8] = {answer(0x05, {0x64})}; // one PID for a two-PID request
    // The answer has to hold as many PIDs as the request. Decoding it anyway would pair DDPs with
    // the wrong data.
    EXPECT_EQ(Hr{kBadState}, Hr{readValues(data.get(), 0x7E8).hr});
    fake->pidValues[0x7E8] = {answer(0x05, {0x64}), answer(0x0C, {0x01})};
    fake->twoDimensionalValues = true;
    ClearErrorInfo();
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{readValues(data.get(), 0x7E8).hr});
    EXPECT_EQ(kTextInvalid, ErrorText());
    fake->twoDimensionalValues = false;
    // The server's own failure passes through.
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{readValues(data.get(), 0x7E0).hr}) << "unknown ECU";
    // The refusals before this left the request in place, so a well-formed answer can be read
    // without asking again.
    EXPECT_EQ(Hr{S_OK}, Hr{readValues(data.get(), 0x7E8).hr}) << "and then it works";
}

TEST_F(DdpValues, ListsTheDdpsOfTheSupportedPids) {
    fake->ecus = {0x7E8, 0x7E9, 0x7EA};
    fake->supportedPids[0x7E8] = {0x0C};
    fake->supportedPids[0x7E9] = {0x7F}; // none of ours... 0x7F is: three timers
    fake->supportedPids[0x7EA] = {0x20, 0x40};
    kvcom::unique_safearray list;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetCurrentDDPsByECU(0x7E8, list.put())});
    ASSERT_TRUE(list);
    EXPECT_EQ(VT_I4, list.vt());
    ASSERT_EQ(1u, list.count());
    {
        // The inner block ends the accessor's life before list is filled again by the next call.
        kvcom::SafeArrayData<LONG> d(list.get());
        EXPECT_EQ(39, d[0]);
    }
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetFreezeFrameDDPsByECU(0x7E9, 0, list.put())});
    {
        kvcom::SafeArrayData<LONG> d(list.get());
        EXPECT_EQ((std::vector<LONG>{283, 284, 285}), std::vector<LONG>(d.begin(), d.end()));
    }
    // The call succeeds even when there is nothing to list, and hands back no array instead of an
    // empty one. A client has to test for that before reading.
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetCurrentDDPsByECU(0x7EA, list.put())});
    EXPECT_FALSE(list) << "support-bit PIDs carry no DDP";
    EXPECT_EQ(Hr{E_POINTER}, Hr{data->GetCurrentDDPsByECU(0x7E8, nullptr)});
}

TEST_F(DdpValues, DescribesDdpsFromTheTable) {
    kvcom::unique_bstr shortText, longText, acronym, error;
    LONG type = 0;
    BYTE pid = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetDDPInfo(28, shortText.put(), longText.put(), acronym.put(),
                                            &type, &pid, error.put())});
    EXPECT_STREQ(L"ECT (\u00B0)", shortText.c_str());
    EXPECT_STREQ(L"Engine Coolant Temperature", longText.c_str());
    EXPECT_STREQ(L"ECT", acronym.c_str());
    EXPECT_STREQ(L"", error.c_str());
    EXPECT_EQ(1, type);
    EXPECT_EQ(0x05, pid);
    // 352 is one past the last index and -1 one before the first, so both ends of the table's
    // range are covered.
    for (LONG bad : {352L, -1L}) {
        ClearErrorInfo();
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{data->GetDDPInfo(bad, shortText.put(), longText.put(),
                                                        acronym.put(), &type, &pid, error.put())});
        EXPECT_EQ(kTextInvalid, ErrorText());
    }
    EXPECT_EQ(Hr{E_POINTER}, Hr{data->GetDDPInfo(28, nullptr, longText.put(), acronym.put(), &type,
                                                 &pid, error.put())});

    double mn = 0, mx = 0, tol = 0, dmn = 0, dmx = 0;
    LONG digits = 0, unit = 0, format = 0;
    // The limits are the ends of the raw byte after scaling: 0 * 1.8 - 40 = -40 and 255 * 1.8 - 40
    // = 419.
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetFloatDDPInfo(28, &mn, &mx, &digits, &tol, &dmn, &dmx, &unit)});
    EXPECT_EQ(-40, mn);
    EXPECT_EQ(419, mx);
    EXPECT_EQ(9, tol);
    EXPECT_EQ(-40, dmn);
    EXPECT_EQ(419, dmx);
    EXPECT_EQ(6, unit);
    // Each information method accepts only DDPs of its own kind. 1 is a boolean and is refused
    // here, just as the float 28 is refused by the integer method below.
    EXPECT_EQ(Hr{E_INVALIDARG},
              Hr{data->GetFloatDDPInfo(1, &mn, &mx, &digits, &tol, &dmn, &dmx, &unit)});
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetIntegerDDPInfo(0, &mn, &mx, &tol, &dmn, &dmx, &unit, &format)});
    // The two ranges are independent of each other: 0 to 255 for the first pair, but only 0 to 10
    // for the second.
    EXPECT_EQ((std::vector<double>{0, 255, 0, 0, 10}),
              (std::vector<double>{mn, mx, tol, dmn, dmx}));
    EXPECT_EQ(3, unit);
    EXPECT_EQ(1, format);
    EXPECT_EQ(Hr{E_INVALIDARG},
              Hr{data->GetIntegerDDPInfo(28, &mn, &mx, &tol, &dmn, &dmx, &unit, &format)});

    kvcom::unique_bstr on, off;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetBooleanDDPInfo(182, on.put(), off.put())});
    EXPECT_STREQ(L"DRIVE", on.c_str());
    EXPECT_STREQ(L"NEUT", off.c_str());
    // The boolean method differs from the float and integer ones: for a DDP of another kind it
    // succeeds and gives two empty texts. Only an index outside the table is an error.
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetBooleanDDPInfo(28, on.put(), off.put())});
    EXPECT_STREQ(L"", on.c_str());
    EXPECT_STREQ(L"", off.c_str());
}

TEST_F(DdpValues, TheTickCountStartsAtTheFirstValueResult) {
    LONG ticks = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetCurrentDDPTickCount(&ticks)});
    EXPECT_EQ(0, ticks);
    request({28});
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // The server's 0x7 is the result of a value request. The first one sets the zero point, so the
    // count read below is the time since then.
    fake->FireFromWorker(0x7, {0x40500});
    Sleep(50);
    // The queue survives a finished sequence, so the same request can be started again without
    // being queued anew.
    ASSERT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    fake->FireFromWorker(0x7, {0x40500});
    ASSERT_EQ(Hr{S_OK}, Hr{data->GetCurrentDDPTickCount(&ticks)});
    // The two results are at least a 50 ms sleep apart. Asking for only 40 leaves room for the
    // coarse steps of the system's tick count.
    EXPECT_GE(ticks, 40);
}
