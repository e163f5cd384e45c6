/*
 * Runs IndiwareSource against a local HTTP server that serves recorded plan files, and tests the
 * server address and the plan reader on their own. SetUp fixes the time zone and starts the
 * server, fetch() asks with a fixed clock, and the handler notes each file name before it answers.
 * Tests steer the outcome by changing access or maintenance before they call fetch().
 */
#include "indiware/indiware_source.h"
#include "indiware/mobil_plan.h"
#include "support/school_site.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Thursday, 17 December 2026, 07:12 UTC; the tests read local time as UTC.
constexpr std::time_t kThursday = 1797491520;

// stundenplan24 on 127.0.0.1: the school's files under
// /<school>/mobil/mobdaten/, behind a login; a day without a plan has no
// file.
class Indiware : public testing::Test {
public:
    test::LoopbackServer http;
    bool maintenance = false;
    // File names in the order they were requested, those answered with 401 or 404 included.
    std::vector<std::string> asked;
    AccessSettings access{"indiware", "10000000", "schueler", "geheim", "5a", ""};
    // A copy is kept, because setenv in SetUp may change the text that getenv points to.
    std::string oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";

    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        // The handler captures this and looks at maintenance on each request, so a test can switch
        // it after the server has started. The login is checked first, which means a wrong
        // password hides the maintenance page.
        http.server.Get(R"(/10000000/mobil/mobdaten/(.+))", [this](const httplib::Request& req,
                                                                   httplib::Response& res) {
            asked.push_back(req.matches[1]);
            if (req.get_header_value("Authorization") !=
                "Basic " + test::base64("schueler:geheim")) {
                res.status = 401;
                return;
            }
            if (maintenance) {
                res.set_content("<html>Wartung</html>", "text/html");
                return;
            }
            std::ifstream file(std::string(MIRVEL_TEST_DATA) + "/school/indiware/mobil/mobdaten/" +
                                   std::string(req.matches[1]),
                               std::ios::binary);
            if (!file) {
                res.status = 404;
                return;
            }
            std::stringstream bytes;
            bytes << file.rdbuf();
            res.set_content(bytes.str(), "text/xml");
        });
        http.start();
        access.server = http.url("/10000000");
    }
    void TearDown() override {
        ::setenv("TZ", oldTz.c_str(), 1);
        ::tzset();
    }
    // Each call makes a new source, so nothing carries over between two fetches of one test except
    // access and the server's state.
    SourceOutcome fetch() {
        SourceContext context;
        context.now = kThursday;
        return IndiwareSource().fetchPlan(access, context);
    }
};

// The class's lessons with a change or an info, of today and the days
// after where there is a plan; the newest file of a day wins; cancelled
// lessons show no "&nbsp;".
TEST_F(Indiware, GivesTheClassesChangedLessonsDayByDay) {
    const SourceOutcome outcome = fetch();
    ASSERT_TRUE(outcome.plan) << outcome.failure;
    std::vector<std::string> rows;
    for (const PlanRow& row : outcome.plan->rows.rows) {
        std::string line;
        // Cells are joined with a bar, so an empty cell still shows as a gap between two bars and
        // a shifted column is noticed.
        for (const PlanCell& cell : row.cells)
            line += (line.empty() ? "" : " | ") + cell.text;
        rows.push_back(line);
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{
                  "05a | 17.12.2026 | 1 | 07:30–08:15 | Mat | Vog | U11 | für Mat Frau Herkt",
                  "05a | 17.12.2026 | 3 | 09:30–10:15 | --- |  |  | Mus Herr Ketelaar fällt aus",
                  "05a | 17.12.2026 | 4 | 10:25–11:10 | Eng | Shn | 304 | ",
                  "05a | 18.12.2026 | 2 |  | Geo | Shb | U51 | für Deu Frau Schade"}));
    // Minutes since midnight: 07:30 is 450.
    EXPECT_EQ(outcome.plan->rows.rows[0].startMinute, 7 * 60 + 30);
    EXPECT_EQ(outcome.plan->rows.rows[3].startMinute, kNoTime) << "an older file tells no time";
    EXPECT_EQ(outcome.plan->rows.messages,
              (std::vector<PlanMessage>{{"Wandertag der Klassen 6.", {2026, 12, 17}},
                                        {"Bücherabgabe bis Freitag.", {2026, 12, 17}}}));
    EXPECT_EQ(asked.front(), "Klassen.xml");
    // Klassen.xml makes one request and the eight days one each, 1 + 8 = 9; days without a file
    // are asked for too.
    EXPECT_EQ(asked.size(), 9u) << "today and the seven days after";
}

TEST_F(Indiware, FailuresAreTold) {
    access.password = "falsch";
    EXPECT_EQ(fetch().failure, "Anmeldung abgelehnt: Username oder Passwort falsch");
    // The right password has to be back before the second case, or the 401 would come again.
    access.password = "geheim";
    maintenance = true;
    // The maintenance page arrives with a success status, so the failure is found in the content,
    // not in the HTTP answer.
    EXPECT_EQ(fetch().failure, "Indiware mobil antwortet nicht mit einem Plan (Klassen.xml)");
}

TEST(IndiwareServer, IsStundenplan24UnderTheSchoolNumberUnlessOneIsSet) {
    EXPECT_EQ(indiwareServerOf({"indiware", "10000000", "", "", "", ""}),
              "https://www.stundenplan24.de/10000000");
    EXPECT_EQ(indiwareServerOf({"indiware", "1", "", "", "", "plan.schule.de/indiware"}),
              "http://plan.schule.de/indiware");
}

TEST(MobilPlan, AFileThatIsNoPlanIsNone) {
    EXPECT_FALSE(readMobilDay("<html><body>Wartung</body></html>"));
    EXPECT_FALSE(readMobilDay("<VpMobil><Kopf></Kopf></VpMobil>")) << "no day";
    // The day is readable here, but its element is never closed: a download that broke off is no
    // plan.
    EXPECT_FALSE(readMobilDay("<VpMobil><Kopf><DatumPlan>Montag, 21. Dezember 2026"));
    // This header names a day properly, so the refusal has to come from what follows it.
    std::string deep = "<VpMobil><Kopf><DatumPlan>Montag, 21. Dezember 2026</DatumPlan></Kopf>";
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    EXPECT_FALSE(readMobilDay(deep)) << "nested past any plan";
}

} // namespace
} // namespace mirvel
