#include "plan/plan_cache.h"
#include "plan/refresh_status.h"
#include "support/plans.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Times are told in local time; these tests read it as UTC.
class LocalTimeIsUtc : public testing::Test {
protected:
    test::ScopedEnv tz{"TZ", "UTC"};
    void SetUp() override { tzset(); }
    void TearDown() override { tzset(); }
};

// Tuesday, 15 December 2026, 07:12 UTC.
constexpr std::time_t kNow = 1797318720;
constexpr std::time_t kHour = 3600;

class StandText : public LocalTimeIsUtc {};

TEST_F(StandText, SaysTodayYesterdayOrTheDate) {
    struct Case {
        std::time_t fetched;
        const char* text;
    };
    for (auto c : {Case{kNow, "heute 07:12"}, Case{kNow - 7 * kHour - 12 * 60, "heute 00:00"},
                   Case{kNow - 7 * kHour - 12 * 60 - 1, "gestern 23:59"},
                   Case{kNow - 24 * kHour + 9 * kHour + 28 * 60, "gestern 16:40"},
                   Case{kNow - 48 * kHour, "So 13.12. 07:12"},
                   Case{kNow - 349 * 24 * kHour, "Mi 31.12. 07:12"}}) {
        EXPECT_EQ(standText(c.fetched, kNow), c.text) << c.fetched;
    }
    // New Year's morning: the last day of the year before is yesterday.
    EXPECT_EQ(standText(1798761600 - 60, 1798761600 + 8 * kHour), "gestern 23:59");
}

TEST_F(StandText, StatusLinesAndToolTips) {
    EXPECT_EQ(failureStatusLine("Server meldet Fehler 500", kNow - kHour, kNow),
              "Nicht aktualisiert: Server meldet Fehler 500. Stand: heute 06:12");
    EXPECT_EQ(failureStatusLine("Server meldet Fehler 500", std::nullopt, kNow),
              "Nicht aktualisiert: Server meldet Fehler 500.");
    EXPECT_EQ(keptPlanStatusLine(kNow - 24 * kHour, kNow), "Stand: gestern 07:12");
    EXPECT_EQ(trayToolTip(false, kNow), "Mirvelabruf");
    EXPECT_EQ(trayToolTip(true, kNow), "Mirvelabruf – nicht aktualisiert seit 07:12");
    EXPECT_EQ(trayToolTip(true, std::nullopt), "Mirvelabruf – nicht aktualisiert");
    EXPECT_EQ(trayToolTip(false, kNow, "heute keine Vertretungen"),
              "Mirvelabruf – heute keine Vertretungen");
    EXPECT_EQ(trayToolTip(true, kNow, "heute keine Vertretungen"),
              "Mirvelabruf – nicht aktualisiert seit 07:12")
        << "a failure is told, not the plan before it";
}

TEST_F(StandText, TodaysSubstitutionsFromTheRowsDatedToday) {
    const PlanDay today{0, 12, 15};
    const PlanDay tomorrow{2026, 12, 16};
    struct Case {
        std::vector<DatedSubstitution> plan;
        const char* text;
    };
    for (const Case& c : {
             Case{{}, ""},
             Case{{{tomorrow, "5a"}}, "heute keine Vertretungen"},
             Case{{{today, "5a"}, {tomorrow, "5a"}}, "heute 1 Vertretung (5a)"},
             Case{{{today, "5a"}, {today, "5a"}, {{2026, 12, 15}, "6b"}},
                  "heute 3 Vertretungen (5a, 6b)"},
             Case{{{today, ""}, {today, ""}}, "heute 2 Vertretungen"},
             Case{{{today, "1a"}, {today, "2a"}, {today, "3a"}, {today, "4a"}, {today, "5a"}},
                  "heute 5 Vertretungen (1a, 2a, 3a, 4a, …)"},
             Case{{{{2025, 12, 15}, "5a"}}, "heute keine Vertretungen"},
         }) {
        EXPECT_EQ(todaysSubstitutions(c.plan, kNow), c.text);
    }
}

