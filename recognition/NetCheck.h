// The network check made before a recognition or translation starts: is there a way out
// to the internet? On Linux that means a default route (IPv4 or IPv6) through an interface
// other than the loopback that is up; a configured proxy counts as connected.
#pragma once

#include <atomic>
#include <set>
#include <string>

// True until the first check of the run has been made.
extern std::atomic<bool> g_bNetCheckPending;
// The answer of the last check.
extern std::atomic<bool> g_bNetConnected;

namespace CEnvironmentMonitor {

// With a proxy configured: true, without looking. Otherwise the remembered answer, unless
// no check was made yet or bForce asks for a new one. Never fails: anything unreadable
// counts as not connected. Runs on the UI thread.
bool CheckNet(bool bForce);

}  // namespace CEnvironmentMonitor

// The pieces of the check, given the texts of /proc/net/route and /proc/net/ipv6_route
// and the names of the interfaces that are up: true when a default route that is up leads
// through one of those interfaces other than "lo".
bool HasDefaultRoute(const std::string& strRoute, const std::string& strIpv6Route,
                     const std::set<std::string>& upInterfaces);
// The system's own answer, from /proc and the interface list.
bool SystemHasDefaultRoute();
