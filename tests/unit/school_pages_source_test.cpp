#include "school_pages/page_chain.h"
#include "school_pages/school_pages_source.h"
#include "support/school_site.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

class Pages : public testing::Test {
protected:
    test::SchoolSite site;
    SchoolPagesSource source;
    AccessSettings access{
        "page",   "",   "schueler",
        "geheim", "5a", site.url("heute/subst_001.htm") + " " + site.url("morgen/subst_001.htm")};

    SourceOutcome fetch() {
        SourceContext context;
        return source.fetchPlan(access, context);
    }
};

// Each chain to its end (the page that names the first again): the
// class's rows of both days with their dates and periods, and every day's
// messages.
TEST_F(Pages, FollowsEachChainAndKeepsTheClasssRows) {
    const SourceOutcome outcome = fetch();
    ASSERT_TRUE(outcome.plan) << outcome.failure;
    EXPECT_EQ(site.asked(),
              (std::vector<std::string>{"heute/subst_001.htm", "heute/subst_002.htm",
                                        "heute/subst_003.htm", "morgen/subst_001.htm"}));
    const PlanRows& plan = outcome.plan->rows;
    std::vector<std::string> rows;
    for (const PlanRow& row : plan.rows)
        rows.push_back(row.schoolClass + " " + isoDate(row.date) + " " + row.period);
    EXPECT_EQ(rows, (std::vector<std::string>{"05a 2026-12-17 2", "5a, 5b 2026-12-17 5 - 6",
                                              "5a 2026-12-18 1"}));
    EXPECT_EQ(plan.messages,
              (std::vector<PlanMessage>{{"Die 6. Stunde endet um 12:50 Uhr.", {2026, 12, 17}},
                                        {"Zeugnisausgabe in der 3. Stunde.", {2026, 12, 18}}}));
    EXPECT_TRUE(outcome.plan->page.empty()) << "shown as a page made from the rows";
}

TEST_F(Pages, ATeacherGetsTheirRows) {
    access.schoolClass = "KRA";
    const SourceOutcome outcome = fetch();
    ASSERT_TRUE(outcome.plan);
    ASSERT_EQ(outcome.plan->rows.rows.size(), 2u);
    EXPECT_EQ(outcome.plan->rows.rows[0].schoolClass, "5a");
    EXPECT_EQ(outcome.plan->rows.rows[1].schoolClass, "8d");
}

TEST_F(Pages, AWrongLoginIsToldAsSuch) {
    access.password = "falsch";
    SourceOutcome outcome = fetch();
    EXPECT_FALSE(outcome.plan);
    EXPECT_EQ(outcome.failure, "Anmeldung abgelehnt: Username oder Passwort falsch");
    access.user.clear();
    outcome = fetch();
    EXPECT_NE(outcome.failure.find("verlangen eine Anmeldung"), std::string::npos);
}

// A page of a chain that fails fails the refresh: never a part of the plan
// shown as the whole.
TEST_F(Pages, AFailingPageFailsTheWhole) {
    site.failing.insert("heute/subst_002.htm");
    const SourceOutcome outcome = fetch();
    EXPECT_FALSE(outcome.plan);
    EXPECT_NE(outcome.failure.find("Fehler 500"), std::string::npos) << outcome.failure;
    EXPECT_NE(outcome.failure.find("heute/subst_002.htm"), std::string::npos);
}

TEST(PageChain, StaysOnItsHostAndInItsFolder) {
    const std::string first = "http://schule.test/plan/heute/subst_001.htm";
    auto next = [&](const std::string& target) {
        return nextPageOf("<meta http-equiv=\"refresh\" content=\"8; URL=" + target + "\">",
                          "http://schule.test/plan/heute/subst_002.htm", first);
    };
    EXPECT_EQ(next("subst_003.htm"), "http://schule.test/plan/heute/subst_003.htm");
    EXPECT_EQ(next("teil/a.htm"), "http://schule.test/plan/heute/teil/a.htm");
    EXPECT_EQ(next("/plan/heute/x.htm"), "http://schule.test/plan/heute/x.htm");
    EXPECT_FALSE(next("../morgen/subst_001.htm")) << "another folder";
    EXPECT_FALSE(next("http://fremd.test/plan/heute/subst_003.htm")) << "another host";
    EXPECT_FALSE(next("https://schule.test/plan/heute/subst_003.htm")) << "another scheme";
    EXPECT_FALSE(next("http://anna:pw@schule.test/plan/heute/x.htm"));
    EXPECT_FALSE(nextPageOf("<p>kein Verweis</p>", first, first));
}

TEST_F(Pages, AChainEndsAfterItsMostPages) {
    test::LoopbackServer endless;
    int served = 0;
    endless.server.Get(R"(/p(\d+)\.htm)", [&](const httplib::Request& req, httplib::Response& res) {
        ++served;
        const int n = std::stoi(req.matches[1]);
        res.set_content("<meta http-equiv=\"refresh\" content=\"1; URL=p" + std::to_string(n + 1) +
                            ".htm\"><p>Seite</p>",
                        "text/html");
    });
    endless.start();
    access.server = endless.url("/p1.htm");
    ASSERT_TRUE(fetch().plan);
    EXPECT_EQ(served, SchoolPagesSource::kMostPages);
}

} // namespace
} // namespace mirvel
