// Sockets: the blocking wrappers on loopback, and c_Socket's asynchronous connect, send and
// receive delivered through the event pump, with the state rules that gate them.
#include "net/socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_test_support.h"
#include "support/system.h"

namespace {

// Goes through a C string, so the result ends at the first NUL byte, if there is one.
std::string bytes(const String& text) { return std::string(text.ToCString().c_str()); }

// The buffer is sized exactly to the text, which is written from offset 0 as ascii.
c_DataBuffer* buffer_with(const std::string& text) {
    auto* buffer = (new c_DataBuffer)->m_new(int(text.size()));
    buffer->p_PokeString(0, String(text.c_str()), String("ascii"));
    return buffer;
}

// One entry per callback, in arrival order. count is the byte count for send and receive and 0 for
// connect; connected matters only for connect.
struct Event {
    std::string kind;
    int count;
    bool connected;
};

// Records every completion in the order it comes. received joins the bytes of each positive-count
// receive, so a reply split over several receives reads as one.
class RecordingSocketListener : public Object,
                                public virtual c_IOnConnectComplete,
                                public virtual c_IOnSendComplete,
                                public virtual c_IOnReceiveComplete {
public:
    std::vector<Event> events;
    std::string received;
    void p_OnConnectComplete(bool connected, c_Socket*) override { events.push_back({"connect", 0, connected}); }
    void p_OnSendComplete(c_DataBuffer*, int, int count, c_Socket*) override { events.push_back({"send", count, false}); }
    void p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket*) override {
        events.push_back({"receive", count, false});
        // A count of 0 or less, as when the peer closes, adds nothing to received.
        if (count > 0) received += bytes(data->p_PeekString(offset, count, String("ascii")));
    }
};

class SocketTest : public ::testing::Test {
protected:
    // Sets up the event pump's globals before any socket is made. The source list checked later is
    // among them.
    void SetUp() override { kv_asyncevent_InitGlobals(); }

    // Starts an asynchronous connect and pumps until the first event arrives. It does not check
    // that the connect succeeded; callers look at listener->events[0].
    c_Socket* connected_socket(int port) {
        auto* socket = (new c_Socket)->m_new(String("stream"));
        socket->p_ConnectAsync(String("127.0.0.1"), port, listener);
        EXPECT_TRUE(pump_until([&] { return !listener->events.empty(); }));
        return socket;
    }

    // One listener per test, shared by every socket and call the test makes.
    RecordingSocketListener* listener = new RecordingSocketListener;
};

TEST_F(SocketTest, StreamSocketOpensAndRegistersWithThePump) {
    auto* socket = (new c_Socket)->m_new(String("stream"));
    EXPECT_EQ(socket->state, c_Socket::kOpen);
    EXPECT_TRUE(socket->p_IsOpen());
    EXPECT_FALSE(socket->p_IsConnected());
    EXPECT_FALSE(socket->p_IsListening());
    EXPECT_GE(socket->socket->sock.load(), 0);
    EXPECT_TRUE(kv_asyncevent__sources->p_Contains2(socket));
    // Protocol numbers as seen here: "server" gives 2 and "datagram" gives 3.
    EXPECT_EQ((new c_Socket)->m_new(String("datagram"))->protocol, 3);
    EXPECT_EQ((new c_Socket)->m_new(String("server"))->protocol, 2);
}

TEST_F(SocketTest, UnknownProtocolIsARuntimeError) {
    // EXPECT_EXIT runs the block in a child process. The child's exit code must equal
    // exit_status_seen(-1), and its stderr must contain the message.
    EXPECT_EXIT(
        {
            route_runtime_errors_to_stderr();
            (new c_Socket)->m_new(String("tcp"));
        },
        ::testing::ExitedWithCode(exit_status_seen(-1)), "Tarvik Runtime Error : Illegal socket protocol");
}

