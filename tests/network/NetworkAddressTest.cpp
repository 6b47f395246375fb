// The URL of a network line as the port map holds it: parsed into the gensio stack that reaches
// it, or refused.
#include <gtest/gtest.h>

#include "platform/serial/NetworkAddress.h"

namespace {

// One table row: the URL as the port map would hold it, the gensio stack the parser must build
// from it, and the canonical form Url() must give back. A null stack marks a URL that must be
// refused, and canonical is then never read.
struct Row {
    const char* url;
    const char* stack;  // nullptr: refused
    const char* canonical;
};

class ParseNetworkAddressTest : public ::testing::TestWithParam<Row> {};

TEST_P(ParseNetworkAddressTest, Row) {
    const Row& row = GetParam();
    // Every row runs under the same test name, so the URL in the trace is what tells a failing row
    // apart.
    SCOPED_TRACE(row.url);
    std::optional<serial::NetworkAddress> address = serial::ParseNetworkAddress(row.url);
    // A refused row only checks that the optional is empty.
    if (!row.stack) {
        EXPECT_FALSE(address);
        return;
    }
    ASSERT_TRUE(address);
    EXPECT_EQ(address->GensioStack(), row.stack);
    EXPECT_EQ(address->Url(), row.canonical);
}

// Accepted rows show the mapping: rfc2217 puts "telnet(rfc2217)," before tcp, and a bracketed IPv6
// host becomes "ipv6,<address>" without its brackets.
INSTANTIATE_TEST_SUITE_P(
    Urls, ParseNetworkAddressTest,
    ::testing::Values(
        Row{"rfc2217://ts1:7001", "telnet(rfc2217),tcp,ts1,7001", "rfc2217://ts1:7001"},
        Row{"tcp://10.0.0.5:4001", "tcp,10.0.0.5,4001", "tcp://10.0.0.5:4001"},
        Row{"rfc2217://ts-1.rack_2.example:65535", "telnet(rfc2217),tcp,ts-1.rack_2.example,65535",
            "rfc2217://ts-1.rack_2.example:65535"},
        Row{"rfc2217://[::1]:7001", "telnet(rfc2217),tcp,ipv6,::1,7001", "rfc2217://[::1]:7001"},
        Row{"tcp://[2001:db8::7]:1", "tcp,ipv6,2001:db8::7,1", "tcp://[2001:db8::7]:1"},
        Row{"tcp://ts1:007", "tcp,ts1,7", "tcp://ts1:7"},
        // Refused: another scheme, no or a bad port, a host that could change the gensio stack.
        Row{"telnet://ts1:23", nullptr, nullptr}, Row{"RFC2217://ts1:1", nullptr, nullptr},
        Row{"rfc2217://ts1", nullptr, nullptr}, Row{"rfc2217://ts1:", nullptr, nullptr},
        Row{"rfc2217://ts1:0", nullptr, nullptr}, Row{"rfc2217://ts1:65536", nullptr, nullptr},
        Row{"rfc2217://ts1:70a", nullptr, nullptr}, Row{"rfc2217://:7001", nullptr, nullptr},
        Row{"tcp://a,b:1", nullptr, nullptr}, Row{"tcp://ssl(x),h:1", nullptr, nullptr},
        Row{"tcp://h h:1", nullptr, nullptr}, Row{"tcp://-h:1", nullptr, nullptr},
        Row{"tcp://::1:7001", nullptr, nullptr}, Row{"tcp://[::1]7001", nullptr, nullptr},
        Row{"tcp://[::1:7001", nullptr, nullptr}, Row{"tcp://[ts1]:7001", nullptr, nullptr},
        Row{"tcp://[]:7001", nullptr, nullptr}, Row{"tcp://ts1:7001/x", nullptr, nullptr}));

}  // namespace
