/*
 * Tests how proxy settings become options, how reply bytes are collected up to a bound, and how
 * routing tables are judged, without sending a request. The parsing tests work on literal text.
 * The last two tests go through global state, the proxy pointer and the remembered network answer,
 * and set what they rely on first, so they do not depend on the order of tests. The final one also
 * reads the machine's real routes.
 */
#include <gtest/gtest.h>

#include "recognition/HttpProxy.h"
#include "recognition/HttpReply.h"
#include "recognition/NetCheck.h"

namespace {

ProxySettings Proxy(int nType, const char* pszUser = "", const char* pszPassword = "") {
    ProxySettings settings;
    settings.m_nProxyType = nType;
    settings.m_strProxyIP = "10.0.0.8";
    settings.m_strProxyPort = "3128";
    settings.m_strProxyUserName = pszUser;
    settings.m_strProxyPassword = pszPassword;
    return settings;
}

// The type decides alone: an address, a user and a requested tunnel are all given here and all
// ignored.
TEST(HttpProxyTest, TypeZeroSetsNothingEvenWithAnAddress) {
    const ProxyOptions options = ProxyOptionsFor(Proxy(0, "ann", "pw"), true);
    EXPECT_FALSE(options.bEnabled);
    EXPECT_EQ(options.strHost, "");
    EXPECT_FALSE(options.userPassword);
    EXPECT_FALSE(options.bTunnel);
}

TEST(HttpProxyTest, AnyOtherTypeIsAnHttpProxy) {
    // The -1 shows that the rule is "not zero" rather than "above zero".
    for (const int nType : {1, 2, -1}) {
        const ProxyOptions options = ProxyOptionsFor(Proxy(nType), false);
        EXPECT_TRUE(options.bEnabled) << nType;
        EXPECT_EQ(options.strHost, "10.0.0.8");
        EXPECT_EQ(options.nPort, 3128);
    }
}

// A password without a user is dropped, while a user without a password keeps the colon. A colon
// inside the password passes through unchanged.
TEST(HttpProxyTest, CredentialsOnlyWithAUserName) {
    EXPECT_FALSE(ProxyOptionsFor(Proxy(1, "", "pw"), false).userPassword);
    EXPECT_EQ(ProxyOptionsFor(Proxy(1, "ann", ""), false).userPassword, "ann:");
    EXPECT_EQ(ProxyOptionsFor(Proxy(1, "ann", "p:w"), false).userPassword, "ann:p:w");
}

TEST(HttpProxyTest, PortThatIsNoNumberIsZero) {
    ProxySettings settings = Proxy(1);
    settings.m_strProxyPort = "http";
    EXPECT_EQ(ProxyOptionsFor(settings, false).nPort, 0);
}

TEST(HttpProxyTest, TunnelAsAsked) {
    EXPECT_TRUE(ProxyOptionsFor(Proxy(1), true).bTunnel);
    EXPECT_FALSE(ProxyOptionsFor(Proxy(1), false).bTunnel);
}

TEST(HttpWriteCallbackTest, KeepsEveryByteIncludingNul) {
    HttpReply reply;
    char data[] = {'a', '\0', 'b'};
    // The byte count is size times count, so 1 x 3 and 3 x 1 both add three bytes. libcurl takes
    // any other return value as an error.
    EXPECT_EQ(HttpWriteCallback(data, 1, 3, &reply), 3u);
    EXPECT_EQ(HttpWriteCallback(data, 3, 1, &reply), 3u);
    // The length is given because a string built from the literal alone would stop at the first
    // NUL.
    EXPECT_EQ(reply.m_strBody, std::string("a\0ba\0b", 6));
}

TEST(HttpWriteCallbackTest, StopsAtTheBound) {
    HttpReply reply;
    // Sixteen chunks of 1 MiB make 16,777,216 bytes and fill the bound exactly, so the bound
    // itself is still accepted and one byte more is refused whole.
    std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(HttpWriteCallback(chunk.data(), 1, chunk.size(), &reply), chunk.size());
    EXPECT_EQ(reply.m_strBody.size(), g_nMaxReplyBytes);
    char one = 'y';
    EXPECT_EQ(HttpWriteCallback(&one, 1, 1, &reply), 0u);  // libcurl then fails the transfer
    EXPECT_EQ(reply.m_strBody.size(), g_nMaxReplyBytes);
}

TEST(HttpReplyTest, TakesTheSettingsValues) {
    ServiceSettings settings;
    settings.m_nTimeout = 5;
    settings.m_strDnsServers = "9.9.9.9";
    settings.m_strCaFile = "/tmp/ca.pem";
    const HttpReply reply(settings);
    EXPECT_EQ(reply.m_nTimeout, 5);
    EXPECT_EQ(reply.m_strDnsServers, "9.9.9.9");
    EXPECT_EQ(reply.m_strCaFile, "/tmp/ca.pem");
    // Without settings the time-out is 3 seconds.
    EXPECT_EQ(HttpReply().m_nTimeout, 3);
}

// The heading line of Linux's /proc/net/route, which the cases put before their tab-separated
// rows.
constexpr char kRouteHeader[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(NetCheckTest, DefaultRouteThroughAnInterfaceThatIsUp) {
    const std::string strDefault =
        std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string strLocalOnly =
        std::string(kRouteHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // Differs from strDefault only in the flags, 0002 against 0003: without the lowest bit the
    // route is not up and does not count.
    const std::string strDown =
        std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string strIpv6Default =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n";
    // Also has an all-zero destination, and its interface is listed as up below, yet it must not
    // pass for a way out.
    const std::string strIpv6Unreachable =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    EXPECT_TRUE(HasDefaultRoute(strDefault, "", {"eth0"}));
    EXPECT_FALSE(HasDefaultRoute(strDefault, "", {"wlan0"}));  // its interface is down
    EXPECT_FALSE(HasDefaultRoute(strLocalOnly, "", {"eth0"}));
    EXPECT_FALSE(HasDefaultRoute(strDown, "", {"eth0"}));
    EXPECT_TRUE(HasDefaultRoute(kRouteHeader, strIpv6Default, {"wlan0"}));
    EXPECT_FALSE(HasDefaultRoute(kRouteHeader, strIpv6Unreachable, {"lo"}));
    EXPECT_FALSE(HasDefaultRoute("", "", {"eth0"}));
    // A short row whose flags are not a number is passed over as no route.
    EXPECT_FALSE(HasDefaultRoute(
        std::string(kRouteHeader) + "eth0\t00000000\tx\tzz\t0\t0\t0\t00000000\n", "", {"eth0"}));
}

TEST(NetCheckTest, ConfiguredProxyCountsAsConnectedWithoutLooking) {
    // The connected flag is false and a check is pending, so a true answer can only come from the
    // proxy.
    ProxySettings proxy = Proxy(2);
    g_pProxySettings = &proxy;
    g_bNetConnected = false;
    g_bNetCheckPending = true;
    EXPECT_TRUE(CEnvironmentMonitor::CheckNet(false));
    EXPECT_TRUE(g_bNetCheckPending.load());  // nothing was checked
    // The global points at a local object, so it is cleared before that object goes.
    g_pProxySettings = nullptr;
}

TEST(NetCheckTest, AnswerIsRememberedUntilForced) {
    g_pProxySettings = nullptr;
    g_bNetCheckPending = true;
    const bool bFirst = CEnvironmentMonitor::CheckNet(false);
    // Compared with a direct reading of the routes, so the test holds on a machine with or without
    // a network.
    EXPECT_EQ(bFirst, SystemHasDefaultRoute());
    EXPECT_FALSE(g_bNetCheckPending.load());
    // Turning the remembered answer round tells the two paths apart: the unforced call repeats the
    // turned value, the forced one looks again and returns the first answer.
    g_bNetConnected = !bFirst;  // as if the network changed since
    EXPECT_EQ(CEnvironmentMonitor::CheckNet(false), !bFirst);
    EXPECT_EQ(CEnvironmentMonitor::CheckNet(true), bFirst);
}

}  // namespace
