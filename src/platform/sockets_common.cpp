// The socket calls that read the same on POSIX and Winsock: opening, resolving, binding,
// listening, accepting, receiving and naming the ends of a connection.
#include <cstdio>
#include <cstring>

#include "platform/socket_system.h"

// Only the port needs htons. The four bytes are already in written order, which is the order
// sin_addr keeps, so they are copied unchanged.
sockaddr_in to_sockaddr(const Ipv4Address& address) {
    sockaddr_in native_address{};
    native_address.sin_family = AF_INET;
    native_address.sin_port = htons(static_cast<uint16_t>(address.port));
    std::memcpy(&native_address.sin_addr, address.bytes, 4);
    return native_address;
}

// This is the inverse of to_sockaddr: the bytes are copied as they are and the port is turned back
// to host order.
Ipv4Address from_sockaddr(const sockaddr_in& native_address) {
    Ipv4Address address;
    std::memcpy(address.bytes, &native_address.sin_addr, 4);
    address.port = ntohs(native_address.sin_port);
    return address;
}

bool is_any_address(const Ipv4Address& address) {
    // The OR of the four bytes is zero only when every byte is zero.
    return (address.bytes[0] | address.bytes[1] | address.bytes[2] | address.bytes[3]) == 0;
}

SocketHandle open_tcp_socket() {
    // Starting the socket service first means a failed Winsock start gives kInvalidSocket before
    // socket is called.
    if (!start_sockets()) return kInvalidSocket;
    NativeSocket handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    SocketHandle result = static_cast<SocketHandle>(handle);
    // Winsock's invalid handle and POSIX's -1 both become -1 as an intptr_t, so one comparison
    // covers both systems.
    if (result == kInvalidSocket) return kInvalidSocket;
    int on = 1;
    // The result of TCP_NODELAY is not checked; the handle is returned whether or not the option
    // took.
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return result;
}

SocketHandle open_udp_socket() {
    if (!start_sockets()) return kInvalidSocket;
    SocketHandle result = static_cast<SocketHandle>(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    return result == kInvalidSocket ? kInvalidSocket : result;
}

Ipv4Address resolve_ipv4(const char* host, int port) {
    Ipv4Address address;
    address.port = port;
    size_t length = std::strlen(host);
    if (length == 0 || length >= 1024 || !start_sockets()) return address;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return address;
    // Only the first IPv4 result is copied, and the list is freed afterward.
    std::memcpy(address.bytes, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, 4);
    freeaddrinfo(found);
    return address;
}

int bind_ipv4(SocketHandle handle, const Ipv4Address& address) {
    sockaddr_in native_address = to_sockaddr(address);
    return bind(native(handle), reinterpret_cast<const sockaddr*>(&native_address), sizeof native_address);
}

int listen_for_connections(SocketHandle handle, int backlog) { return listen(native(handle), backlog); }

SocketHandle accept_connection(SocketHandle handle) {
    // The peer's address is not requested here; remote_address can read it later.
    SocketHandle accepted = static_cast<SocketHandle>(accept(native(handle), nullptr, nullptr));
    return accepted == kInvalidSocket ? kInvalidSocket : accepted;
}

int receive_bytes(SocketHandle handle, void* bytes, int count) {
    return static_cast<int>(recv(native(handle), static_cast<char*>(bytes), count, 0));
}

int receive_bytes_from(SocketHandle handle, void* bytes, int count, Ipv4Address* sender) {
    sockaddr_in native_sender{};
    // The length is both input and output for recvfrom.
    SocketLength size = sizeof native_sender;
    int got = static_cast<int>(recvfrom(native(handle), static_cast<char*>(bytes), count, 0,
                                        reinterpret_cast<sockaddr*>(&native_sender), &size));
    // The sender is filled for any count of 0 or more, so an empty datagram still names its
    // sender.
    if (got >= 0) *sender = from_sockaddr(native_sender);
    return got;
}

Ipv4Address local_address(SocketHandle handle) {
    sockaddr_in found{};
    SocketLength size = sizeof found;
    if (handle != kInvalidSocket) getsockname(native(handle), reinterpret_cast<sockaddr*>(&found), &size);
    return from_sockaddr(found);
}

Ipv4Address remote_address(SocketHandle handle) {
    sockaddr_in found{};
    SocketLength size = sizeof found;
    if (handle != kInvalidSocket) getpeername(native(handle), reinterpret_cast<sockaddr*>(&found), &size);
    return from_sockaddr(found);
}

void format_ipv4(const Ipv4Address& address, char* text) {
    const unsigned char* b = address.bytes;
    std::snprintf(text, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}
