// The BSD socket calls both systems share, reached through each system's own headers; only the
// platform's socket files include this. The handle and length types differ and are named here.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using NativeSocket = SOCKET;
using SocketLength = int;
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
using NativeSocket = int;
using SocketLength = socklen_t;
#endif

#include "platform/sockets.h"

inline NativeSocket native(SocketHandle handle) { return static_cast<NativeSocket>(handle); }

sockaddr_in to_sockaddr(const Ipv4Address& address);
Ipv4Address from_sockaddr(const sockaddr_in& address);
// 0.0.0.0, what an unknown host resolves to: connecting there is refused on every system.
bool is_any_address(const Ipv4Address& address);
