// IPv4 name resolution through getaddrinfo and the POSIX spellings of the socket calls
// that differ from Winsock.
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

void resolve_ipv4(const char* host, int port, sockaddr_in* address) {
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    address->sin_addr.s_addr = htonl(INADDR_ANY);
    size_t length = std::strlen(host);
    if (length == 0 || length >= 1024) return;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return;
    // Only the first IPv4 result is used; the list that getaddrinfo allocated is freed after the
    // copy.
    address->sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
}

int connect_ipv4(int handle, const sockaddr_in& address) {
    if (address.sin_addr.s_addr == htonl(INADDR_ANY)) return -1;
    return connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// Both limits get the same value: 1500 ms becomes 1 s and 500000 µs. If the send limit cannot be
// set, -1 comes back and the receive limit is not tried.
int set_socket_timeout(int handle, int milliseconds) {
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = milliseconds % 1000 * 1000;
    // On Linux the send limit also bounds a blocking connect.
    if (setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) return -1;
    return setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

int close_socket(int handle) { return close(handle); }

int shutdown_socket(int handle) { return shutdown(handle, SHUT_RDWR); }

int send_bytes(int handle, const void* bytes, int count) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with -1 instead of raising SIGPIPE in the
    // process.
    return static_cast<int>(send(handle, bytes, count, MSG_NOSIGNAL));
}

int send_bytes_to(int handle, const void* bytes, int count, const sockaddr_in& address) {
    return static_cast<int>(sendto(handle, bytes, count, MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

void format_ipv4(const in_addr& address, char* text) {
    const auto* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    std::snprintf(text, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}