TEST_F(SocketTest, SendsCompleteInOrderAndTheReplyIsReceived) {
    TestHttpServer server({"HTTP/1.0 200 OK\r\n\r\nhi"});
    c_Socket* socket = connected_socket(server.port());
    ASSERT_EQ(listener->events.size(), 1u);
    EXPECT_TRUE(listener->events[0].connected);
    // A successful connect adds the bound and connected bits to open.
    EXPECT_EQ(socket->state, c_Socket::kOpen | c_Socket::kBound | c_Socket::kConnected);

    // All three sends are queued before any pumping. Their completions must still come in queue
    // order, with counts 16, 9 and 2; "GET / HTTP/1.0\r\n" alone is 16 bytes.
    for (const char* piece : {"GET / HTTP/1.0\r\n", "Host: x\r\n", "\r\n"}) {
        socket->p_SendAsync(buffer_with(piece), 0, int(std::string(piece).size()), listener);
    }
    auto* inbox = (new c_DataBuffer)->m_new(64);
    socket->p_ReceiveAsync(inbox, 0, 64, listener);
    // Five events: the connect, three sends and one receive.
    ASSERT_TRUE(pump_until([&] { return listener->events.size() == 5; }));
    std::vector<int> sends;
    for (const Event& e : listener->events) {
        if (e.kind == "send") sends.push_back(e.count);
    }
    EXPECT_EQ(sends, (std::vector<int>{16, 9, 2}));
    EXPECT_EQ(server.request(), "GET / HTTP/1.0\r\nHost: x\r\n\r\n");

    // The rest of the reply, then the peer's close as a count of 0.
    while (listener->received.size() < 21) {
        size_t before = listener->events.size();
        socket->p_ReceiveAsync(inbox, 0, 64, listener);
        ASSERT_TRUE(pump_until([&] { return listener->events.size() > before; }));
    }
    EXPECT_EQ(listener->received, "HTTP/1.0 200 OK\r\n\r\nhi");
    // With the whole reply read, one more receive reports the server's close as a count of 0.
    size_t before = listener->events.size();
    socket->p_ReceiveAsync(inbox, 0, 64, listener);
    ASSERT_TRUE(pump_until([&] { return listener->events.size() > before; }));
    EXPECT_EQ(listener->events.back().kind, "receive");
    EXPECT_EQ(listener->events.back().count, 0);
}

TEST_F(SocketTest, ConnectOnAConnectedSocketDoesNothing) {
    TestHttpServer server({});
    c_Socket* socket = connected_socket(server.port());
    socket->p_ConnectAsync(String("127.0.0.1"), server.port(), listener);
    // The put counter stays at the one entry from the first connect: a second connect on a
    // connected socket queues nothing.
    EXPECT_EQ(socket->receiveQueue->put.load(), 1);
    // The predicate never holds, so the pump runs until its limit. This gives any wrongly queued
    // completion the chance to show up; the return value is ignored.
    pump_until([] { return false; }, 100);
    EXPECT_EQ(listener->events.size(), 1u);
}

TEST_F(SocketTest, SendAndReceiveBeforeConnectingDoNothing) {
    auto* socket = (new c_Socket)->m_new(String("stream"));
    socket->p_SendAsync(buffer_with("x"), 0, 1, listener);
    socket->p_ReceiveAsync(buffer_with("x"), 0, 1, listener);
    // Both queues stay empty, because send and receive are refused until the socket is connected.
    EXPECT_EQ(socket->sendQueue->put.load(), 0);
    EXPECT_EQ(socket->receiveQueue->put.load(), 0);
    pump_until([] { return false; }, 50);
    EXPECT_TRUE(listener->events.empty());
}

TEST_F(SocketTest, RefusedAndUnresolvedConnectsReportFalse) {
    // A refused loopback port, a name that does not resolve, and an empty host each get their own
    // socket. The larger limit leaves time for the name lookup.
    for (const char* host : {"127.0.0.1", "no-such-host.invalid", ""}) {
        listener->events.clear();
        auto* socket = (new c_Socket)->m_new(String("stream"));
        socket->p_ConnectAsync(String(host), unused_port(), listener);
        ASSERT_TRUE(pump_until([&] { return !listener->events.empty(); }, 20000)) << host;
        EXPECT_FALSE(listener->events[0].connected) << host;
        // A failed connect leaves only the open bit set.
        EXPECT_EQ(socket->state, c_Socket::kOpen) << host;
    }
}

TEST_F(SocketTest, ClosingWakesAQueuedReceiveAndStillDeliversIt) {
    // The server stays silent, so the receive can complete only once Close wakes it.
    TestHttpServer server({}, TestHttpServer::Ending::Silent);
    c_Socket* socket = connected_socket(server.port());
    auto* inbox = (new c_DataBuffer)->m_new(8);
    socket->p_ReceiveAsync(inbox, 0, 8, listener);
    socket->p_Close();
    // Close clears every state bit at once, even while a receive is still pending.
    EXPECT_EQ(socket->state, 0);
    ASSERT_TRUE(pump_until([&] { return listener->events.size() == 2; }));
    // The woken receive reports 0 or a negative count, never any bytes.
    EXPECT_LE(listener->events[1].count, 0);
    EXPECT_EQ(socket->socket->sock.load(), -1);  // given back once the receive had run
}

TEST_F(SocketTest, ClosingAnIdleSocketGivesTheHandleBackAtOnce) {
    // With nothing queued, the handle is -1 right after Close, unlike the socket that had a
    // receive waiting.
    auto* socket = (new c_Socket)->m_new(String("stream"));
    socket->p_Close();
    EXPECT_EQ(socket->socket->sock.load(), -1);
    EXPECT_FALSE(socket->p_IsOpen());
}

