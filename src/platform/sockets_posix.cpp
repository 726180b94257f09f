// The POSIX spellings of the socket calls that differ from Winsock: no start-up, close, shutdown,
// timeouts through the send and receive limits, and sends that never raise SIGPIPE.
#include <sys/time.h>
#include <unistd.h>

#include "platform/socket_system.h"

bool start_sockets() { return true; }

int connect_ipv4(SocketHandle handle, const Ipv4Address& address) {
    if (is_any_address(address)) return -1;
    sockaddr_in native_address = to_sockaddr(address);
    return connect(native(handle), reinterpret_cast<const sockaddr*>(&native_address), sizeof native_address);
}

int set_socket_timeout(SocketHandle handle, int milliseconds) {
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = milliseconds % 1000 * 1000;
    // On Linux the send limit also bounds a blocking connect.
    if (setsockopt(native(handle), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) return -1;
    return setsockopt(native(handle), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

int close_socket(SocketHandle handle) { return close(native(handle)); }

int shutdown_socket(SocketHandle handle) { return shutdown(native(handle), SHUT_RDWR); }

int send_bytes(SocketHandle handle, const void* bytes, int count) {
    return static_cast<int>(send(native(handle), bytes, count, MSG_NOSIGNAL));
}

int send_bytes_to(SocketHandle handle, const void* bytes, int count, const Ipv4Address& address) {
    sockaddr_in native_address = to_sockaddr(address);
    return static_cast<int>(sendto(native(handle), bytes, count, MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&native_address), sizeof native_address));
}
