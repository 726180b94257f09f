// What the HTTP tests share: a listener that records the completed request, the head lines the
// client sends to a server on 127.0.0.1, and a fixture that GETs a path and pumps until done.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "net/http.h"
#include "net_test_support.h"

class RecordingListener : public Object, public virtual c_IOnHttpRequestComplete {
public:
    int calls = 0;
    int status = -2;
    std::string text;
    void p_OnHttpRequestComplete(c_HttpRequest* request) override {
        ++calls;
        status = request->p_Status();
        text = to_utf8(request->p_ResponseText());
    }
};

// The head lines that follow the request line for a server on `port` of 127.0.0.1.
inline std::string host_lines(int port) {
    return "Host: 127.0.0.1:" + std::to_string(port) + "\r\nUser-Agent: tolvane/" TOLVANE_VERSION "\r\n";
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { kv_asyncevent_InitGlobals(); }

    // A GET to the server's port on 127.0.0.1; true when the listener was called in time.
    bool get(const TestHttpServer& server, const std::string& path) { return get(server.port(), path); }
    bool get(int port, const std::string& path) {
        std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
        (new c_HttpRequest)->m_new2(String("GET"), String(url.c_str()), listener)->p_Send();
        return pump_until([&] { return listener->calls > 0; });
    }

    RecordingListener* listener = new RecordingListener;
};
