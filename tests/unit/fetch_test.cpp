/*
 * Checks fetchUrl and fetchPage over real connections to servers on this machine. LoopbackServer
 * gives well-formed HTTP answers, while RawServer lets a test write the bytes itself, for broken,
 * slow or silent ones. fetchUrl returns only a text, in which a bad status appears as "Status:"
 * and its number; fetchPage also tells the failure, the status and details of the peer and the
 * headers. Handlers run on the server's thread and leave what they saw in variables that the test
 * reads once the fetch has returned. Tests of stuck servers pass short limits, so that a hang ends
 * within seconds.
 */
#include "qtnetwork/network_fetch.h"
#include "support/loopback_server.h"
#include "support/raw_server.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <thread>
#include <zlib.h>

namespace mirvel {
namespace {

using test::LoopbackServer;
using test::RawServer;

// Counts upwards, "0,1,2,", until a million bytes are reached. As the text differs from place to
// place, a piece lost, doubled or out of order shows up in the comparison, which a body of one
// repeated letter would hide.
std::string numberedBody() {
    std::string body;
    for (int i = 0; body.size() < 1000000; ++i)
        body += std::to_string(i) + ',';
    return body;
}

// Serves one route for each kind of answer. The routes are registered before the server starts,
// and a server is made anew for each test.
class Fetch : public testing::Test {
protected:
    LoopbackServer http;
    // Written by the /ok handler on the server's thread. It holds the last request's header and
    // stays empty until /ok has been asked.
    std::string agent;
    std::string cacheControl;

    void SetUp() override {
        auto& s = http.server;
        s.Get("/ok", [this](const httplib::Request& req, httplib::Response& res) {
            agent = req.get_header_value("User-Agent");
            cacheControl = req.get_header_value("Cache-Control");
            res.set_content("Hallo", "text/html");
        });
        s.Get("/zero", [](const httplib::Request&, httplib::Response& res) {
            // The length 5 is given explicitly, because a string built from the bare literal would
            // end at the zero byte after "ab".
            res.set_content(std::string("ab\0cd", 5), "text/html");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(numberedBody(), "text/plain");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/html");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // A long error body, to show that the text of a 404 page is dropped and not passed on
            // as a plan.
            res.set_content(std::string(100000, 'x'), "text/html");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/html");
        });
        s.Get("/found-nowhere", [](const httplib::Request&, httplib::Response& res) {
            // A 302 without a Location header leaves nothing to follow, so its body counts as the
            // answer.
            res.status = 302;
            res.set_content("body of 302", "text/html");
        });
        // Starts a chain of three redirections, 301, 302 and 307, that ends at /ok.
        s.Get("/r1", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/r2", 301);
        });
        s.Get("/r2", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/r3", 302);
        });
        s.Get("/r3", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/ok", 307);
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop", 302);
        });
        http.start();
    }
};

TEST_F(Fetch, ReturnsTheBodyAndSendsTheAgentAndNoCache) {
    EXPECT_EQ(fetchUrl(http.url("/ok")), "Hallo");
    EXPECT_EQ(agent, "InetURL:/1.0");
    EXPECT_EQ(cacheControl, "no-cache");
}

TEST_F(Fetch, KeepsZeroBytesAndEveryPieceInOrder) {
    EXPECT_EQ(fetchUrl(http.url("/zero")), std::string("ab\0cd", 5));
    EXPECT_EQ(fetchUrl(http.url("/big")), numberedBody());
}

struct StatusCase {
    const char* path;
    const char* result;
};

// "/nothing-here" has no route, so the server library itself answers 404. "/empty" shows that a
// 200 without a body gives the empty text and no "Status:200".
TEST_F(Fetch, AnswersOtherThan200Or302BecomeTheirStatus) {
    for (auto c : {StatusCase{"/missing", "Status:404"}, StatusCase{"/broken", "Status:500"},
                   StatusCase{"/nothing-here", "Status:404"}, StatusCase{"/empty", ""},
                   StatusCase{"/found-nowhere", "body of 302"}})
        EXPECT_EQ(fetchUrl(http.url(c.path)), c.result) << c.path;
}

