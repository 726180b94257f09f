// The Winsock spellings of the socket calls that differ from POSIX: WSAStartup once, closesocket,
// millisecond timeouts, and a connect bounded by the send limit, which Winsock itself does not do.
#include <atomic>
#include <mutex>

#include "platform/socket_system.h"

bool start_sockets() {
    static std::once_flag once;
    static std::atomic<bool> started{false};
    std::call_once(once, [] {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

namespace {

// The send limit set by set_socket_timeout, in milliseconds; 0 when none is set.
DWORD send_limit(SocketHandle handle) {
    DWORD limit = 0;
    int size = sizeof limit;
    if (getsockopt(native(handle), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<char*>(&limit), &size) != 0) return 0;
    return limit;
}

bool set_blocking(SocketHandle handle, bool blocking) {
    u_long non_blocking = blocking ? 0 : 1;
    return ioctlsocket(native(handle), FIONBIO, &non_blocking) == 0;
}

// 0 once a started connect has completed within the limit, -1 if it failed or the time ran out.
int wait_for_handshake(SocketHandle handle, DWORD limit) {
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(native(handle), &writable);
    FD_SET(native(handle), &failed);
    timeval wait{static_cast<long>(limit / 1000), static_cast<long>(limit % 1000 * 1000)};
    if (select(0, nullptr, &writable, &failed, &wait) != 1 || !FD_ISSET(native(handle), &writable)) return -1;
    int error = 0;
    int size = sizeof error;
    if (getsockopt(native(handle), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) return -1;
    return error == 0 ? 0 : -1;
}

}  // namespace

int connect_ipv4(SocketHandle handle, const Ipv4Address& address) {
    if (is_any_address(address)) return -1;
    sockaddr_in native_address = to_sockaddr(address);
    const sockaddr* target = reinterpret_cast<const sockaddr*>(&native_address);
    DWORD limit = send_limit(handle);
    if (limit == 0) return connect(native(handle), target, sizeof native_address);
    // Without a limit of its own a Winsock connect waits about 20 s for a silent host: start it
    // without blocking and wait for the handshake as long as the limit allows.
    if (!set_blocking(handle, false)) return -1;
    int result = connect(native(handle), target, sizeof native_address);
    if (result != 0 && WSAGetLastError() == WSAEWOULDBLOCK) result = wait_for_handshake(handle, limit);
    if (!set_blocking(handle, true)) return -1;
    return result == 0 ? 0 : -1;
}

int set_socket_timeout(SocketHandle handle, int milliseconds) {
    DWORD limit = static_cast<DWORD>(milliseconds);
    const char* value = reinterpret_cast<const char*>(&limit);
    if (setsockopt(native(handle), SOL_SOCKET, SO_SNDTIMEO, value, sizeof limit) != 0) return -1;
    return setsockopt(native(handle), SOL_SOCKET, SO_RCVTIMEO, value, sizeof limit);
}

int close_socket(SocketHandle handle) { return closesocket(native(handle)); }

int shutdown_socket(SocketHandle handle) { return shutdown(native(handle), SD_BOTH); }

// Winsock has no SIGPIPE: a send to a closed peer simply fails.
int send_bytes(SocketHandle handle, const void* bytes, int count) {
    return send(native(handle), static_cast<const char*>(bytes), count, 0);
}

int send_bytes_to(SocketHandle handle, const void* bytes, int count, const Ipv4Address& address) {
    sockaddr_in native_address = to_sockaddr(address);
    return sendto(native(handle), static_cast<const char*>(bytes), count, 0,
                  reinterpret_cast<const sockaddr*>(&native_address), sizeof native_address);
}
