// The request engine against the simulated cloud.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <string>

#include "qelcmn/constants.h"
#include "qelcmn/exceptions.h"
#include "qelhttp/cloud_client_core.h"
#include "qelhttp/http_request_impl.h"
#include "qelhttp/http_result.h"
#include "simulated_cloud.h"
#include "test_exchange.h"

using qelcloud::SimulatedCloud;
using qelhttp::HttpEngineOptions;
using qelhttp::HttpRequestImpl;
using qelhttp::testing::TestExchange;

namespace {

// Tests the WinHTTP request engine, and the client core's cancel path, against a simulated cloud
// server that is driven by JSON rules and that records each request it sees. Before each test the
// fixture resets the cloud and the process-wide cached proxy credentials. MakeEngine builds an
// opened engine that, unless a test says otherwise, has no proxy and a prompt that only counts
// itself and declines. Run sends one exchange and waits for it to end. Each TestExchange serves as
// both the request's description and its sink, so the checks compare what it received with what
// the cloud recorded.
class HttpEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        cloud_.Reset();
        // The cached proxy credentials are shared by the whole process, so without this clear an
        // earlier test's login would skip the prompt that later tests count.
        qelcmn::CachedProxyUserName.clear();
        qelcmn::CachedProxyPassword.clear();
    }
    // Releases the cloud after each test, just as the cancel test does once it has cancelled an
    // exchange the cloud was holding.
    void TearDown() override { cloud_.Release(); }

    // An engine without a proxy, unless a test gives one, and no prompt on the desktop.
    std::unique_ptr<HttpRequestImpl> MakeEngine(HttpEngineOptions options = {}) {
        // An empty settings function is filled in, so tests never read the desktop's own proxy
        // settings.
        if (!options.readProxySettings) {
            options.readProxySettings = [] { return qelhttp::UserProxySettings{}; };
        }
        if (!options.promptProxyCredentials) {
            // Declining (false) stands for a prompt the user cancelled;
            // CancelledProxyPromptEndsWith407 relies on this default.
            options.promptProxyCredentials = [this](std::wstring&, std::wstring&) {
                ++prompts_;
                return false;
            };
        }
        auto engine = HttpRequestImpl::Create(std::move(options));
        // These are EXPECT rather than ASSERT because gtest's ASSERT_* can only be used in
        // functions returning void.
        EXPECT_NE(engine, nullptr);
        EXPECT_EQ(engine->Open(), 0);
        return engine;
    }

    // Runs one exchange to its end; gives the result of Send.
    static int Run(HttpRequestImpl& engine, TestExchange& exchange) {
        // Wait returns once the exchange has ended, so when Run returns the sink already holds
        // whatever was delivered; sent is 1 when Send refused the exchange.
        const int sent = engine.Send(&exchange, &exchange);
        engine.Wait();
        return sent;
    }

    HttpEngineOptions ProxyOptions() {
        HttpEngineOptions options;
        // The proxy points at the cloud's own port: the simulated cloud also acts as the proxy,
        // and it marks such requests with the via_proxy field.
        const std::wstring proxy = L"127.0.0.1:" + std::to_wstring(cloud_.Port());
        options.readProxySettings = [proxy] { return qelhttp::UserProxySettings{proxy, L""}; };
        return options;
    }

    // Through the proxy: Wine connects to 127.0.0.1 directly even with a proxy set, so proxied
    // requests name the loopback host by name.
    std::wstring ProxiedUrl(const std::wstring& path) const {
        return L"http://localhost:" + std::to_wstring(cloud_.Port()) + path;
    }

    // A client's cancel at the engine's Open ('o': busy, nothing started) or as Send begins ('s'),
    // with a server that answers at once: nothing reaches it or the sink (nor a parse failure).
    void RunCancelledInTheGap(char at) {
        // This engine calls the core's RequestCancel at one chosen point ('o' in Open, 's' as Send
        // begins), and only while the core is busy. An Open during the first EnsureRequestObject,
        // while the core is still fresh, is therefore left alone.
        struct Engine : HttpRequestImpl {
            Engine(qelhttp::CloudClientCore& c, char a) : HttpRequestImpl({}), core(c), at(a) {}
            int Open() override { return CancelAt('o'), HttpRequestImpl::Open(); }
            int Send(qelhttp::IHttpRequestParam* p, qelhttp::IHttpRequestResponse* s,
                     std::shared_ptr<qelhttp::ExchangeStop> stop) override {
                return CancelAt('s'), HttpRequestImpl::Send(p, s, std::move(stop));
            }
            void CancelAt(char here) {
                if (here == at && core.State() == qelhttp::kClientBusy) {
                    core.RequestCancel();
                }
            }
            qelhttp::CloudClientCore& core;
            char at;
        };
        // The factory captures core by reference inside core's own initializer. That works because
        // the factory is only called later, from EnsureRequestObject. The engine then holds a
        // reference back to the core that owns it.
        qelhttp::CloudClientCore core([&] { return std::make_unique<Engine>(core, at); }, L"");
        core.EnsureRequestObject();
        TestExchange exchange;
        // There are 201 rounds, and each is a new exchange whose stop comes from a new busy mark.
        // In the last round the address cannot be parsed, so an exchange that would fail at once
        // must still report only the cancel.
        for (int round = 0; round <= 200; ++round) {
            exchange.url = round < 200 ? cloud_.Url(L"/gateway/page") : L"not an address";
            EXPECT_THROW(core.Exchange(exchange, exchange, exchange.status),
                         qelhttp::qel_operation_canceled);
        }
        // Across all rounds the server saw nothing and the sink got nothing.
        EXPECT_EQ(cloud_.Count(), 0);
        EXPECT_EQ(exchange.responses, 0);
    }

    SimulatedCloud cloud_;
    int prompts_ = 0;
};

