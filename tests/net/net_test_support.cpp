// The scripted test server and the small loops the network tests share. The server speaks
// through the platform layer's sockets, so the same tests run on every system.
#include "net_test_support.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "net/async.h"
#include "support/system.h"

namespace {

Ipv4Address loopback(int port) {
    Ipv4Address address;
    address.bytes[0] = 127;
    address.bytes[3] = 1;
    address.port = port;
    return address;
}

SocketHandle listen_on_loopback(int* port) {
    start_sockets();
    SocketHandle handle = open_tcp_socket();
    if (handle == kInvalidSocket || bind_ipv4(handle, loopback(0)) != 0) std::abort();
    *port = local_address(handle).port;
    return handle;
}

// Bytes still owed after the head: the Content-Length the client announced.
size_t announced_body(const std::string& head) {
    size_t at = head.find("Content-Length: ");
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 16, nullptr, 10);
}

}  // namespace

TestHttpServer::TestHttpServer(std::vector<std::string> pieces, Ending ending)
    : pieces_(std::move(pieces)), ending_(ending) {
    listener_ = listen_on_loopback(&port_);
    if (listen_for_connections(listener_, 4) != 0) std::abort();
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (client_ != kInvalidSocket) shutdown_socket(client_);
    }
    stopped_.notify_all();
    if (!connected_) {
        // The server still waits in accept: a connection of our own ends that wait.
        SocketHandle waker = open_tcp_socket();
        connect_ipv4(waker, loopback(port_));
        thread_.join();
        close_socket(waker);
    } else {
        thread_.join();
    }
    close_socket(listener_);
}

std::string TestHttpServer::request() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
}

void TestHttpServer::close_client() {
    std::lock_guard<std::mutex> lock(mutex_);
    close_socket(client_);
    client_ = kInvalidSocket;
}

void TestHttpServer::serve() {
    SocketHandle client = accept_connection(listener_);
    if (client == kInvalidSocket) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        client_ = client;
        if (stopping_) {
            close_socket(client_);
            client_ = kInvalidSocket;
            return;
        }
        connected_ = true;
    }

    // Winsock under Wine does not wake a receive blocked on a connection that is shut down, so
    // the request is read in short waits that look at stopping_ between them; a wait that ends
    // with nothing (-1) is one of those.
    set_socket_timeout(client, 50);
    std::string received;
    for (;;) {
        size_t head_end = received.find("\r\n\r\n");
        if (head_end != std::string::npos && received.size() >= head_end + 4 + announced_body(received)) break;
        char bytes[4096];
        int got = receive_bytes(client, bytes, sizeof bytes);
        if (stopping_) {
            close_client();
            return;
        }
        if (got < 0) continue;
        if (got == 0) break;
        received.append(bytes, got);
        std::lock_guard<std::mutex> lock(mutex_);
        request_ = received;
    }
    request_read_ = true;
    set_socket_timeout(client, 0);

    if (ending_ == Ending::Silent) {
        std::unique_lock<std::mutex> lock(mutex_);
        stopped_.wait(lock, [this] { return stopping_.load(); });
        lock.unlock();
        close_client();
        return;
    }
    for (const std::string& piece : pieces_) {
        send_bytes(client, piece.data(), static_cast<int>(piece.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (ending_ == Ending::Endless) {
        std::string filler(65536, 'x');
        while (!stopping_) {
            int sent = send_bytes(client, filler.data(), static_cast<int>(filler.size()));
            if (sent <= 0) break;
            filler_ += sent;
        }
    }
    close_client();
}

FullListener::FullListener() {
    listener_ = listen_on_loopback(&port_);
    // A queue of length zero still takes one connection; the filler's completed handshake
    // fills it, and every later handshake is dropped.
    if (listen_for_connections(listener_, 0) != 0) std::abort();
    filler_ = open_tcp_socket();
    set_socket_timeout(filler_, 2000);
    if (connect_ipv4(filler_, loopback(port_)) != 0) std::abort();
}

FullListener::~FullListener() {
    close_socket(filler_);
    close_socket(listener_);
}

int unused_port() {
    int port = 0;
    close_socket(listen_on_loopback(&port));
    return port;
}

bool pump_until(const std::function<bool()>& done, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        kv_asyncevent_UpdateAsyncEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// dup2 and the standard descriptors' names are the C library's on both systems (mingw's
// unistd.h has them, and its dup2 moves the system's standard handle along).
void route_runtime_errors_to_stderr() {
    if (!std::freopen(null_device(), "r", stdin)) std::abort();
    dup2(STDERR_FILENO, STDOUT_FILENO);
}