TEST(FailureReason, NamesWhatFailedInWords) {
    struct Case {
        FetchResult result;
        const char* reason;
    };
    for (const Case& c : {
             Case{{"", FetchFailure::NoConnection, 0, "Verbindung abgelehnt"},
                  "Server nicht erreichbar (Verbindung abgelehnt)"},
             Case{{"", FetchFailure::NoConnection, 0, ""}, "Server nicht erreichbar"},
             Case{{"", FetchFailure::TimedOut, 0, "Timeout was reached"},
                  "Server antwortet nicht (Zeitüberschreitung)"},
             Case{{"Status:503", FetchFailure::HttpStatus, 503, ""}, "Server meldet Fehler 503"},
             Case{{"abc", FetchFailure::CutOff, 200, "x"}, "Antwort des Servers abgebrochen"},
             Case{{"<ok>", FetchFailure::None, 200, ""}, ""},
         }) {
        EXPECT_EQ(failureReason(c.result), c.reason);
    }
}

TEST(FetchErrorPage, SaysWhatFailedAndWhatToCheckWithTheReasonAsText) {
    const std::string page = fetchErrorPage("Ungültige Antwort (<script>alert(1)</script> & co)");
    EXPECT_NE(page.find("Ungültige Antwort (&lt;script&gt;alert(1)&lt;/script&gt; &amp; co)."),
              std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("mit dem Netz verbunden"), std::string::npos);
    EXPECT_NE(page.find("Adresse des Plan-Servers"), std::string::npos);
    EXPECT_NE(page.find("Klasse in den Optionen"), std::string::npos);
}

TEST(PlanCache, ReadsBackWhatWasWrittenAndNothingElse) {
    CachedPlan plan = test::keptPage(std::string("<p>Plan\0mit Null</p>", 20), kNow,
                                     "/cgi-bin/supp.pl?id=1&user=anna&pwd=&find=4b");
    plan.rowsKept = true;
    plan.plan.rows.columns = {"Klasse", "Bemerkung"};
    plan.plan.rows.rows.push_back(test::rowOf({"4b", "Formel a~~b~~c"}));
    plan.plan.rows.rows.back().cells[0].struck = {{0, 1}};
    plan.plan.rows.rows.back().date = {2026, 12, 15};
    plan.plan.rows.rows.back().startMinute = 490;
    plan.plan.rows.messages = {PlanMessage("Abwesend: Maj", {2026, 12, 15})};
    plan.plan.pageCharset = Charset::Western;
    const std::string bytes = encodePlanCache(plan);
    const auto back = decodePlanCache(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->plan.page, plan.plan.page);
    EXPECT_EQ(back->fetchedAt, kNow);
    EXPECT_EQ(back->owner, plan.owner);
    EXPECT_TRUE(back->rowsKept);
    EXPECT_EQ(back->plan.pageCharset, Charset::Western);
    EXPECT_EQ(back->plan.rows.columns, plan.plan.rows.columns);
    ASSERT_EQ(back->plan.rows.rows.size(), 1u);
    EXPECT_EQ(back->plan.rows.rows[0].cells, plan.plan.rows.rows[0].cells);
    EXPECT_EQ(back->plan.rows.rows[0].date, plan.plan.rows.rows[0].date);
    EXPECT_EQ(back->plan.rows.rows[0].startMinute, 490);
    EXPECT_EQ(back->plan.rows.messages, plan.plan.rows.messages);
    // Older builds' files hold the page alone, with or without its owner,
    // and still read.
    const auto older = decodePlanCache("mirvel plan cache 1\n5\n3\nabc");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->plan.page, "abc");
    EXPECT_EQ(older->owner, "");
    EXPECT_FALSE(older->rowsKept);
    const auto owned = decodePlanCache("mirvel plan cache 2\n5\n/x?find=4b\n3\nabc");
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->owner, "/x?find=4b");
    EXPECT_FALSE(owned->rowsKept);
    EXPECT_FALSE(decodePlanCache("mirvel plan cache 2\n5\nmit Blank\n3\nabc"));
    EXPECT_TRUE(decodePlanCache(encodePlanCache(CachedPlan{})));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(decodePlanCache(bytes.substr(0, cut))) << cut;
    EXPECT_FALSE(decodePlanCache(bytes + "\n"));
    EXPECT_FALSE(decodePlanCache("mirvel plan cache 1\n99999999999999999999999\n0\n"));
}

TEST(PlanCache, IsWrittenForTheUserAloneInTheCacheFolder) {
    test::TempDir dir;
    test::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    EXPECT_EQ(planCachePath(), dir / "cache" / "mirvel" / "plan.cache");
    ASSERT_TRUE(storePlanCache(test::keptPage("<p>Plan</p>", kNow)));
    EXPECT_EQ(loadPlanCache()->plan.page, "<p>Plan</p>");
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(planCachePath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(planCachePath().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

} // namespace
} // namespace mirvel
