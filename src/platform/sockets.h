// IPv4 sockets as the network layer uses them: blocking TCP and UDP handles, name resolution,
// and addresses kept as plain bytes, so nothing above this layer sees the system's socket types.
#pragma once

#include <cstdint>

// Wide enough for a Winsock handle; the POSIX descriptor fits as well.
using SocketHandle = std::intptr_t;
constexpr SocketHandle kInvalidSocket = -1;

// An IPv4 address: the four bytes in the order they are written ("127.0.0.1" is 127, 0, 0, 1)
// and the port as a number.
struct Ipv4Address {
    unsigned char bytes[4] = {};
    int port = 0;
};

// Starts the system's socket service once per process (Winsock); later calls do nothing.
// False if it cannot be started, and then every socket fails to open.
bool start_sockets();

// A TCP handle with small writes sent at once (no Nagle delay), or a UDP handle; kInvalidSocket
// when the system refuses one.
SocketHandle open_tcp_socket();
SocketHandle open_udp_socket();

// The first IPv4 address of `host` with the port; an empty, over-long (1024 bytes or more) or
// unknown host gives the any-address 0.0.0.0.
Ipv4Address resolve_ipv4(const char* host, int port);

// Connects to an address; the any-address (what an unknown host resolves to) is refused on every
// system instead of reaching the local host as Linux would. A limit set by set_socket_timeout
// bounds the wait. 0 on success.
int connect_ipv4(SocketHandle handle, const Ipv4Address& address);
int bind_ipv4(SocketHandle handle, const Ipv4Address& address);
int listen_for_connections(SocketHandle handle, int backlog);
// The connection waiting on a listening handle, or kInvalidSocket.
SocketHandle accept_connection(SocketHandle handle);

// Bounds every later connect, send and receive on the handle: a call that has waited this long
// fails (a connect as refused, a receive with -1) instead of waiting for a peer that is silent.
int set_socket_timeout(SocketHandle handle, int milliseconds);

int close_socket(SocketHandle handle);
// Ends both directions of a connection while keeping the handle: a call blocked on it returns
// at once instead of waiting for a peer that may never speak.
int shutdown_socket(SocketHandle handle);

// Bytes sent or received, or -1; a closed peer is an error, never a process-wide signal.
int send_bytes(SocketHandle handle, const void* bytes, int count);
int receive_bytes(SocketHandle handle, void* bytes, int count);
int send_bytes_to(SocketHandle handle, const void* bytes, int count, const Ipv4Address& address);
// Fills `sender` only when something was received.
int receive_bytes_from(SocketHandle handle, void* bytes, int count, Ipv4Address* sender);

// The handle's own address and its peer's; 0.0.0.0 port 0 when there is none.
Ipv4Address local_address(SocketHandle handle);
Ipv4Address remote_address(SocketHandle handle);

// The dotted-decimal text of the address's bytes, into `text` (at least 16 bytes).
void format_ipv4(const Ipv4Address& address, char* text);
