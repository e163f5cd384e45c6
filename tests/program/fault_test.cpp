/*
 * Runs the whole program against plan services that each misbehave in one way. Every entry of
 * kFaults starts such a service, and the parameterised test first loads a good plan, then points
 * the running program at the faulty address, and at last points it back. In between it compares
 * the refresher's page, the window, the cache on disk and the status line, which have to agree
 * that the good plan is still there. A last test watches how much memory a very big plan leaves
 * behind.
 */
#include "plan/plan_cache.h"
#include "plan_view.h"
#include "program/fixture.h"
#include "program/program.h"
#include "service/plan_text.h"
#include "support/raw_server.h"

#include <functional>
#include <memory>
#include <sys/socket.h>

namespace mirvel {
namespace {

using test::LoopbackServer;
using test::RawServer;
using test::WindowTest;

// What is kept of the fixture's page: the begin marker and what follows it up to the end marker,
// in a bare frame. The texts "Kopf" and "Fuss" outside the markers and the end marker itself are
// gone.
const std::string kDocument =
    "<html><body><!-- Supplierungen Begin -->\n<p>Mathematik</p>\n</body></html>";

// A plan service that misbehaves in one way; `url` is its address.
struct FaultyService {
    // One of the two servers is set, depending on the fault. It is held here so that it goes on
    // answering while the test uses the address.
    std::unique_ptr<LoopbackServer> http;
    std::unique_ptr<RawServer> raw;
    std::string url;
};

struct FaultCase {
    const char* name;
    // Gets the healthy page, so that a fault can damage a plan that would otherwise be accepted.
    std::function<void(FaultyService&, const std::string& page)> start;
    // The start of the reason in the status line; nullptr: no failure.
    const char* reason;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

void serveHttp(FaultyService& s, const std::function<void(httplib::Server&)>& routes) {
    s.http = std::make_unique<LoopbackServer>();
    // The routes are added before the server starts, and the address is asked for afterwards.
    routes(s.http->server);
    s.http->start();
    s.url = s.http->url();
}

void serveRaw(FaultyService& s, RawServer::Handler handler) {
    s.raw = std::make_unique<RawServer>(std::move(handler));
    s.url = s.raw->url("");
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
const FaultCase kFaults[] = {
    {"refused",
     [](FaultyService& s, const std::string&) {
         // Started once to get a real address and then stopped, so that nothing listens there any
         // more and the connection is refused.
         serveHttp(s, [](httplib::Server&) {});
         s.http->stop();
     },
     "Server nicht erreichbar (Verbindung abgelehnt)"},
    {"reset_in_the_body",
     [](FaultyService& s, const std::string& page) {
         serveRaw(s, [page](int fd) {
             RawServer::readRequest(fd);
             // The header promises the whole page, but the bytes end before the end marker, so the
             // client is still waiting when the connection breaks.
             RawServer::send(fd,
                             "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) +
                                 "\r\n\r\n" + page.substr(0, page.find(kEndMarker)));
             // Lingering switched on with a time of zero makes closing the socket send a reset
             // instead of an orderly end.
             const linger reset{1, 0};
             ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         });
     },
     "Antwort des Servers abgebrochen"},
    // The answer says it is shorter than it is: what comes is whole by its
    // own word, and still no plan.
    {"content_length_shorter_than_the_body",
     [](FaultyService& s, const std::string& page) {
         serveRaw(s, [page](int fd) {
             RawServer::readRequest(fd);
             RawServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " +
                                     std::to_string(page.find(kEndMarker)) + "\r\n\r\n" + page);
         });
     },
     "Antwort des Servers abgebrochen"},
    {"begin_marker_without_end_marker",
     [](FaultyService& s, const std::string& page) {
         serveHttp(s, [page](httplib::Server& h) {
             h.Get("/cgi-bin/supp.pl", [page](const httplib::Request&, httplib::Response& res) {
                 // Here the transfer itself is complete and correct; the missing end marker is the
                 // one sign that the plan was cut off.
                 res.set_content(page.substr(0, page.find(kEndMarker)), "text/html");
             });
         });
     },
     "Antwort des Servers abgebrochen"},
    {"an_error_page_without_the_plan",
     [](FaultyService& s, const std::string&) {
         serveHttp(s, [](httplib::Server& h) {
             h.Get("/cgi-bin/supp.pl", [](const httplib::Request&, httplib::Response& res) {
                 res.set_content("<html><body>Wartungsarbeiten</body></html>", "text/html");
             });
         });
     },
     "Antwort des Servers enthält keinen Plan"},
    // A compressed answer is asked for and read.
    {"compressed_answer",
     [](FaultyService& s, const std::string& page) {
         serveHttp(s, [page](httplib::Server& h) {
             h.Get("/cgi-bin/supp.pl", [page](const httplib::Request& req, httplib::Response& res) {
                 EXPECT_NE(req.get_header_value("Accept-Encoding").find("gzip"), std::string::npos);
                 // The blanks stand after the end marker, so they enlarge the answer without
                 // changing the plan taken from it.
                 res.set_content(page + std::string(4096, ' '), "text/html");
             });
         });
     },
     nullptr},
    {"malformed_status_line",
     [](FaultyService& s, const std::string& page) {
         serveRaw(s, [page](int fd) {
             RawServer::readRequest(fd);
             // A good plan follows, but the first line has neither a protocol version nor a status
             // code, so the page must not be used.
             RawServer::send(fd, "PLAN IS HERE\r\n\r\n" + page);
         });
     },
     "Ungültige Antwort des Servers"},
    {"redirect_loop",
     [](FaultyService& s, const std::string&) {
         serveHttp(s, [](httplib::Server& h) {
             h.Get("/cgi-bin/supp.pl", [](const httplib::Request&, httplib::Response& res) {
                 // The target is the same path again, so following it can never reach a page.
                 res.set_redirect("/cgi-bin/supp.pl", 302);
             });
         });
     },
     "Server leitet endlos weiter"},
    // Only http and https are followed: a redirection elsewhere is told as
    // what it is.
    {"redirect_to_a_file",
     [](FaultyService& s, const std::string&) {
         serveHttp(s, [](httplib::Server& h) {
             h.Get("/cgi-bin/supp.pl", [](const httplib::Request&, httplib::Response& res) {
                 res.set_redirect("file:///etc/passwd", 302);
             });
         });
     },
     "Server leitet auf eine nicht erlaubte Adresse weiter"},
    {"redirect_chain_301_302_307",
     [](FaultyService& s, const std::string& page) {
         // Three hops with different status codes end at the real page. The refresh has to
         // succeed, as the missing reason says.
         serveHttp(s, [page](httplib::Server& h) {
             h.Get("/cgi-bin/supp.pl", [](const httplib::Request&, httplib::Response& res) {
                 res.set_redirect("/moved", 301);
             });
             h.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
                 res.set_redirect("/found", 302);
             });
             h.Get("/found", [](const httplib::Request&, httplib::Response& res) {
                 res.set_redirect("/plan", 307);
             });
             h.Get("/plan", [page](const httplib::Request&, httplib::Response& res) {
                 res.set_content(page, "text/html");
             });
         });
     },
     nullptr},
    {"hundred_megabytes_over_the_limit",
     [](FaultyService& s, const std::string& page) {
         serveHttp(s, [page](httplib::Server& h) {
             h.Get("/cgi-bin/supp.pl", [page](const httplib::Request&, httplib::Response& res) {
                 // 100u << 20 is 104857600 bytes of blanks before a valid plan, so size is the one
                 // thing wrong with this answer.
                 res.set_content(std::string(100u << 20, ' ') + page, "text/html");
             });
         });
     },
     "Antwort des Servers zu groß"},
};

// Also carries the plain TEST_F at the end, which runs without a parameter and so must not call
// GetParam().
class Fault : public WindowTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(Fault, FailureKeepsThePlanAndSaysSoAndTheNextRefreshWorks) {
    Program program(*Application::instance());
    settle(program);
    ASSERT_EQ(program.refresher().pageToSave(), kDocument);