TEST(FetchLarge, BodyUpToTheLimitArrivesWholeAndOneByteMoreIsRefused) {
    // Taken from the default limits instead of being written out, so the test follows when the
    // default changes.
    const std::size_t limit = FetchLimits{}.bodyBytes;
    const std::string body(limit, 'p');
    LoopbackServer http;
    http.server.Get("/limit", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "text/html");
    });
    // Here the length, one byte past the limit, is announced in the head, so the refusal need not
    // wait for the body.
    http.server.Get("/over", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body + "p", "text/html");
    });
    // Without a length announced, the refusal comes as the bytes arrive.
    http.server.Get("/over-chunked", [&](const httplib::Request&, httplib::Response& res) {
        // Called again with a growing offset until done() is called. Each piece is at most 1 MiB,
        // and the last is cut so that the total is exactly limit + 1. Each piece can be taken from
        // the start of the body, as all its bytes are alike.
        res.set_chunked_content_provider("text/html", [&](size_t offset, httplib::DataSink& sink) {
            const std::size_t n = std::min<std::size_t>(1 << 20, limit + 1 - offset);
            sink.write(body.data(), n);
            if (offset + n == limit + 1)
                sink.done();
            return true;
        });
    });
    http.start();
    EXPECT_EQ(fetchUrl(http.url("/limit")).size(), limit);
    // A body that is too large leaves no text at all, whereas one cut off keeps what had arrived.
    for (const char* over : {"/over", "/over-chunked"}) {
        const FetchResult got = fetchPage(http.url(over));
        EXPECT_EQ(got.text, "") << over;
        EXPECT_EQ(got.failure, FetchFailure::TooLarge) << over;
    }
}

// Packs the text in a single deflate call. That works because deflateBound, asked after the stream
// is set up, gives room enough for the worst case. Adding 16 to the window bits 15 makes zlib
// write a gzip header and trailer instead of its own.
std::string gzipped(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case; without the cut, unused zero bytes would follow the
    // stream and be sent along.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A compressed body is unpacked as it comes, within the body's bound: a
// small answer that unpacks past it is refused, and a stream that ends
// early or is no stream at all is no plan. A small page is not held in the
// unpacking's buffer.
TEST(FetchCompressed, UnpacksWithinTheBoundAndTellsABrokenStream) {
    const std::size_t limit = FetchLimits{}.bodyBytes;
    const std::string page = "<table><tr><td>5a</td></tr></table>";
    const std::string whole = gzipped(page);
    // "past the bound" packs equal bytes, so little is sent and only counting the unpacked bytes
    // can refuse it. "cut off" loses 12 bytes: the 8 of the gzip trailer and 4 of the packed data
    // before it. The length announced is that of the shortened body, so HTTP sees a complete
    // answer and only the unpacking can notice.
    struct Case {
        const char* name;
        std::string sent;
        FetchFailure failure;
        std::string text;
    } cases[] = {
        {"whole", whole, FetchFailure::None, page},
        {"at the bound", gzipped(std::string(limit, 'p')), FetchFailure::None,
         std::string(limit, 'p')},
        {"past the bound", gzipped(std::string(limit + 1, '\0')), FetchFailure::TooLarge, ""},
        {"cut off", whole.substr(0, whole.size() - 12), FetchFailure::CutOff, page.substr(0, 3)},
        {"no stream", "not compressed at all", FetchFailure::BadAnswer, ""},
    };
    for (const Case& c : cases) {
        // A server for each case, gone at the end of the round, so the handler's reference to the
        // case stays valid for as long as it can be called.
        RawServer server([&](int fd) {
            RawServer::readRequest(fd);
            RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                    std::to_string(c.sent.size()) + "\r\n\r\n" + c.sent);
        });
        const FetchResult got = fetchPage(server.url(), FetchLimits{5, 5});
        EXPECT_EQ(got.failure, c.failure) << c.name;
        // How much a broken stream yields before it stops depends on the unpacking, so anything
        // that begins the page will do, even nothing; the text in the table is not compared.
        if (c.failure == FetchFailure::CutOff)
            EXPECT_EQ(page.substr(0, got.text.size()), got.text) << c.name;
        else
            EXPECT_EQ(got.text, c.text) << c.name;
    }
    RawServer server([&](int fd) {
        RawServer::readRequest(fd);
        RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                std::to_string(whole.size()) + "\r\n\r\n" + whole);
    });
    // Looks at the capacity and not the size: the page has 35 characters, and a result that kept a
    // large working buffer would pass a check of its size.
    EXPECT_LT(fetchPage(server.url(), FetchLimits{5, 5}).text.capacity(), 4096u);
}

