#include "support/webuntis_fake.h"
#include "webuntis/lessons.h"
#include "webuntis/webuntis_source.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Thursday, 17 December 2026, 07:12 UTC; the tests read local time as UTC.
constexpr std::time_t kThursday = 1797491520;

class WebUntis : public testing::Test {
public:
    test::WebUntisFake service;
    WebUntisSource source;
    AccessSettings access{"webuntis", "musterschule", "anna", "geheim", "5a", service.url()};
    std::string oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";

    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        ::setenv("TZ", oldTz.c_str(), 1);
        ::tzset();
    }
    SourceOutcome fetch() {
        SourceContext context;
        context.now = kThursday;
        return source.fetchPlan(access, context);
    }
    static std::vector<std::string> said(const PlanRows& plan) {
        std::vector<std::string> rows;
        for (const PlanRow& row : plan.rows) {
            std::string line;
            for (const PlanCell& cell : row.cells)
                line += (line.empty() ? "" : " | ") + withStrikeMarks(cell);
            rows.push_back(line);
        }
        return rows;
    }
};

// The class's changed lessons of today and the days after, each with its
// period, time, subject, teacher and room (the former ones struck) and what
// changed; unchanged lessons and other classes' are no rows. The session is
// logged out.
TEST_F(WebUntis, GivesTheClassesChangedLessons) {
    const SourceOutcome outcome = fetch();
    ASSERT_TRUE(outcome.plan) << outcome.failure;
    EXPECT_EQ(outcome.plan->rows.columns,
              (std::vector<std::string>{"Klasse", "Datum", "Std.", "Zeit", "Fach", "Lehrer", "Raum",
                                        "Art", "Text"}));
    EXPECT_EQ(said(outcome.plan->rows),
              (std::vector<std::string>{
                  "5a | 17.12.2026 | 2 | 08:50–09:35 | M | HUB | A12 | Entfall | Ausfall",
                  "5a | 17.12.2026 | 3 | 09:55–10:40 | M | WIM ~~HUB~~ | A12 | Vertretung | ",
                  "5a | 18.12.2026 | 1 | 08:00–08:45 | M | HUB | B3 ~~A12~~ | Raumänderung | ",
                  "5a | 18.12.2026 | 4 | 10:45–11:30 | BIO | HUB | A12 | Änderung | Exkursion"}));
    const PlanRow& first = outcome.plan->rows.rows.front();
    EXPECT_EQ(first.startMinute, 8 * 60 + 50);
    EXPECT_EQ(first.endMinute, 9 * 60 + 35);
    EXPECT_EQ(service.calls(),
              (std::vector<std::string>{"authenticate", "getKlassen", "getTimegridUnits",
                                        "getTimetable", "logout"}));
    const std::vector<std::string> bodies = service.bodies();
    EXPECT_NE(bodies[3].find("\"startDate\":20261217"), std::string::npos) << bodies[3];
    EXPECT_NE(bodies[3].find("\"endDate\":20261224"), std::string::npos) << bodies[3];
    EXPECT_NE(bodies[3].find("\"showSubstText\":true"), std::string::npos) << bodies[3];
}

// Every error is told by what it means, never as an empty plan; a session
// that failed halfway is logged out.
TEST_F(WebUntis, ErrorsAreToldByWhatTheyMean) {
    struct Case {
        const char* name;
        std::function<void(WebUntis&)> setUp;
        std::string failure;
        bool loggedOut;
    };
    const Case cases[] = {
        {"wrong_login", [](WebUntis& t) { t.access.password = "falsch"; },
         "Anmeldung abgelehnt: Username oder Passwort falsch", false},
        {"unknown_school", [](WebUntis& t) { t.access.school = "nirgendwo"; },
         "Die Schule \"nirgendwo\" gibt es bei WebUntis nicht", false},
        {"unknown_class", [](WebUntis& t) { t.access.schoolClass = "9z"; },
         "Die Klasse \"9z\" gibt es bei WebUntis nicht", true},
        {"maintenance", [](WebUntis& t) { t.service.maintenance = true; },
         "WebUntis antwortet nicht mit Daten (vielleicht wird der Server gewartet)", false},
        {"no_anonymous_access", [](WebUntis& t) { t.access.user.clear(); },
         "Die Schule erlaubt bei WebUntis keinen Zugang ohne Anmeldung (Username und Passwort in "
         "den Optionen)",
         false},
    };
    for (const Case& c : cases) {
        access = {"webuntis", "musterschule", "anna", "geheim", "5a", service.url()};
        service.maintenance = false;
        c.setUp(*this);
        const std::size_t before = service.calls().size();
        const SourceOutcome outcome = fetch();
        EXPECT_FALSE(outcome.plan) << c.name;
        EXPECT_EQ(outcome.failure, c.failure) << c.name;
        const std::vector<std::string> calls = service.calls();
        EXPECT_EQ(calls.size() > before && calls.back() == "logout", c.loggedOut) << c.name;
    }
}

// Without a user name, the anonymous access a school may allow; without a
// class, the account's own.
TEST_F(WebUntis, AnonymousAccessAndTheAccountsOwnClass) {
    service.anonymousAllowed = true;
    access.user.clear();
    access.password.clear();
    SourceOutcome outcome = fetch();
    ASSERT_TRUE(outcome.plan) << outcome.failure;
    EXPECT_EQ(outcome.plan->rows.rows.size(), 4u);
    access.user = "anna";
    access.password = "geheim";
    access.schoolClass.clear();
    outcome = fetch();
    ASSERT_TRUE(outcome.plan) << outcome.failure;
    EXPECT_EQ(outcome.plan->rows.rows.size(), 4u) << "5a, the account's own class";
}

// The password goes in the login's body alone: never in an address, a look
// behind the scenes or a failure.
TEST_F(WebUntis, ThePasswordStaysInTheLogin) {
    SourceContext context;
    context.now = kThursday;
    context.lookBehind = true;
    std::vector<std::string> urls;
    context.fetch = [&](const FetchRequest& request, const FetchLimits& limits,
                        const FetchScope& scope) {
        urls.push_back(request.url);
        return fetchPage(request, limits, scope);
    };
    const SourceOutcome outcome = source.fetchPlan(access, context);
    ASSERT_TRUE(outcome.plan);
    for (const std::string& url : urls)
        EXPECT_EQ(url.find("geheim"), std::string::npos) << url;
    for (const std::string& text : outcome.lookBehind)
        EXPECT_EQ(text.find("geheim"), std::string::npos) << text;
}

} // namespace
} // namespace mirvel