TEST_F(HttpEngineTest, DeliversStatusAndBodyOnlyFor200) {
    struct Case {
        const char* name;
        std::wstring method;
        std::string rule;
        int status;
        std::string reply;
    };
    // Counts the live AsyncRequest links before the cases run, so each case can check that its
    // engine's links are freed.
    const int linksBefore = qelhttp::AsyncRequest::Live();
    const Case cases[] = {
        {"get 200", L"GET", R"({"body": "hello"})", 200, "hello"},
        {"post 200", L"POST", R"({"body": "posted"})", 200, "posted"},
        {"head 200", L"HEAD", "", 200, ""},
        {"204", L"GET", R"({"status": 204})", 204, ""},
        {"404", L"GET", R"({"status": 404, "body": "missing"})", 404, ""},
        {"500", L"POST", R"({"status": 500, "body": "broken"})", 500, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud_.Reset();
        // An empty rule leaves the cloud's default answer, which the HEAD case uses.
        if (!c.rule.empty()) {
            cloud_.AddRule(c.rule);
        }
        auto engine = MakeEngine();
        TestExchange exchange;
        exchange.url = cloud_.Url(L"/gateway/page?x=1");
        exchange.method = c.method;
        exchange.body = c.method == L"POST" ? "a=1&b=2" : "";
        ASSERT_EQ(Run(*engine, exchange), 0);
        EXPECT_EQ(exchange.responses, 1);
        EXPECT_EQ(exchange.failed, 0);
        EXPECT_EQ(exchange.status, c.status);
        // For 204, 404 and 500 the reply stays empty even when the server sent a body, because the
        // engine passes body bytes only with 200.
        EXPECT_EQ(exchange.reply, c.reply);
        // Copies the wide method string character by character into a narrow one, which is enough
        // for these ASCII method names.
        EXPECT_EQ(cloud_.Field(-1, "method"), std::string(c.method.begin(), c.method.end()));
        EXPECT_EQ(cloud_.Field(-1, "body"), exchange.body);
        EXPECT_EQ(cloud_.Field(-1, "target"), "/gateway/page?x=1");
        EXPECT_EQ(cloud_.Field(-1, "header.User-Agent"), "QelRegistration/1.8.0(Win)");
        engine.reset(); // each exchange's link is freed once WinHTTP closed its handle
        EXPECT_LE(qelhttp::AsyncRequest::Live(), linksBefore); // earlier tests' may end meanwhile
    }
}

TEST_F(HttpEngineTest, ReadsAChunkedBodyWhole) {
    // 500 repeats of a 10-character text make 5000 bytes, sent in chunks, which must arrive as one
    // whole reply.
    cloud_.AddRule(R"({"body_repeat": {"text": "0123456789", "count": 500}, "chunked": true})");
    auto engine = MakeEngine();
    TestExchange exchange;
    exchange.url = cloud_.Url(L"/gateway/page");
    ASSERT_EQ(Run(*engine, exchange), 0);
    EXPECT_EQ(exchange.failed, 0);
    EXPECT_EQ(exchange.status, 200);
    EXPECT_EQ(exchange.reply.size(), 5000u);
}

TEST_F(HttpEngineTest, SendsHeadersAndLargeBodiesExactly) {
    // 500000 repeats of 10 characters make a 5,000,000-byte reply; substr(4999990) is its last
    // repeat.
    cloud_.AddRule(R"({"body_repeat": {"text": "0123456789", "count": 500000}})");
    auto engine = MakeEngine();
    TestExchange exchange;
    exchange.url = cloud_.Url(L"/gateway/page");
    exchange.method = L"POST";
    exchange.headers = L"Content-Type: text/plain\r\nX-Qel-Test: one two\r\n";
    exchange.body = std::string(100000, 'b');
    ASSERT_EQ(Run(*engine, exchange), 0);
    EXPECT_EQ(exchange.failed, 0);
    EXPECT_EQ(exchange.status, 200);
    ASSERT_EQ(exchange.reply.size(), 5000000u);
    EXPECT_EQ(exchange.reply.substr(4999990), "0123456789");
    EXPECT_EQ(cloud_.Field(-1, "header.X-Qel-Test"), "one two");
    EXPECT_EQ(cloud_.Field(-1, "header.Content-Type"), "text/plain");
    EXPECT_EQ(cloud_.Field(-1, "body"), exchange.body);
}

TEST_F(HttpEngineTest, RefusesWhatCannotBeSentAndFailsWhatCannotBeReached) {
    auto engine = MakeEngine();
    // With a null description and sink, Send refuses (returns 1) at once.
    EXPECT_EQ(engine->Send(nullptr, nullptr), 1);

    TestExchange empty;
    // A TestExchange left as constructed is refused as well, and nothing is delivered for it.
    EXPECT_EQ(Run(*engine, empty), 1);
    EXPECT_EQ(empty.responses, 0);

    // Malformed addresses are not refused: Send returns 0, and the failure arrives as a delivered
    // outcome with failed 1 and status 0.
    for (const wchar_t* url : {L"not an address", L"http://", L"ftp//127.0.0.1/x"}) {
        SCOPED_TRACE(std::string(url, url + wcslen(url)));
        TestExchange malformed;
        malformed.url = url;
        EXPECT_EQ(Run(*engine, malformed), 0);
        EXPECT_EQ(malformed.responses, 1);
        EXPECT_EQ(malformed.failed, 1);
        EXPECT_EQ(malformed.status, 0);
    }

    TestExchange unreachable; // port 1 on loopback: nobody listens there
    unreachable.url = L"http://127.0.0.1:1/gateway/capi";
    EXPECT_EQ(Run(*engine, unreachable), 0);
    EXPECT_EQ(unreachable.failed, 1);
    EXPECT_EQ(unreachable.status, 0);
    // LastError keeps the WinHTTP error for a diagnosis, while the sink only learns that there was
    // no answer.
    EXPECT_EQ(engine->LastError(), DWORD(ERROR_WINHTTP_CANNOT_CONNECT));
    EXPECT_EQ(cloud_.Count(), 0);
}

TEST_F(HttpEngineTest, HttpsChecksTheServerCertificate) {
    const int tlsPort = cloud_.TlsPort();
    // A port of 0 would mean the cloud has no TLS listener, so there is nothing to test.
    ASSERT_NE(tlsPort, 0);
    auto engine = MakeEngine();
    TestExchange exchange;
    exchange.url = L"https://127.0.0.1:" + std::to_wstring(tlsPort) + L"/gateway/page";
    EXPECT_EQ(Run(*engine, exchange), 0);
    EXPECT_EQ(exchange.failed, 1);
    EXPECT_EQ(exchange.status, 0);
    EXPECT_EQ(cloud_.Count(), 0);
    // The engine spoke TLS (a plain request would show as HTTP_REQUEST) and refused the
    // server's self-signed certificate instead of ignoring the error: it left without a request.
    const std::string failures = cloud_.TlsFailures();
    EXPECT_NE(failures.find("CLOSED_WITHOUT_REQUEST"), std::string::npos) << failures;
    EXPECT_EQ(failures.find("HTTP_REQUEST"), std::string::npos) << failures;
}

TEST_F(HttpEngineTest, BrokenAnswersAreFailedExchanges) {
    struct Case {
        const char* name;
        std::string rule;
        DWORD error;      // what the engine keeps for a diagnosis
        DWORD orElse = 0; // also right: a reset met by the receive itself, as Wine tells it
    };
    // Short names for the two errors expected: a connection cut during the body, and an answer the
    // server broke off before its head was complete.
    const DWORD cut = ERROR_WINHTTP_CONNECTION_ERROR, bad = ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    const Case cases[] = {
        {"connection dropped mid-body", R"({"body": "0123456789abcdef", "drop": "mid_body"})", cut},
        {"connection dropped before the answer", R"({"drop": "before_reply"})", bad},
        {"chunks cut halfway",
         R"({"body": "0123456789abcdef", "chunked": true, "drop": "mid_body"})", cut},
        {"connection reset inside the head", R"({"drop": "mid_headers"})", bad, WSAECONNRESET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud_.Reset();
        cloud_.AddRule(c.rule);
        auto engine = MakeEngine();
        TestExchange exchange;
        exchange.url = cloud_.Url(L"/gateway/page");
        EXPECT_EQ(Run(*engine, exchange), 0);
        EXPECT_EQ(exchange.responses, 1);
        EXPECT_EQ(exchange.failed, 1);
        EXPECT_EQ(exchange.status, 0);
        EXPECT_EQ(exchange.reply, "");
        const DWORD kept = engine->LastError();
        // An orElse of 0 means that case has no second acceptable error.
        EXPECT_TRUE(kept == c.error || (c.orElse != 0 && kept == c.orElse)) << kept;
    }
}

TEST_F(HttpEngineTest, TimesOutOnASilentServer) {
    cloud_.AddRule(R"({"hold": true})");
    HttpEngineOptions options;
    // Time-out per WinHTTP call; the 20-second check below is only a loose upper bound, not the
    // exact time.
    options.timeoutMs = 500;
    auto engine = MakeEngine(options);
    TestExchange exchange;
    exchange.url = cloud_.Url(L"/gateway/page");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(*engine, exchange), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(exchange.failed, 1);
    EXPECT_EQ(exchange.status, 0);
}

TEST_F(HttpEngineTest, ATricklingServerIsCutOffAtTheExchangeBound) {
    struct Case {
        const char* name;
        std::string rule;
    };
    // Each byte comes well within the per-call time-outs; only the whole exchange's bound can
    // end these. The server would stop by itself after 8 s.
    const Case cases[] = {
        {"the whole answer trickles", R"({"trickle": {"every_ms": 40, "for_ms": 8000}})"},
        {"the body trickles",
         R"({"body_repeat": {"text": "x", "count": 1000},)"
         R"( "trickle": {"every_ms": 40, "for_ms": 8000, "body_only": true}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud_.Reset();
        cloud_.AddRule(c.rule);
        HttpEngineOptions options;
        // A one-second bound on the whole exchange. The check against 6 s stays under the server's
        // own 8 s stop, so the cut must come from the engine.
        options.exchangeLimit = std::chrono::milliseconds(1000);
        auto engine = MakeEngine(options);
        TestExchange exchange;
        exchange.url = cloud_.Url(L"/gateway/page");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Run(*engine, exchange), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
        EXPECT_EQ(exchange.responses, 1);
        EXPECT_EQ(exchange.failed, 1);
        EXPECT_EQ(exchange.reply, "");
        try {
            // A failed exchange keeps status 0, and with a successful send CheckHttpResult maps
            // that to the connection-error code, as the table test below also shows.
            qelhttp::CheckHttpResult(0, exchange.status);
            ADD_FAILURE() << "no exception";
        } catch (const qelhttp::http_exception& e) {
            EXPECT_EQ(e.ucode(), qelhttp::kCodeConnectionError);
        }
    }
    // The program's engines get the two-minute bound unless a test shortens it.
    EXPECT_EQ(HttpEngineOptions{}.exchangeLimit, std::chrono::minutes(2));
    {
        // The scoped limit changes the default bound only until the end of its scope; the check
        // after the scope shows the two minutes again.
        const qelhttp::ScopedExchangeLimit shorter(std::chrono::milliseconds(5));
        EXPECT_EQ(HttpEngineOptions{}.exchangeLimit, std::chrono::milliseconds(5));
    }
    EXPECT_EQ(HttpEngineOptions{}.exchangeLimit, std::chrono::minutes(2));
}

TEST_F(HttpEngineTest, CancelledExchangeDeliversNothing) {
    // Default time-outs, a proxy that never lets the exchange go on: a cancel or close ends it at
    // once wherever it stands, sends nothing more, tells nobody (Close waiting: the next test).
    struct Case {
        const char* name;
        std::string rule; // empty: a proxy that never takes the connection
        char end; // 'c' Cancel, 'x' Close, 'p' Cancel while the proxy prompt is up, 'o' and 's'
                  // a client's cancel before the send (RunCancelledInTheGap)
    };
    const std::string halfSent = R"({"hold": "mid_body", "body": "0123456789"})";
    const Case cases[] = {
        {"cancel while connecting", "", 'c'},
        {"close while connecting", "", 'x'},
        {"cancel while waiting for the headers", R"({"hold": true, "body": "late"})", 'c'},
        {"cancel while reading the body", halfSent, 'c'},
        {"close while reading the body", halfSent, 'x'},
        {"cancel as the proxy prompt hands back",
         R"({"auth": "proxy", "user": "u", "password": "p"})", 'p'},
        {"cancel after the busy mark, before the send", "", 'o'},
        {"cancel at the start of the send", "", 's'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is called again for each case, so every case starts with a reset cloud and an
        // empty credential cache.
        SetUp();
        if (c.end == 'o' || c.end == 's') {
            RunCancelledInTheGap(c.end);
            continue;
        }
        // "{}" is a rule with nothing set, so the cloud behaves by default while still acting as
        // the proxy.
        cloud_.AddRule(c.rule.empty() ? "{}" : c.rule);
        const std::wstring proxy =
            L"127.0.0.1:" + std::to_wstring(c.rule.empty() ? cloud_.StalledPort() : cloud_.Port());
        std::unique_ptr<HttpRequestImpl> engine;
        HttpEngineOptions options;
        options.readProxySettings = [proxy] { return qelhttp::UserProxySettings{proxy, L""}; };
        // engine is captured by reference and assigned at MakeEngine below, before any exchange
        // could bring up the prompt.
        options.promptProxyCredentials = [&](std::wstring& user, std::wstring& password) {
            engine->Cancel(); // from the program while the user types
            user = L"u", password = L"p";
            return true;
        };
        engine = MakeEngine(options);
        TestExchange exchange;
        exchange.url = ProxiedUrl(L"/gateway/page");
        ASSERT_EQ(engine->Send(&exchange, &exchange), 0);
        // Waits until the cloud has seen the request (none for the stalled proxy), so the cancel
        // or close below lands in the middle of the exchange.
        ASSERT_EQ(cloud_.WaitForRequests(c.rule.empty() ? 0 : 1), c.rule.empty() ? 0 : 1);
        const auto start = std::chrono::steady_clock::now();
        // 'p' does nothing here because its cancel already came from inside the prompt.
        c.end == 'x' ? void(engine->Close()) : c.end == 'c' ? engine->Cancel() : void();
        engine->Wait();
        // Under a second means the exchange ended without waiting for the server or for the
        // default time-outs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(cloud_.Count(), c.rule.empty() ? 0 : 1);
        EXPECT_EQ(exchange.responses, 0);
    }
    cloud_.Reset();
    // "times": 1 holds only the first request, so the exchange after the release below is answered
    // normally.
    cloud_.AddRule(R"({"hold": true, "times": 1, "body": "late"})");
    auto engine = MakeEngine();
    TestExchange exchange;
    exchange.url = cloud_.Url(L"/gateway/page");
    ASSERT_EQ(engine->Send(&exchange, &exchange), 0);
    ASSERT_EQ(cloud_.WaitForRequests(1), 1);
    // The cancel comes before the release, so the answer the server sends afterwards must not be
    // delivered.
    engine->Cancel();
    cloud_.Release();
    engine->Wait();
    EXPECT_EQ(exchange.responses, 0);

    // The engine serves the next exchange normally.
    TestExchange next;
    next.url = cloud_.Url(L"/gateway/page");
    EXPECT_EQ(Run(*engine, next), 0);
    EXPECT_EQ(next.status, 200);
}

TEST_F(HttpEngineTest, CloseEndsARunningExchange) {
    cloud_.AddRule(R"({"hold": true})");
    // The worker stops waiting for its call at once; Close returns only after the worker.
    auto engine = MakeEngine();
    TestExchange exchange;
    exchange.url = cloud_.Url(L"/gateway/page");
    ASSERT_EQ(engine->Send(&exchange, &exchange), 0);
    ASSERT_EQ(cloud_.WaitForRequests(1), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(engine->Close(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(exchange.responses, 0);
    engine.reset();
    EXPECT_EQ(exchange.responses, 0);
}

TEST_F(HttpEngineTest, ASinkThatThrowsDoesNotEndTheProcess) {
    // The sink throws after recording its outcome. The engine's worker is noexcept, so an
    // exception escaping it would end the process; here the engine goes on to serve the next
    // exchange.
    struct ThrowingSink : TestExchange {
        void OnResponse(int f, int s, const char* data, int length) override {
            TestExchange::OnResponse(f, s, data, length);
            throw std::bad_alloc();
        }
    };
    auto engine = MakeEngine();
    ThrowingSink exchange;
    exchange.url = cloud_.Url(L"/gateway/page");
    EXPECT_EQ(Run(*engine, exchange), 0);
    EXPECT_EQ(exchange.responses, 1);

    TestExchange next;
    next.url = cloud_.Url(L"/gateway/page");
    EXPECT_EQ(Run(*engine, next), 0);
    EXPECT_EQ(next.status, 200);
}

// Why a sink must not call back into its engine: a Cancel that meets a delivery returns only
// after it, so nothing is delivered once Cancel has returned.
TEST_F(HttpEngineTest, CancelWaitsForTheDeliveryUnderWay) {
    // The sink blocks inside OnResponse until the test signals it. Because Cancel is held across a
    // delivery, once Cancel returns the delivery has finished and responses is 1.
    struct HeldSink : TestExchange {
        std::promise<void> entered, cancelling;
        void OnResponse(int f, int s, const char* data, int length) override {
            entered.set_value();
            cancelling.get_future().wait();
            TestExchange::OnResponse(f, s, data, length);
        }
    } exchange;
    exchange.url = cloud_.Url(L"/gateway/page");
    auto engine = MakeEngine();
    ASSERT_EQ(engine->Send(&exchange, &exchange), 0);
    exchange.entered.get_future().wait();
    exchange.cancelling.set_value();
    engine->Cancel();
    EXPECT_EQ(exchange.responses, 1);
}

TEST_F(HttpEngineTest, ServerCredentialsAreTriedOnce) {
    cloud_.AddRule(R"({"auth": "server", "user": "alice", "password": "s3cret"})");
    auto engine = MakeEngine();

    // Without credentials the 401 is delivered as an answer (failed 0, empty body). The server saw
    // two sends and GetHeaders was asked twice, once before each send.
    TestExchange without; // the program's own sessions: no server credentials
    without.url = cloud_.Url(L"/gateway/page");
    without.headers = L"X-Round: 1\r\n";
    EXPECT_EQ(Run(*engine, without), 0);
    EXPECT_EQ(without.failed, 0);
    EXPECT_EQ(without.status, 401);
    EXPECT_EQ(without.reply, "");
    EXPECT_EQ(cloud_.Count(), 2);
    EXPECT_EQ(without.headerCalls, 2);

    TestExchange with;
    with.url = cloud_.Url(L"/gateway/page");
    with.user = L"alice";
    with.password = L"s3cret";
    EXPECT_EQ(Run(*engine, with), 0);
    EXPECT_EQ(with.status, 200);
    // The exchange with the right credentials costs two more sends, four in all, and ends with
    // 200.
    EXPECT_EQ(cloud_.Count(), 4);
}

TEST_F(HttpEngineTest, ProxyCredentialsArePromptedOnceAndCached) {
    cloud_.AddRule(R"({"auth": "proxy", "user": "proxyuser", "password": "pw"})");
    HttpEngineOptions options = ProxyOptions();
    // Each prompt moves the engine's clock forward an hour. The exchange still gets 200, so the
    // time spent in the prompt did not count against the exchange's bound.
    std::chrono::hours typing{0}; // the user takes longer than the exchange's bound
    options.clock = [&typing] { return std::chrono::steady_clock::now() + typing; };
    options.promptProxyCredentials = [&](std::wstring& user, std::wstring& password) {
        ++prompts_;
        typing += std::chrono::hours(1);
        user = L"proxyuser";
        password = L"pw";
        return true;
    };
    auto engine = MakeEngine(options);
    TestExchange first;
    first.url = ProxiedUrl(L"/gateway/page");
    EXPECT_EQ(Run(*engine, first), 0);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(prompts_, 1);
    EXPECT_EQ(cloud_.Field(-1, "via_proxy"), "1");
    EXPECT_EQ(qelcmn::CachedProxyUserName, L"proxyuser");

    // Another engine of the process reuses the cached credentials without a prompt.
    auto other = MakeEngine(options);
    TestExchange second;
    second.url = ProxiedUrl(L"/gateway/page");
    EXPECT_EQ(Run(*other, second), 0);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(prompts_, 1);
}

TEST_F(HttpEngineTest, CancelledProxyPromptEndsWith407) {
    cloud_.AddRule(R"({"auth": "proxy", "user": "proxyuser", "password": "pw"})");
    auto engine = MakeEngine(ProxyOptions()); // the default test prompt cancels
    TestExchange exchange;
    exchange.url = ProxiedUrl(L"/gateway/page");
    EXPECT_EQ(Run(*engine, exchange), 0);
    EXPECT_EQ(prompts_, 1);
    EXPECT_EQ(exchange.failed, 0);
    EXPECT_EQ(exchange.status, 407);
    // Only one send: after the prompt was declined nothing was sent again, and the 407 itself was
    // delivered.
    EXPECT_EQ(cloud_.Count(), 1);
    EXPECT_THROW(qelhttp::CheckHttpResult(0, exchange.status), qelhttp::http_exception);
}

TEST_F(HttpEngineTest, RefusingProxyEndsAfterFourPrompts) {
    cloud_.AddRule(R"({"auth": "proxy", "user": "proxyuser", "password": "pw"})");
    HttpEngineOptions options = ProxyOptions();
    // Wrong credentials every time: the exchange gives up after four prompts with a 407, and
    // nothing is cached.
    options.promptProxyCredentials = [this](std::wstring& user, std::wstring& password) {
        ++prompts_;
        user = L"proxyuser";
        password = L"wrong";
        return true;
    };
    auto engine = MakeEngine(options);
    TestExchange exchange;
    exchange.url = ProxiedUrl(L"/gateway/page");
    EXPECT_EQ(Run(*engine, exchange), 0);
    EXPECT_EQ(exchange.status, 407);
    EXPECT_EQ(prompts_, 4);
    // Six sends on Windows; Wine leaves the credentials off the first send after they were
    // set, which costs one more. Never more than the cap.
    EXPECT_GE(cloud_.Count(), 6);
    EXPECT_LE(cloud_.Count(), qelhttp::kMaxSendsPerExchange);
    EXPECT_TRUE(qelcmn::CachedProxyUserName.empty());
}

// A refused send throws send-failed whatever the status; status 0 throws connection-error; 1 to
// 399 pass; 400 and above throw server-error with the code in the message.
TEST(CheckHttpResultTest, MapsOutcomesToExceptions) {
    struct Case {
        int send;
        int status;
        std::uint32_t code; // 0: no exception
        const wchar_t* message;
    };
    const Case cases[] = {
        {1, 200, qelhttp::kCodeSendFailed, L"Http : Send request failed."},
        {1, 0, qelhttp::kCodeSendFailed, L"Http : Send request failed."},
        {0, 0, qelhttp::kCodeConnectionError, L"Http : Server Connection Error."},
        {0, 1, 0, nullptr},
        {0, 204, 0, nullptr},
        {0, 399, 0, nullptr},
        {0, 400, qelhttp::kCodeServerError, L"Http : Server Error. code=400"},
        {0, 407, qelhttp::kCodeServerError, L"Http : Server Error. code=407"},
        {0, 503, qelhttp::kCodeServerError, L"Http : Server Error. code=503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        if (c.message == nullptr) {
            EXPECT_NO_THROW(qelhttp::CheckHttpResult(c.send, c.status));
            continue;
        }
        try {
            qelhttp::CheckHttpResult(c.send, c.status);
            ADD_FAILURE() << "no exception";
        } catch (const qelhttp::http_exception& e) {
            EXPECT_EQ(e.ucode(), c.code);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

} // namespace