// Only an answer that came whole with 200 or 302 and a body is a plan page.
TEST_F(Fetch, SaysWhyNoWholeAnswerCame) {
    struct Case {
        const char* path;
        FetchFailure failure;
        long status;
    };
    // The status is that of the last answer received: "/r1" ends with the 200 of /ok, and "/loop"
    // with the 302 at which following stopped. "/empty" is not ok in spite of its 200, a
    // difference fetchUrl cannot show.
    for (auto c :
         {Case{"/ok", FetchFailure::None, 200}, Case{"/r1", FetchFailure::None, 200},
          Case{"/found-nowhere", FetchFailure::None, 302}, Case{"/empty", FetchFailure::Empty, 200},
          Case{"/missing", FetchFailure::HttpStatus, 404},
          Case{"/broken", FetchFailure::HttpStatus, 500},
          Case{"/loop", FetchFailure::Redirects, 302}}) {
        const FetchResult got = fetchPage(http.url(c.path));
        EXPECT_EQ(got.failure, c.failure) << c.path;
        EXPECT_EQ(got.status, c.status) << c.path;
        EXPECT_EQ(got.ok(), c.failure == FetchFailure::None) << c.path;
    }
}

TEST_F(Fetch, FollowsRedirectionsButNotALoop) {
    EXPECT_EQ(fetchUrl(http.url("/r1")), "Hallo");
    EXPECT_EQ(fetchUrl(http.url("/loop")), "");
}

TEST_F(Fetch, SchemeIsAddedWhenMissingAndKeptInCapitals) {
    const std::string hostAndPath = "127.0.0.1:" + std::to_string(http.port()) + "/ok";
    EXPECT_EQ(fetchUrl(hostAndPath), "Hallo");
    // If the scheme were compared only in small letters, a second one would be put in front of
    // this address and the fetch would fail.
    EXPECT_EQ(fetchUrl("HTTP://" + hostAndPath), "Hallo");
}