    FaultyService faulty;
    GetParam().start(faulty, page);
    // The program is already running, so this works because the address is looked up again at the
    // refresh.
    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", faulty.url);
    refreshWhole(program);
    // A failure keeps the last good plan on the screen and says so above it.
    EXPECT_EQ(program.refresher().pageToSave(), kDocument);
    std::string shown;
    // The window holds the document with its lines joined anew, so the expected text goes through
    // the same function before the comparison.
    joinLinesCrLf(kDocument, shown);
    EXPECT_EQ(program.planWindow().planView().memoryDocument().toStdString(), shown);
    ASSERT_TRUE(loadPlanCache());
    EXPECT_EQ(loadPlanCache()->plan.page, kDocument) << "the kept plan stays";
    const QString line = test::statusLineOf(program.planWindow());
    if (GetParam().reason)
        EXPECT_TRUE(line.startsWith(QString("Nicht aktualisiert: ") + GetParam().reason))
            << line.toStdString();
    else
        EXPECT_EQ(line, "");
    EXPECT_TRUE(boxes.empty());

    // Back to the healthy service: the failure must leave nothing behind that stops the next
    // refresh or keeps the message on the screen.
    serviceEnv.emplace("MIRVEL_PLAN_SERVICE", service.url());
    refreshWhole(program);
    EXPECT_EQ(program.refresher().pageToSave(), kDocument);
    EXPECT_EQ(test::statusLineOf(program.planWindow()), "");
}

INSTANTIATE_TEST_SUITE_P(Service, Fault, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A big plan leaves no big buffers behind once a small one replaces it.
TEST_F(Fault, BigPlanGivesItsMemoryBackAfterTheNextRefresh) {
    Program program(*Application::instance());
    settle(program);
    const std::string small = page;
    // 40u << 20 is 41943040 characters between the markers, far above the limit of 1048576 checked
    // below. The page can be swapped without the lock because no request is under way.
    page = "<!-- Supplierungen Begin -->" + std::string(40u << 20, 'x') +
           "<!-- Supplierungen Ende -->";
    refreshWhole(program.refresher());
    ASSERT_GT(program.refresher().plan()->page.size(), 40u << 20);
    page = small;
    refreshWhole(program.refresher());
    ASSERT_EQ(program.refresher().pageToSave(), kDocument);
    // The capacity is checked, not the size: a string that is merely given a shorter text may keep
    // its old buffer, and the size would not show that.
    EXPECT_LT(program.refresher().plan()->page.capacity(), 1u << 20);
    EXPECT_LT(program.planWindow().planView().memoryDocument().capacity(), 1 << 20);
}

} // namespace
} // namespace mirvel
