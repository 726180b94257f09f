// The scripted test server and the small loops the network tests share.
#include "net_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "net/async.h"

namespace {

int listen_on_loopback(int* port) {
    int handle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (handle < 0 || bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::abort();
    }
    *port = ntohs(address.sin_port);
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
    if (listen(listener_, 4) != 0 || pipe(wake_) != 0) std::abort();
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer() {
    char byte = 1;
    if (write(wake_[1], &byte, 1) != 1) std::abort();
    thread_.join();
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

std::string TestHttpServer::request() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
}

bool TestHttpServer::wait_for(int handle, short events) {
    pollfd waits[2] = {{handle, events, 0}, {wake_[0], POLLIN, 0}};
    return poll(waits, 2, -1) > 0 && !(waits[1].revents & POLLIN);
}

void TestHttpServer::serve() {
    if (!wait_for(listener_, POLLIN)) return;
    int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    connected_ = true;

    std::string received;
    for (;;) {
        size_t head_end = received.find("\r\n\r\n");
        if (head_end != std::string::npos && received.size() >= head_end + 4 + announced_body(received)) break;
        if (!wait_for(client, POLLIN)) {
            close(client);
            return;
        }
        char bytes[4096];
        ssize_t got = recv(client, bytes, sizeof bytes, 0);
        if (got <= 0) break;
        received.append(bytes, got);
        std::lock_guard<std::mutex> lock(mutex_);
        request_ = received;
    }
    request_read_ = true;

    if (ending_ == Ending::Silent) {
        wait_for(wake_[0], POLLIN);
        close(client);
        return;
    }
    for (const std::string& piece : pieces_) {
        send(client, piece.data(), piece.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (ending_ == Ending::Endless) {
        std::string filler(65536, 'x');
        while (wait_for(client, POLLOUT)) {
            ssize_t sent = send(client, filler.data(), filler.size(), MSG_NOSIGNAL);
            if (sent <= 0) break;
            filler_ += sent;
        }
    }
    close(client);
}

FullListener::FullListener() {
    listener_ = listen_on_loopback(&port_);
    // A queue of length zero still takes one connection; the filler's completed handshake
    // fills it, and every later handshake is dropped.
    if (listen(listener_, 0) != 0) std::abort();
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    pollfd connected = {filler_, POLLOUT, 0};
    if (poll(&connected, 1, 2000) != 1) std::abort();
}

FullListener::~FullListener() {
    close(filler_);
    close(listener_);
}

int unused_port() {
    int port = 0;
    close(listen_on_loopback(&port));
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

void route_runtime_errors_to_stderr() {
    if (!std::freopen("/dev/null", "r", stdin)) std::abort();
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

namespace {

bool accepts_connections(int port) {
    int handle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool accepted = handle >= 0 && connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (handle >= 0) close(handle);
    return accepted;
}

}  // namespace

ServerProcess::ServerProcess(const std::string& command) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        dup2(out[1], 1);
        close(out[0]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
    close(out[1]);
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pollfd ready = {out[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && std::chrono::steady_clock::now() < end && poll(&ready, 1, 100) >= 0) {
        if (!(ready.revents & (POLLIN | POLLHUP))) continue;
        if (read(out[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    close(out[0]);
    const int port = std::atoi(line.c_str());
    while (port > 0 && std::chrono::steady_clock::now() < end) {
        if (accepts_connections(port)) {
            port_ = port;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}
