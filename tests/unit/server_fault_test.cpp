#include "features/fake_fetch.h"
#include "plan_source.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// A stored server that is no address never sends the credentials
// anywhere: not to it, and not to the deployment's own service in its
// place. Whatever the source.
TEST(ServerFault, NothingIsSentForAServerThatIsNoAddress) {
    test::FeatureEnvironment environment;
    for (const char* server :
         {"plan.schule.at:80a", "http://", "ftp://x", "127.0.0.1:99999", "javascript:x",
          "file:///etc/passwd", "http://user:pw@host", "plan.schule.at/?x=1", "plan.schule.at/#x"})
        for (const char* source : {"service", "page", "webuntis", "indiware"}) {
            // A school's page may be asked for with a query.
            if (std::string(source) == "page" && std::string(server).find('?') != std::string::npos)
                continue;
            test::FakeFetch fetch{test::answered("<html>fremd</html>"), {}};
            const AccessSettings access{source, "musterschule", "anna", "geheim", "5a", server};
            SourceContext context;
            context.fetch = fetch.function();
            const SourceOutcome outcome = planSourceFor(access)->fetchPlan(access, context);
            EXPECT_FALSE(outcome.plan) << source << " " << server;
            EXPECT_TRUE(outcome.serverFault) << source << " " << server;
            EXPECT_EQ(outcome.failure,
                      "Server \"" + std::string(server) + "\" ist keine gültige Adresse")
                << source;
            EXPECT_TRUE(fetch.calls.empty()) << source << " " << server;
        }
}

} // namespace
} // namespace mirvel