TEST_F(SocketTest, OversizedRangesNeverLeaveTheBuffer) {
    TestHttpServer server({"HTTP/1.0 200 OK\r\n\r\n"});
    c_Socket* socket = connected_socket(server.port());
    // A count of 1000 on the 18-byte buffer completes as 18 bytes. Offset 5 in a 1-byte buffer
    // reports -1. events[0] is the connect.
    socket->p_SendAsync(buffer_with("GET / HTTP/1.0\r\n\r\n"), 0, 1000, listener);
    socket->p_SendAsync(buffer_with("x"), 5, 1, listener);
    ASSERT_TRUE(pump_until([&] { return listener->events.size() == 3; }));
    EXPECT_EQ(listener->events[1].count, 18);
    EXPECT_EQ(listener->events[2].count, -1);
}

struct AddressCase {
    const char* host;
    int port;
    const char* text;
};
const AddressCase kAddresses[] = {
    {"127.0.0.1", 80, "127.0.0.1"},
    {"10.1.2.3", 65535, "10.1.2.3"},
    {"localhost", 8080, "127.0.0.1"},
    {"", 1, "0.0.0.0"},
    {"no-such-host.invalid", 2, "0.0.0.0"},
};

TEST(SocketAddress, ValidateGivesDottedTextAndHostOrderPort) {
    for (const AddressCase& c : kAddresses) {
        auto* address = new KvSocketAddress;
        address->Set(String(c.host), c.port);
        // Set only stores the host and port; valid turns true only in Validate.
        EXPECT_FALSE(address->valid);
        address->Validate();
        EXPECT_TRUE(address->valid);
        EXPECT_EQ(bytes(address->host), c.text) << c.host;
        EXPECT_EQ(address->port, c.port) << c.host;
    }
}

TEST(SocketAddress, HostOfTooManyCharactersIsNotResolved) {
    // A 1024-character name is not looked up, and the address becomes 0.0.0.0.
    std::string long_host(1024, 'a');
    auto* address = new KvSocketAddress;
    address->Set(String(long_host.c_str()), 5);
    address->Validate();
    EXPECT_EQ(bytes(address->host), "0.0.0.0");
}

TEST(BlockingSocket, DatagramsTravelOverLoopback) {
    auto* receiver = new KvSocket;
    ASSERT_TRUE(receiver->Open(3));
    // Port 0 lets the system choose one, which GetLocalAddress reads back.
    ASSERT_TRUE(receiver->Bind(String("127.0.0.1"), 0));
    auto* bound = new KvSocketAddress;
    receiver->GetLocalAddress(bound);
    bound->Validate();
    ASSERT_NE(bound->port, 0);

    auto* sender = new KvSocket;
    ASSERT_TRUE(sender->Open(3));
    // Opening an already open socket fails.
    EXPECT_FALSE(sender->Open(3));
    EXPECT_EQ(sender->SendTo(buffer_with("ping"), 0, 4, bound), 4);
    auto* inbox = (new c_DataBuffer)->m_new(16);
    auto* from = new KvSocketAddress;
    // The data lands at offset 2. The result is the 4 bytes received, not the 16 bytes of room
    // given.
    EXPECT_EQ(receiver->ReceiveFrom(inbox, 2, 16, from), 4);
    EXPECT_EQ(bytes(inbox->p_PeekString(2, 4, String("ascii"))), "ping");
    from->Validate();
    EXPECT_EQ(bytes(from->host), "127.0.0.1");
    receiver->Close();
    sender->Close();
    // Close sets the handle to -1.
    EXPECT_EQ(receiver->sock.load(), -1);
}

TEST(BlockingSocket, StreamServerAcceptsAndTalks) {
    auto* server = new KvSocket;
    // Protocol 2 is the listening side, and the client below uses 1.
    ASSERT_TRUE(server->Open(2));
    ASSERT_TRUE(server->Bind(String("127.0.0.1"), 0));
    ASSERT_TRUE(server->Listen(1));
    auto* local = new KvSocketAddress;
    server->GetLocalAddress(local);
    local->Validate();

    auto* client = new KvSocket;
    ASSERT_TRUE(client->Open(1));
    ASSERT_TRUE(client->Connect(String("127.0.0.1"), local->port));
    // Accept reports success, and Accepted hands over the socket for the connected peer.
    ASSERT_TRUE(server->Accept());
    KvSocket* peer = server->Accepted();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(client->Send(buffer_with("abc"), 0, 3), 3);
    auto* inbox = (new c_DataBuffer)->m_new(3);
    EXPECT_EQ(peer->Receive(inbox, 0, 3), 3);
    EXPECT_EQ(bytes(inbox->p_PeekString2(0, String("ascii"))), "abc");
    auto* remote = new KvSocketAddress;
    client->GetRemoteAddress(remote);
    remote->Validate();
    // The client's remote port must equal the server's local port.
    EXPECT_EQ(remote->port, local->port);
    peer->Close();
    client->Close();
    server->Close();
}

TEST(BlockingSocket, ClosedSocketGivesTheZeroAddress) {
    auto* socket = new KvSocket;
    auto* address = new KvSocketAddress;
    socket->GetLocalAddress(address);
    address->Validate();
    EXPECT_EQ(bytes(address->host), "0.0.0.0");
    EXPECT_EQ(address->port, 0);
}

}  // namespace
