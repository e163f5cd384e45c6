// fetchUrl of a 64 MB page from a loopback server against the curl program
// fetching the same URL, side by side in one run; both ask for the page
// compressed, as the fetch always does.

#include "qtnetwork/network_fetch.h"
#include "support/loopback_server.h"

#include "bench_util.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::string body(64u << 20, 'x');
    mirvel::test::LoopbackServer server;
    server.server.Get("/plan", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "text/html");
    });
    server.start();
    const std::string url = server.url("/plan");

    std::size_t got = 0;
    const double lade = mirvel::bench::bestSeconds(5, [&] { got = mirvel::fetchUrl(url).size(); });
    const std::string command = "curl -s --compressed -o /dev/null '" + url + "'";
    int status = 0;
    const double curl =
        mirvel::bench::bestSeconds(5, [&] { status = std::system(command.c_str()); });
    if (got != body.size() || status != 0) {
        std::fprintf(stderr, "fetch failed: %zu bytes, curl status %d\n", got, status);
        return 1;
    }
    std::printf("%-28s %10s %12s %12s %8s\n", "fetch", "body MB", "fetchUrl s", "curl s", "ratio");
    std::printf("%-28s %10d %12.3f %12.3f %8.2f\n", "fetchUrl vs curl", 64, lade, curl,
                lade / curl);
    using mirvel::bench::cell;
    mirvel::bench::summaryRow("`fetchUrl`, 64 MB body from loopback", cell("%.3f s", lade),
                              cell("`curl -s --compressed` %.3f s", curl),
                              cell("%.2f", lade / curl), "≤ 1.2", lade / curl <= 1.2);
}
