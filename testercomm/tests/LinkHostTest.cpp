// The serial link's TCP mode: which Host texts are addresses and which are
// names. Only four decimal parts are an address; a name that starts with a
// digit is looked up like any other name instead of failing as an address.
#include "LinkFixture.h"

namespace dnvtest {
namespace {

TEST_F(LinkTest, HostsAreAddressesOnlyWhenDottedElseNames) {
    startSim();
    const struct {
        const wchar_t* host;
        HRESULT result;
    } cases[] = {
        {L"127.000.000.001", S_OK},
        {L"localhost", S_OK},
        // Not resolvable here, but asked of the resolver as the names they are.
        {L"3com-srv.invalid", kInvalidHost},
        {L"0day.invalid", kInvalidHost},
        {L"300.1.1.1", kInvalidHost},
    };
    int connections = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.host);
        kvcom::Bstr host(c.host);
        ASSERT_EQ(S_OK, config->put_Host(host.get()));
        EXPECT_EQ(c.result, open());
        if (c.result == S_OK) {
            ++connections;
            EXPECT_TRUE(sim->waitFor([&] { return sim->connections() == connections; }, kWait));
        }
        link->Close();
    }
}

} // namespace
} // namespace dnvtest
