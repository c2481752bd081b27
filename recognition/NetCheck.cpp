/*
 * Answers whether the machine has a way out to the network by reading the kernel's routing tables,
 * without sending anything. CheckNet tries the cheapest answer first: a configured proxy, then the
 * remembered result, then a new look through SystemHasDefaultRoute. That one gathers the two route
 * texts and the interface names and hands them to HasDefaultRoute, which works on its arguments
 * alone. The two atomics hold the remembered result between calls.
 */
#include "recognition/NetCheck.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "recognition/ProxySettings.h"

std::atomic<bool> g_bNetCheckPending{true};
std::atomic<bool> g_bNetConnected{false};

namespace {

constexpr unsigned kRouteUp = 0x0001;  // RTF_UP

// A file that cannot be opened gives an empty string, which the parsers read as a table without
// routes.
std::string ReadWholeFile(const char* pszPath) {
    std::ifstream in(pszPath);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// getifaddrs lists an interface once per address, and the set folds the repeats. If the call
// fails, the empty set makes Usable refuse every route.
std::set<std::string> UpInterfaces() {
    std::set<std::string> names;
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0) return names;
    for (ifaddrs* p = pList; p; p = p->ifa_next) {
        if (p->ifa_name && (p->ifa_flags & IFF_UP) && (p->ifa_flags & IFF_RUNNING) &&
            !(p->ifa_flags & IFF_LOOPBACK))
            names.insert(p->ifa_name);
    }
    freeifaddrs(pList);
    return names;
}

bool Usable(const std::string& strInterface, unsigned nFlags,
            const std::set<std::string>& upInterfaces) {
    // The flags are a bit mask: 0x0003 has the up bit set, 0x0002 does not. "lo" is tested by name
    // as well because HasDefaultRoute accepts a set made by its caller.
    return (nFlags & kRouteUp) && strInterface != "lo" && upInterfaces.count(strInterface);
}

// /proc/net/route: a header line, then "Iface Destination Gateway Flags RefCnt Use Metric
// Mask ..." with hexadecimal numbers; the default route has destination and mask 0.
bool HasIpv4Default(const std::string& strRoute, const std::set<std::string>& upInterfaces) {
    std::istringstream lines(strRoute);
    std::string line;
    // Drops the header line, so the loop sees routes only.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >>
              mask))
            continue;
        // The flags are parsed only for a default route; stoul throws on a field that is no
        // hexadecimal number, and HasDefaultRoute catches it.
        if (destination == "00000000" && mask == "00000000" &&
            Usable(iface, unsigned(std::stoul(flags, nullptr, 16)), upInterfaces))
            return true;
    }
    return false;
}

// /proc/net/ipv6_route: "destination prefix-length source source-prefix next-hop metric
// ref-count use flags iface", no header; the default route is ::/0.
bool HasIpv6Default(const std::string& strRoute, const std::set<std::string>& upInterfaces) {
    std::istringstream lines(strRoute);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use,
            flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >>
              refCount >> use >> flags >> iface))
            continue;
        // The fields are compared as text: the address is 32 hexadecimal digits without colons,
        // the prefix length two digits.
        if (destination == std::string(32, '0') && prefix == "00" &&
            Usable(iface, unsigned(std::stoul(flags, nullptr, 16)), upInterfaces))
            return true;
    }
    return false;
}

}  // namespace

bool HasDefaultRoute(const std::string& strRoute, const std::string& strIpv6Route,
                     const std::set<std::string>& upInterfaces) {
    try {
        return HasIpv4Default(strRoute, upInterfaces) || HasIpv6Default(strIpv6Route, upInterfaces);
    } catch (const std::exception&) {  // a flags field that is not a number
        return false;
    }
}

bool SystemHasDefaultRoute() {
    return HasDefaultRoute(ReadWholeFile("/proc/net/route"), ReadWholeFile("/proc/net/ipv6_route"),
                           UpInterfaces());
}

namespace CEnvironmentMonitor {

bool CheckNet(bool bForce) {
    // Comes before bForce is looked at, so with a proxy even a forced check reads no routes and
    // leaves both flags as they were.
    if (g_pProxySettings && g_pProxySettings->m_nProxyType != 0) return true;
    if (!g_bNetCheckPending.load() && !bForce) return g_bNetConnected.load();
    const bool bConnected = SystemHasDefaultRoute();
    if (g_bNetConnected.load() != bConnected) g_bNetConnected.exchange(bConnected);
    // Cleared after the answer is stored, so a thread that sees no check pending also finds the
    // answer of this one.
    g_bNetCheckPending.store(false);
    return g_bNetConnected.load();
}

}  // namespace CEnvironmentMonitor