TEST(FetchFailure, NoServerGivesTheEmptyText) {
    int port;
    {
        // Borrows a free port and gives it back: when the block ends, the server stops and nothing
        // listens there, so the connection is refused. The port is copied out because the server
        // does not outlive the block.
        LoopbackServer gone;
        gone.start();
        port = gone.port();
    }
    const FetchResult refused = fetchPage("http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_EQ(refused.text, "");
    EXPECT_EQ(refused.failure, FetchFailure::NoConnection);
    EXPECT_EQ(refused.detail, "Verbindung abgelehnt");
    const FetchResult file = fetchPage("file:///etc/passwd?http://");
    EXPECT_EQ(file.text, "");
    EXPECT_EQ(file.failure, FetchFailure::BadAnswer);
}

TEST(FetchFailure, SilentServerEndsAfterTheStallTime) {
    RawServer silent([](int fd) {
        RawServer::readRequest(fd);
        // The blocking read keeps the connection open and silent. It returns once the client
        // closes, which also lets the server's destructor join its thread.
        char c;
        ::recv(fd, &c, 1, 0); // until the client gives up
    });
    // The second limit is the stall time, here 1 second. The request was taken, so the failure is
    // a time-out and not a missing connection.
    const FetchResult got = fetchPage(silent.url(), FetchLimits{5, 1});
    EXPECT_EQ(got.text, "");
    EXPECT_EQ(got.failure, FetchFailure::TimedOut);
}

TEST(FetchFailure, TricklingServerEndsAtTheTotalTime) {
    RawServer slow([](int fd) {
        RawServer::readRequest(fd);
        // Promises 100000 bytes, while the loop below sends at most 600 times 2, or 1200, so the
        // body cannot become complete.
        RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        // Two bytes a second: never a stall, never an end.
        for (int i = 0; i < 600; ++i) {
            // A failed send means that the client has gone. Returning then spares the destructor a
            // wait for the rest of the loop, up to 300 seconds. MSG_NOSIGNAL makes it an error
            // return; otherwise SIGPIPE could end the test program.
            if (::send(fd, "ab", 2, MSG_NOSIGNAL) != 2)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    // The third limit is the total time, 1 second. Bytes come every half second, so the stall
    // limit of 5 does not run out, and the time-out must come from the total.
    const FetchResult got = fetchPage(slow.url(), FetchLimits{5, 5, 1});
    EXPECT_LT(got.text.size(), 100000u);
    EXPECT_EQ(got.failure, FetchFailure::TimedOut);
}

TEST(FetchFailure, BodyCutOffKeepsWhatArrived) {
    RawServer cut([](int fd) {
        RawServer::readRequest(fd);
        // 5000 of the 100000 bytes announced. The orderly shutdown afterwards lets them all arrive
        // before the end, so the exact text can be compared.
        RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                                std::string(5000, 'a'));
        ::shutdown(fd, SHUT_RDWR);
    });
    const FetchResult got = fetchPage(cut.url(), FetchLimits{5, 5});
    EXPECT_EQ(got.text, std::string(5000, 'a'));
    EXPECT_EQ(got.failure, FetchFailure::CutOff);
}

TEST(FetchFailure, ResetInTheBodyEndsTheWaitWithAtMostWhatWasSent) {
    RawServer reset([](int fd) {
        RawServer::readRequest(fd);
        RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                                std::string(5000, 'a'));
        // Lingering switched on with a time of zero makes the close after the handler send a reset
        // instead of an orderly end.
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    });
    // The reset may overtake bytes the client has not read yet, the head
    // among them: then no answer came at all.
    const FetchResult got = fetchPage(reset.url(), FetchLimits{5, 5});
    EXPECT_LE(got.text.size(), 5000u);
    // How many bytes survive differs from run to run, so the text is compared with as many letters
    // as came: no foreign bytes, and none beyond the 5000 sent.
    EXPECT_EQ(got.text, std::string(got.text.size(), 'a'));
    // Status 0 means that no head was read, which counts as a bad answer; with a head it is a body
    // cut off.
    EXPECT_EQ(got.failure, got.status == 0 ? FetchFailure::BadAnswer : FetchFailure::CutOff);
}

TEST(FetchFailure, MalformedStatusLineGivesTheEmptyText) {
    RawServer garbage([](int fd) {
        RawServer::readRequest(fd);
        // The first line is no HTTP status line, so what follows the blank line must not be taken
        // for a body.
        RawServer::send(fd, "HELLO THERE\r\n\r\nbody");
    });
    const FetchResult got = fetchPage(garbage.url(), FetchLimits{5, 5});
    EXPECT_EQ(got.text, "");
    EXPECT_EQ(got.failure, FetchFailure::BadAnswer);
}

// Called off from another thread while the server says nothing: the wait
// ends with the call, not with the server's time-outs.
TEST(FetchScope, ACancelledFetchEndsWhateverTheServerDoes) {
    // Shared by three threads, hence atomic: the server's thread sets the first flag, the caller's
    // thread waits for it and sets the second, and the fetch watches the second.
    std::atomic<bool> requested = false, cancelled = false;
    RawServer silent([&](int fd) {
        RawServer::readRequest(fd);
        requested = true;
        char c;
        ::recv(fd, &c, 1, 0); // until the client gives up
    });
    std::thread caller([&] {
        // Waits until the server has the request, so that the cancellation meets a fetch already
        // waiting for its answer and not one still connecting.
        while (!requested)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelled = true;
    });
    // With limits of 300 no time-out can come first; a fetch that ignored the flag would hang for
    // minutes and then report TimedOut.
    const FetchResult got = fetchPage(silent.url(), FetchLimits{300, 300, 300}, {&cancelled});
    // Joined before the flags go out of scope, as the thread uses them; destroying a thread that
    // is still joinable would also end the program.
    caller.join();
    EXPECT_EQ(got.failure, FetchFailure::Cancelled);
    EXPECT_EQ(got.text, "");
}

TEST(FetchScope, LocalAddressesAreRefusedOnlyWhenAsked) {
    LoopbackServer http;
    http.server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("Hallo", "text/html; charset=ISO-8859-1");
    });
    http.server.Get("/away", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://localhost:1/", 302);
    });
    http.start();
    // Without the option a local peer is allowed and merely reported in localPeer. The content
    // type comes back with its charset.
    const FetchResult open = fetchPage(http.url("/ok"));
    EXPECT_TRUE(open.ok());
    EXPECT_TRUE(open.localPeer);
    EXPECT_EQ(open.contentType, "text/html; charset=ISO-8859-1");
    for (const char* path : {"/ok", "/away"}) {
        // No cancel flag, and local addresses refused. The test server is itself local, so even
        // the plain page is turned down.
        const FetchResult refused = fetchPage(http.url(path), {}, {nullptr, true});
        EXPECT_EQ(refused.failure, FetchFailure::Refused) << path;
        EXPECT_EQ(refused.text, "") << path;
    }
}

