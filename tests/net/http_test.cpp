// HTTP requests against scripted servers on 127.0.0.1, and the response parser fed directly.
#include "net/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "http_test_support.h"
#include "net_test_support.h"

namespace {

// get() sends a GET for this path to the server and pumps until the listener has fired. calls == 1
// checks that one request reports its completion exactly once.
TEST_F(HttpTest, AnswerWithBodyGivesStatusAndText) {
    TestHttpServer server({"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nhello"});
    ASSERT_TRUE(get(server, "/a.php"));
    EXPECT_EQ(listener->status, 200);
    EXPECT_EQ(listener->text, "hello");
    EXPECT_EQ(listener->calls, 1);
}

// The server pauses between pieces so each one lands in its own receive. The cuts fall inside the
// version, the reason phrase, a CR LF pair, the blank line and the body, so the parser must keep
// partial lines across receives.
TEST_F(HttpTest, ResponseSplitInsideLinesParsesAsOnePiece) {
    TestHttpServer server({"HTT", "P/1.0 404 Not F", "ound\r", "\nX-A: b\r\n\r", "\nmiss", "ing"});
    ASSERT_TRUE(get(server, "/"));
    EXPECT_EQ(listener->status, 404);
    EXPECT_EQ(listener->text, "missing");
}

// The status line ends with a space and nothing after it. The status must still be read as 200.
TEST_F(HttpTest, AnEmptyReasonPhraseIsAValidStatusLine) {
    TestHttpServer server({"HTTP/1.0 200 \r\n\r\nbody"});
    ASSERT_TRUE(get(server, "/"));
    EXPECT_EQ(listener->status, 200);
    EXPECT_EQ(listener->text, "body");
}

// The connection closes before the blank line that ends the head. The request must report -1 with
// no text, even though the status line itself was complete.
TEST_F(HttpTest, ServerClosingInsideTheHeadFinishesWithoutStatus) {
    TestHttpServer server({"HTTP/1.0 200 OK\r\nContent-Le"});
    ASSERT_TRUE(get(server, "/"));
    EXPECT_EQ(listener->status, -1);
    EXPECT_EQ(listener->text, "");
}

TEST_F(HttpTest, RequestLineAndHeadersGoOnTheWireAsBuilt) {
    TestHttpServer server({"HTTP/1.0 204 No Content\r\n\r\n"});
    ASSERT_TRUE(get(server, "/housecall.php?hello=1&gameID=415"));
    // A GET carries no body, so the head is the request line, the host lines and the closing blank
    // line, with no Content-Type or Content-Length.
    EXPECT_EQ(server.request(), "GET /housecall.php?hello=1&gameID=415 HTTP/1.0\r\n" + host_lines(server.port()) + "\r\n");
    EXPECT_EQ(listener->status, 204);
}

TEST_F(HttpTest, BareDomainSendsTwoSlashes) {
    TestHttpServer server({"HTTP/1.0 200 OK\r\n\r\n"});
    // An empty path still produces "/" as the request target.
    ASSERT_TRUE(get(server, ""));
    EXPECT_EQ(server.request(), "GET / HTTP/1.0\r\n" + host_lines(server.port()) + "\r\n");
    EXPECT_EQ(listener->status, 200);  // an empty answer still completes, with empty text
    EXPECT_EQ(listener->text, "");
}

TEST_F(HttpTest, BodyFollowsTheHeadWithTypeAndLength) {
    TestHttpServer server({"HTTP/1.0 201 Created\r\n\r\nok"});
    std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/submit";
    // The middle character is U+00E9, e with acute, which UTF-8 encodes as the two bytes C3 A9.
    // The body is therefore 1 + 2 + 1 = 4 bytes, which is why the expected Content-Length is 4.
    const Char text[] = {u'h', 0xE9, u'!'};
    (new c_HttpRequest)
        ->m_new2(String("POST"), String(url.c_str()), listener)
        ->p_Send2(String(text, 3), String("text/plain"), String("utf8"));
    ASSERT_TRUE(pump_until([&] { return listener->calls > 0; }));
    EXPECT_EQ(server.request(),
              "POST /submit HTTP/1.0\r\n" + host_lines(server.port()) +
                  "Content-Type: text/plain\r\nContent-Length: 4\r\n\r\nh\xC3\xA9!");
    EXPECT_EQ(listener->status, 201);
    EXPECT_EQ(listener->text, "ok");
}

TEST_F(HttpTest, RefusedConnectionFinishesWithoutStatus) {
    // unused_port() binds a port and closes it again, so nothing listens there and the connect is
    // refused.
    int port = unused_port();
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    (new c_HttpRequest)->m_new2(String("GET"), String(url.c_str()), listener)->p_Send();
    ASSERT_TRUE(pump_until([&] { return listener->calls > 0; }));
    EXPECT_EQ(listener->status, -1);
    EXPECT_EQ(listener->text, "");
}

TEST_F(HttpTest, UnresolvableHostFinishesWithoutStatus) {
    (new c_HttpRequest)->m_new2(String("GET"), String("http://no-such-host.invalid/x"), listener)->p_Send();
    // The wait is longer than the default 5000 ms because name resolution can take longer than a
    // local connect before it fails.
    ASSERT_TRUE(pump_until([&] { return listener->calls > 0; }, 20000));
    EXPECT_EQ(listener->status, -1);
}

// The server keeps sending filler until the client goes away. The client stops at its body cap and
// reports failure instead of handing over a truncated body.
TEST_F(HttpTest, AnEndlessBodyFailsAtTheCapAndKeepsNothing) {
    TestHttpServer server({"HTTP/1.0 200 OK\r\n\r\n"}, TestHttpServer::Ending::Endless);
    ASSERT_TRUE(get(server, "/"));
    EXPECT_EQ(listener->status, -1) << "a cut body is not the whole";
    EXPECT_EQ(listener->text, "");
}

TEST_F(HttpTest, HeadTooLongForItsBufferIsRefusedBeforeConnecting) {
    TestHttpServer server({"HTTP/1.0 200 OK\r\n\r\nunexpected"});
    // A 5000-byte path alone makes the head larger than the 4096 bytes it must fit in.
    std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/" + std::string(5000, 'a');
    auto* request = (new c_HttpRequest)->m_new2(String("GET"), String(url.c_str()), listener);
    request->p_Send();
    EXPECT_EQ(listener->calls, 1);  // at once, inside p_Send
    EXPECT_EQ(listener->status, -1);
    // No socket is created, because the refusal happens before any connect.
    EXPECT_EQ(request->socket, nullptr);
    // The predicate is never true, so this simply runs the pump for 200 ms. That gives a stray
    // connection or a second listener call time to show up.
    pump_until([] { return false; }, 200);
    EXPECT_FALSE(server.connected());
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(HttpTest, HeadThatJustFitsIsSent) {
    TestHttpServer server({"HTTP/1.0 200 OK\r\n\r\nfits"});
    std::string prefix = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    // "GET" + " " + "/" + path + " HTTP/1.0\r\n" + the host lines + "\r\n" = 4096 bytes.
    int fixed = 3 + 2 + 11 + int(host_lines(server.port()).size()) + 2;
    std::string url = prefix + std::string(4096 - fixed, 'b');
    (new c_HttpRequest)->m_new2(String("GET"), String(url.c_str()), listener)->p_Send();
    ASSERT_TRUE(pump_until([&] { return listener->calls > 0; }));
    EXPECT_EQ(server.request().size(), 4096u);
    EXPECT_EQ(listener->text, "fits");
}

struct TimeoutCase {
    const char* name;
    bool full_listener;  // true: the connect gets no answer; false: the server never answers
};
// One case lets the connect succeed but the server never answers. The other case never completes
// the connect at all.
const TimeoutCase kTimeouts[] = {{"silent server", false}, {"unanswered connect", true}};

TEST_F(HttpTest, ASilentPeerEndsTheRequestAtTheTimeout) {
    for (const TimeoutCase& c : kTimeouts) {
        SCOPED_TRACE(c.name);
        // A fresh listener for each case, so calls and status from the previous case cannot
        // satisfy this case's checks.
        listener = new RecordingListener;
        // The silent server is created in both cases. In the unanswered-connect case nobody
        // reaches it, which is what the request_read check below relies on.
        TestHttpServer server({}, TestHttpServer::Ending::Silent);
        FullListener full;
        int port = c.full_listener ? full.port() : server.port();
        std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
        auto* request = (new c_HttpRequest)->m_new2(String("GET"), String(url.c_str()), listener);
        EXPECT_EQ(request->timeoutMs, 10000) << "the default";
        // 300 ms keeps the test short. The 250 ms lower bound below leaves slack for clock
        // granularity while still proving the request waited instead of failing at once.
        request->p_SetTimeout(300);
        auto started = std::chrono::steady_clock::now();
        request->p_Send();
        ASSERT_TRUE(pump_until([&] { return listener->calls > 0; }, 5000));
        auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_GE(waited, std::chrono::milliseconds(250));
        EXPECT_EQ(listener->status, -1);
        EXPECT_EQ(listener->calls, 1);
        // Only the silent-server case gets as far as the server reading the request head.
        EXPECT_EQ(server.request_read(), !c.full_listener);
    }
}

TEST_F(HttpTest, LineBreaksInTheUrlAreRefusedBeforeConnecting) {
    // The four URLs cover CR LF, a bare LF, a bare CR at the end, and an LF inside a query that
    // has a fragment. Every one must be refused before any bytes are sent.
    for (const char* forged : {"/a\r\nX-Forged: 1", "/a\nX: 1", "/a\r", "/?q=\n#"}) {
        SCOPED_TRACE(forged);
        listener = new RecordingListener;
        TestHttpServer server({"HTTP/1.0 200 OK\r\n\r\nunexpected"});
        std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + forged;
        auto* request = (new c_HttpRequest)->m_new2(String("GET"), String(url.c_str()), listener);
        request->p_Send();
        EXPECT_EQ(listener->calls, 1);  // at once, inside p_Send
        EXPECT_EQ(listener->status, -1);
        EXPECT_EQ(request->socket, nullptr);
        pump_until([] { return false; }, 100);
        EXPECT_FALSE(server.connected());
    }
}

// The worker stays blocked in its receive; exit must neither wait for it nor run a static
// destructor it depends on. The watchdog turns a hang into a failed test instead of a stuck run.
TEST_F(HttpTest, ProcessExitsWhileAWorkerWaitsOnASilentServer) {
    // The threadsafe style re-runs the test binary for the child, so the child starts without the
    // parent's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(10));
                // A distinct exit code, 5, marks a hang, so a stuck exit fails instead of stalling
                // the suite.
                std::_Exit(5);
            }).detach();
            kv_asyncevent_InitGlobals();
            auto* server = new TestHttpServer({}, TestHttpServer::Ending::Silent);
            std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
            auto* waiting = new RecordingListener;
            (new c_HttpRequest)->m_new2(String("GET"), String(url.c_str()), waiting)->p_Send();
            if (!pump_until([&] { return server->request_read(); })) std::_Exit(3);
            pump_until([] { return false; }, 50);
            std::exit(waiting->calls == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

// Real servers on 127.0.0.1, each in its own folder of files to serve: one just at the body
// cap, one a byte past it.
// The parser without sockets: each response must parse the same whole, byte by byte and in
// pieces of seven.
struct ResponseCase {
    const char* bytes;
    int status;
    const char* text;
};
// Lower case and bare LF line ends are accepted. A missing status, a leading blank line, another
// protocol, or a head that never ends all give -1. "2x0" gives 2, since only the leading digits
// are read. Line breaks in the body are kept byte for byte.
const ResponseCase kResponses[] = {
    {"HTTP/1.1 200 OK\r\nServer: t\r\n\r\nhello", 200, "hello"},
    {"http/1.0 301 moved\n\nlower case", 301, "lower case"},
    {"HTTP/1.0 200 \r\n\r\nbody", 200, "body"},
    {"HTTP/1.0 200\r\n\r\nbody", 200, "body"},
    {"HTTP/1.0\r\n\r\nbody", -1, ""},
    {"\r\nHTTP/1.0 200 OK\r\n\r\nbody", -1, ""},
    {"FTP/1.0 200 OK\r\n\r\nbody", -1, ""},
    {"HTTP/1.0 2x0 Odd\r\n\r\n", 2, ""},
    {"HTTP/1.0 200 OK\r\n\r\nfirst\nsecond\r\n", 200, "first\nsecond\r\n"},
    {"HTTP/1.0 500 Err", -1, ""},
};

class ParserTest : public ::testing::TestWithParam<ResponseCase> {};

// A request whose head has gone out (its lines cleared), waiting for the response.
c_HttpRequest* sent_request() {
    // The URL is never resolved, because the request is never sent. No listener is given, since
    // the tests read the status and text directly.
    auto* request = (new c_HttpRequest)->m_new2(String("GET"), String("http://x/"), nullptr);
    request->headers->p_Clear();
    return request;
}

// Feeds the bytes in pieces of `step` the way receives would land them; returns the request
// after it finished.
c_HttpRequest* feed(const std::string& bytes, size_t step) {
    c_HttpRequest* request = sent_request();
    int next = 0;
    for (size_t at = 0; at < bytes.size() && next >= 0;) {
        // Each piece is limited by the step, by the bytes left, and by the buffer space after
        // next. p_TakeResponseBytes returns the offset for the next write, or a negative value
        // once the request has ended, which stops the loop.
        size_t piece = std::min({step, bytes.size() - at, size_t(c_HttpRequest::kReceiveBufferBytes - next)});
        std::memcpy(request->receiveBuffer->data + next, bytes.data() + at, piece);
        at += piece;
        next = request->p_TakeResponseBytes(next, int(piece));
    }
    // p_Finish plays the role of the connection closing, which is when an unfinished head becomes
    // status -1.
    request->p_Finish();
    return request;
}

TEST_P(ParserTest, PiecesParseLikeTheWhole) {
    const ResponseCase& c = GetParam();
    // The 1 << 20 step is bounded by the buffer space, so it feeds as much as fits at once. Steps
    // of 1 and 7 cut every line in different places.
    for (size_t step : {size_t(1) << 20, size_t(1), size_t(7)}) {
        c_HttpRequest* request = feed(c.bytes, step);
        EXPECT_EQ(request->p_Status(), c.status) << "pieces of " << step;
        EXPECT_EQ(to_utf8(request->p_ResponseText()), c.text) << "pieces of " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Responses, ParserTest, ::testing::ValuesIn(kResponses));

// The body is decoded once it is whole, so characters cut between receives come out intact.
TEST(ParserPieces, CharactersSplitBetweenReceivesDecodeWhole) {
    // The body is 1 + 2 + 1 + 3 = 7 bytes but 4 characters. With the 19-byte head, a step of 2
    // splits the e acute, and a step of 20 puts the h with the head.
    const std::string body = "h\xC3\xA9 \xE2\x82\xAC";  // h, e acute, a space, the euro sign
    for (size_t step : {size_t(100), size_t(1), size_t(2), size_t(20)}) {
        c_HttpRequest* request = feed("HTTP/1.0 200 OK\r\n\r\n" + body, step);
        EXPECT_EQ(to_utf8(request->p_ResponseText()), body) << "pieces of " << step;
        EXPECT_EQ(request->p_ResponseText().Length(), 4) << "pieces of " << step;
    }
}

struct CapCase {
    int bodyBytes;
    int status;
    int textLength;
};
// A body exactly at the cap succeeds. One byte past it or far past it fails, and no text is kept.
const CapCase kCaps[] = {
    {c_HttpRequest::kMaxBodyBytes, 200, c_HttpRequest::kMaxBodyBytes},
    {c_HttpRequest::kMaxBodyBytes + 1, -1, 0},
    {c_HttpRequest::kMaxBodyBytes + 5000, -1, 0},
};

TEST(ParserLimits, ABodyUpToTheCapIsWholeAndOnePastItFails) {
    for (const CapCase& c : kCaps) {
        std::string response = "HTTP/1.0 200 OK\r\n\r\n" + std::string(c.bodyBytes, 'y');
        // Two piece sizes, so the cap is crossed at different offsets within a piece.
        for (size_t step : {size_t(16000), size_t(16384)}) {
            c_HttpRequest* request = feed(response, step);
            EXPECT_EQ(request->p_Status(), c.status) << c.bodyBytes << " bytes in pieces of " << step;
            EXPECT_EQ(request->p_ResponseText().Length(), c.textLength) << c.bodyBytes << " bytes";
        }
    }
}

TEST(ParserLimits, HeadLineFillingTheBufferEndsTheRequest) {
    // The header line is longer than the whole receive buffer, so its end can never fit. The loop
    // is written out so that the returned -1 itself is checked.
    std::string response = "HTTP/1.0 200 OK\r\nX: " + std::string(c_HttpRequest::kReceiveBufferBytes, 'z');
    c_HttpRequest* request = sent_request();
    int next = 0;
    size_t at = 0;
    while (next >= 0 && at < response.size()) {
        int piece = std::min(int(response.size() - at), c_HttpRequest::kReceiveBufferBytes - next);
        std::memcpy(request->receiveBuffer->data + next, response.data() + at, piece);
        at += piece;
        next = request->p_TakeResponseBytes(next, piece);
    }
    EXPECT_EQ(next, -1);
    EXPECT_EQ(request->p_Status(), -1);
}

TEST(ParserLimits, EndlessHeadLinesEndTheRequest) {
    std::string response = "HTTP/1.0 200 OK\r\n";
    while (response.size() <= size_t(c_HttpRequest::kMaxHeadBytes)) response += "X-Filler: 0123456789\r\n";
    // The blank line and body that follow the over-long head must not turn into a status or text.
    c_HttpRequest* request = feed(response + "\r\nlate body", 1000);
    EXPECT_EQ(request->p_Status(), -1);
    EXPECT_EQ(to_utf8(request->p_ResponseText()), "");
}

}  // namespace
