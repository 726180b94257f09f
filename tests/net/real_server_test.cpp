// HTTP requests against real web servers started on 127.0.0.1 (Python's and lighttpd): the head
// as each of them read it, a status line without a reason phrase, and the body cap on real files.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "http_test_support.h"

namespace {

// A real web server in a child process of its own group, ended with it when this goes. The
// shell command must print the port the server listens on as its first line; port() is 0 when
// no port came, or nothing accepted a connection on it, within ten seconds.
class ServerProcess {
public:
    // Blocks until the port is known and connectable, or until ten seconds pass. If the pipe or
    // the fork fails, pid_ stays at or becomes -1 and port_ stays 0, so the destructor has nothing
    // to signal.
    explicit ServerProcess(const std::string& command);
    ~ServerProcess();
    int port() const { return port_; }

private:
    // -1 means no child was started; the destructor checks it before signalling.
    int pid_ = -1;
    // Set only after a connect to the announced port succeeded; otherwise stays 0.
    int port_ = 0;
};

// Makes a fresh TCP socket for each try and makes one blocking connect to loopback. The socket is
// closed whatever the outcome, so polling in a loop does not pile up descriptors. A failed
// socket() counts as not accepting.
bool accepts_connections(int port) {
    int handle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // The handle check short-circuits, so connect is never called on -1.
    bool accepted = handle >= 0 && connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (handle >= 0) close(handle);
    return accepted;
}

ServerProcess::ServerProcess(const std::string& command) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        // The child makes its own process group. The parent does the same at the other setpgid, so
        // the group exists whichever runs first, before kill(-pid_) could aim at it.
        setpgid(0, 0);
        // The shell's standard output now feeds the pipe, so the first line it prints is read as
        // the port.
        dup2(out[1], 1);
        close(out[0]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves the test process's exit handlers and stdio
        // buffers untouched in the child.
        _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
    // The parent drops its write end. Once the child side closes standard output, read returns 0
    // instead of waiting for more.
    close(out[1]);
    std::string line;
    // One deadline is shared by both waits: reading the port line and connecting to it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pollfd ready = {out[0], POLLIN, 0};
    char c = 0;
    // Each poll waits at most 100 ms, so the deadline is checked again. A poll error ends the
    // wait.
    while (pid_ > 0 && std::chrono::steady_clock::now() < end && poll(&ready, 1, 100) >= 0) {
        // A poll that timed out leaves revents at 0 and just goes round again. POLLHUP is included
        // so that a writer that exited lets read return 0 and end the loop.
        if (!(ready.revents & (POLLIN | POLLHUP))) continue;
        // Reads one byte at a time and stops at the first newline, so "8123\n" leaves line as
        // "8123". A read of 0 or an error also stops the loop.
        if (read(out[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    close(out[0]);
    // atoi gives 0 for empty or non-numeric text, which skips the connect loop and leaves port_ at
    // 0.
    const int port = std::atoi(line.c_str());
    // The port may be printed before anything listens (the lighttpd command echoes it first), so
    // the connect is retried every 50 ms until the deadline.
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
    // A negative pid sends SIGTERM to the whole group, so anything the server started is ended
    // too. waitpid then blocks until the direct child has exited and reaps it.
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

class RealServer : public HttpTest {
protected:
    // A scratch folder made for each test. It holds the served files, the request logs and the
    // lighttpd config.
    std::string folder;

    void SetUp() override {
        HttpTest::SetUp();
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a
        // literal.
        char pattern[] = "/tmp/tolvane-http-XXXXXX";
        folder = mkdtemp(pattern);
        // Two files straddle the body cap: exactly kMaxBodyBytes bytes, and one byte more.
        write_file("at-cap.bin", std::string(c_HttpRequest::kMaxBodyBytes, 'z'));
        write_file("past-cap.bin", std::string(c_HttpRequest::kMaxBodyBytes + 1, 'z'));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void write_file(const std::string& name, const std::string& bytes) {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before any server reads it.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    std::string read_file(const std::string& name) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        // Reads the whole file in binary. A file that could not be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // exec makes the shell's process the server itself. The log path and the folder to serve are
    // passed as arguments, and the tests read requests.log afterwards.
    std::string python_server() {
        return "exec python3 " + std::string(std::getenv("TOLVANE_SOURCE_DIR")) +
               "/tests/net/recording_http_server.py " + folder + "/requests.log " + folder;
    }

    // The cap decides on a real server's files as on scripted bytes.
    void expect_files_up_to_the_cap_whole(int port) {
        // An expected result per path. A status of -1 with an empty body is what the listener
        // should hold when the body is one byte over the cap.
        struct FileCase {
            const char* path;
            int status;
            size_t size;
        };
        const FileCase kFiles[] = {{"/at-cap.bin", 200, size_t(c_HttpRequest::kMaxBodyBytes)},
                                   {"/past-cap.bin", -1, 0}};
        for (const FileCase& c : kFiles) {
            // Each path gets a fresh RecordingListener, so the second case cannot see status or
            // text left over from the first.
            listener = new RecordingListener;
            // ASSERT_TRUE inside this helper ends only the helper on failure, so the calling test
            // goes on to its next statement.
            ASSERT_TRUE(get(port, c.path)) << c.path;
            EXPECT_EQ(listener->status, c.status) << c.path;
            EXPECT_EQ(listener->text.size(), c.size) << c.path;
        }
    }
};

// Shows the request as the server read it, line breaks spelled out.
void print_request(const char* server, const std::string& bytes) {
    std::string shown;
    // \r is shown as the two characters \r. \n is shown as \n followed by a real line break, so
    // "Host: x\r\n" prints as Host: x\r\n on a row of its own.
    for (char c : bytes) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n\n") : std::string(1, c);
    std::printf("the request as %s read it:\n%s", server, shown.c_str());
}

TEST_F(RealServer, PythonsServerReadsHostWithPortAndTheAgentAndItsStatusWithoutPhraseIsValid) {
    ServerProcess server(python_server());
    ASSERT_GT(server.port(), 0) << "python3 did not start its server";
    ASSERT_TRUE(get(server.port(), "/status/299"));
    EXPECT_EQ(listener->status, 299) << "Python names no reason for 299 and sends \"HTTP/1.0 299 \"";
    EXPECT_EQ(listener->text, "phrase-less");
    const std::string request = read_file("requests.log");
    // The log holds the head exactly as received, ending with the empty line. host_lines gives the
    // header lines expected for this port.
    EXPECT_EQ(request, "GET /status/299 HTTP/1.0\r\n" + host_lines(server.port()) + "\r\n");
    print_request("Python's server", request);
}

TEST_F(RealServer, PythonsServerSendsAFileUpToTheCapWholeAndFailsOnePastIt) {
    ServerProcess server(python_server());
    ASSERT_GT(server.port(), 0) << "python3 did not start its server";
    expect_files_up_to_the_cap_whole(server.port());
}

// lighttpd logs each request's head lines as it parsed them, one "rqst:" line each.
TEST_F(RealServer, LighttpdReadsTheSameHeadAndSendsAFileUpToTheCapWhole) {
    // lighttpd takes its port from the config, so the test picks a free one and echoes it as the
    // first line for ServerProcess to read.
    const int port = unused_port();
    // The document root is the scratch folder, so the cap files are served. Request-header
    // debugging writes each head line into lighttpd.log in the same folder.
    write_file("lighttpd.conf", "server.document-root = \"" + folder + "\"\nserver.bind = \"127.0.0.1\"\n" +
                                    "server.port = " + std::to_string(port) + "\nserver.errorlog = \"" + folder +
                                    "/lighttpd.log\"\ndebug.log-request-header = \"enable\"\n");
    // -D keeps lighttpd in the foreground, so it stays the child that the destructor signals and
    // waits for.
    ServerProcess server("echo " + std::to_string(port) + " && exec lighttpd -D -f " + folder + "/lighttpd.conf");
    // port() equals the chosen port only after a connect to it succeeded, so a match means
    // lighttpd is listening.
    ASSERT_EQ(server.port(), port) << "lighttpd did not start";
    expect_files_up_to_the_cap_whole(port);
    std::string request;
    // Collects what follows "rqst: " on each log line. An rqst line with nothing after it adds a
    // lone "\n", which makes "\n\n" and stops the loop after the first head, the one for
    // /at-cap.bin.
    for (std::istringstream log(read_file("lighttpd.log")); request.find("\n\n") == std::string::npos;) {
        std::string line;
        if (!std::getline(log, line)) break;
        const size_t at = line.find("rqst: ");
        if (at != std::string::npos) request += line.substr(at + 6) + "\n";
    }
    // The expected lines are joined with \n, not \r\n, because the log lines have lost their own
    // breaks.
    EXPECT_EQ(request, "GET /at-cap.bin HTTP/1.0\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\nUser-Agent: tolvane/" TOLVANE_VERSION "\n\n");
    std::printf("the request as lighttpd logged it:\n%s", request.c_str());
}

}  // namespace