// The table sits on both sides of the edges: the private 172 block runs from 16 to 31 in its
// second number, so 32 is public. An IPv4 address wrapped in IPv6 is judged by the address inside,
// which makes one such case local and the other not.
TEST(FetchScope, TellsLocalAddressesFromPublicOnes) {
    struct Case {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.255.1.2", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"192.168.1.1", true},
        {"169.254.169.254", true},
        {"100.64.0.1", true},
        {"0.0.0.0", true},
        {"8.8.8.8", false},
        {"193.170.1.1", false},
        {"::1", true},
        {"::", true},
        {"fe80::1", true},
        {"fd00::1", true},
        {"fc00::1", true},
        {"::ffff:10.0.0.1", true},
        {"::ffff:8.8.8.8", false},
        {"2001:db8::1", false},
        {"2a00:1450::1", false},
    };
    for (const Case& c : cases) {
        // Zeroed, so that the family stays 0 until a parse succeeds; the check further down relies
        // on that.
        sockaddr_storage address{};
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        if (::inet_pton(AF_INET, c.address, &v4->sin_addr) == 1)
            v4->sin_family = AF_INET;
        else
            ASSERT_EQ(::inet_pton(AF_INET6, c.address, &v6->sin6_addr), 1) << c.address;
        // A family still 0 means that the text was not IPv4 and has just been read as IPv6.
        if (address.ss_family == 0)
            v6->sin6_family = AF_INET6;
        EXPECT_EQ(isLocalAddress(reinterpret_cast<const sockaddr*>(&address)), c.local)
            << c.address;
    }
}

