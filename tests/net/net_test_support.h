// Shared by the network tests: a scripted HTTP server on 127.0.0.1, the pump loop with a
// bounded wait, and the set-up that lets a death test match a runtime error's message.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets.h"

// A one-connection server on an ephemeral port. It reads the request head (and the body that
// its Content-Length announces), then writes the pieces with a pause between them so each
// arrives in its own receive, then ends the way it was told to.
class TestHttpServer {
public:
    enum class Ending {
        Close,      // close once the pieces are written
        Silent,     // never write anything and never close: a server that does not answer
        Endless,    // after the pieces, write filler until the client goes away
    };

    explicit TestHttpServer(std::vector<std::string> pieces, Ending ending = Ending::Close);
    ~TestHttpServer();

    int port() const { return port_; }
    // The request bytes read so far, and whether anyone connected at all.
    std::string request();
    bool connected() const { return connected_.load(); }
    // Whether the server has read a whole request (the client's head and body are in).
    bool request_read() const { return request_read_.load(); }
    // Filler bytes written in Endless mode before the client went away.
    long long filler_written() const { return filler_.load(); }

private:
    void serve();
    // Closes the client's handle, under the lock, so the destructor never shuts down a handle
    // that has been closed and perhaps reused.
    void close_client();

    std::vector<std::string> pieces_;
    Ending ending_;
    SocketHandle listener_ = kInvalidSocket;
    int port_ = 0;
    // Set by the destructor, which then wakes a blocked accept with a connection of its own and
    // a blocked send by shutting the client's connection down.
    std::atomic<bool> stopping_{false};
    SocketHandle client_ = kInvalidSocket;  // under mutex_
    std::condition_variable stopped_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> request_read_{false};
    std::atomic<long long> filler_{0};
    std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

// A listener on 127.0.0.1 whose queue is already full and that never accepts: a further
// connect gets no answer at all (its handshake is dropped), like a host that has gone away.
class FullListener {
public:
    FullListener();
    ~FullListener();
    int port() const { return port_; }

private:
    SocketHandle listener_ = kInvalidSocket;
    SocketHandle filler_ = kInvalidSocket;
    int port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then closed).
int unused_port();

// Runs the event pump until done() holds or the time is up; true when done() held.
bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000);

// For death tests: a runtime error prints on stdout and then waits for a debugger on stdin,
// so the child prints on stderr (where the death test looks) and reads an empty stdin.
void route_runtime_errors_to_stderr();