// Where the environment names a proxy, the fetch asks it for the whole
// address, by the name: the proxy may know hosts this machine cannot find.
TEST(FetchProxy, GoesThroughTheProxyTheEnvironmentNames) {
    std::string asked;
    RawServer proxy([&](int fd) {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos && ::read(fd, &c, 1) == 1)
            head += c;
        // Keeps only the request line, which names the complete address when a client talks to a
        // proxy.
        asked = head.substr(0, head.find("\r\n"));
        RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nPlan");
    });
    // Strips the 7 characters of the scheme and the slash at the end: with a four-digit port the
    // URL has 22 characters, and 22 - 8 = 14 remain for host and port.
    const std::string address = proxy.url().substr(7, proxy.url().size() - 8);
    setenv("http_proxy", ("http://" + address).c_str(), 1);
    // Names under .invalid are reserved and do not resolve, so an answer can come only if the
    // proxy is given the name.
    const FetchResult got = fetchPage("http://plan.schule.invalid/supp.html", FetchLimits{5, 5});
    // Removed straight after the fetch, since the variable holds for the whole process and would
    // send later tests to a proxy that is gone.
    unsetenv("http_proxy");
    EXPECT_EQ(got.text, "Plan");
    EXPECT_EQ(asked, "GET http://plan.schule.invalid/supp.html HTTP/1.1");
    EXPECT_FALSE(got.localPeer) << "the proxy's place says nothing of the plan's";
}

// A login goes as HTTP Basic authentication to the host it was given for,
// and never along a redirection to another host.
TEST(FetchLogin, GoesToItsOwnHostAlone) {
    LoopbackServer other;
    // Begins with a text no header would have, to tell "was not asked" from "asked without a
    // login", which leaves it empty.
    std::string otherSaw = "<none>";
    other.server.Get("/plan", [&](const httplib::Request& req, httplib::Response& res) {
        otherSaw = req.get_header_value("Authorization");
        res.set_content("fremd", "text/html");
    });
    other.start();
    LoopbackServer own;
    std::string ownSaw;
    own.server.Get("/plan", [&](const httplib::Request& req, httplib::Response& res) {
        ownSaw = req.get_header_value("Authorization");
        res.set_content("eigen", "text/html");
    });
    own.server.Get("/away", [&](const httplib::Request&, httplib::Response& res) {
        // The same machine under another name is another host.
        res.set_redirect("http://localhost:" + std::to_string(other.port()) + "/plan", 302);
    });
    own.start();
    FetchRequest request(own.url("/plan"));
    request.user = "anna";
    // The colon is deliberate: Basic authentication joins user and password with one, and only the
    // first separates them, so a password may contain more.
    request.password = "g:heim";
    EXPECT_EQ(fetchPage(request).text, "eigen");
    EXPECT_EQ(ownSaw, "Basic YW5uYTpnOmhlaW0=");
    // The same request with its login still set; only the address changes, so a login that
    // followed the redirection would be seen by the other server.
    request.url = own.url("/away");
    EXPECT_EQ(fetchPage(request).text, "fremd");
    EXPECT_EQ(otherSaw, "") << "the login stays with its host";
}

// A POST carries its body and type; the cookies an answer sets come back,
// and a cookie goes with the next request.
TEST(FetchPost, SendsItsBodyAndTellsTheCookies) {
    LoopbackServer service;
    std::string body, type, cookie;
    service.server.Post("/rpc", [&](const httplib::Request& req, httplib::Response& res) {
        body = req.body;
        type = req.get_header_value("Content-Type");
        cookie = req.get_header_value("Cookie");
        // The attributes after the first semicolon are instructions to the client; the result must
        // keep just the name and value, ready to be sent back.
        res.set_header("Set-Cookie", "JSESSIONID=AB12; Path=/WebUntis; HttpOnly");
        res.set_content("{}", "application/json");
    });
    service.start();
    // Nothing below names a method. The service has only a Post route, so a request sent as GET
    // would be answered with 404 and ok() would fail.
    FetchRequest request(service.url("/rpc"));
    request.body = R"({"id":"1","method":"getKlassen","jsonrpc":"2.0"})";
    request.contentType = "application/json";
    request.cookie = "JSESSIONID=XY";
    const FetchResult result = fetchPage(request);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(body, request.body);
    EXPECT_EQ(type, "application/json");
    EXPECT_EQ(cookie, "JSESSIONID=XY");
    EXPECT_EQ(result.cookies, std::vector<std::string>{"JSESSIONID=AB12"});
}

} // namespace
} // namespace mirvel
