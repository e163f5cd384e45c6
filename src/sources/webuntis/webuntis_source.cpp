/*
 * Logs in to a WebUntis server, fetches the timetables of the wanted classes or teachers and hands
 * their changed lessons on as plan rows. fetchPlan checks the settings first, then opens a
 * Session, turns the wanted names into {id, type} pairs and asks for the units and one timetable
 * per pair; changedLessons picks the rows. All calls go through one JsonRpc, which carries the
 * session cookie from the login to the logout and holds the error that failure() puts into words.
 * A failure ends the fetch early, and the Session's destructor still logs out.
 */
#include "webuntis/webuntis_source.h"

#include "net/service_address.h"
#include "plan/class_filter.h"
#include "service/plan_request.h"
#include "text/time_text.h"
#include "webuntis/json_rpc.h"
#include "webuntis/lessons.h"

#include <QJsonArray>
#include <QJsonObject>
#include <chrono>

namespace mirvel {

namespace {

// Sent beside the id in getTimetable's element, to tell a class's id from a teacher's.
constexpr int kClassType = 1;
constexpr int kTeacherType = 2;
// The one-time password WebUntis takes for its anonymous user.
constexpr int kAnonymousOtp = 100170;

// The date as one decimal number: 7 March 2024 is 20240000 + 300 + 7 = 20240307.
int untisDate(const PlanDay& day) {
    return day.year * 10000 + day.month * 100 + day.day;
}

// The elements of a getKlassen or getTeachers answer that the wanted names
// name, as {id, type}.
std::vector<std::pair<int, int>> elementsNamed(const QJsonValue& answer, int type,
                                               const std::vector<std::string>& wanted) {
    // An element's own name goes through classNames as the wanted ones did, so both sides are
    // split alike before they are compared whole. An answer that is no array gives an empty list.
    std::vector<std::pair<int, int>> found;
    for (const QJsonValue& value : answer.toArray()) {
        const QJsonObject element = value.toObject();
        const std::vector<std::string> names =
            classNames(element.value("name").toString().toStdString());
        for (const std::string& name : names)
            if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) {
                // One match is enough: without the break, an element with two wanted names would
                // be listed, and its timetable fetched, twice.
                found.emplace_back(element.value("id").toInt(), type);
                break;
            }
    }
    return found;
}

// One login, ended by the destructor. open() must succeed before any other call that needs the
// session.
class Session {
public:
    Session(JsonRpc& rpc, const AccessSettings& access, const std::string& server)
        : rpc_(rpc), access_(access), server_(server) {}
    // Logged out whatever happened since the login.
    ~Session() {
        if (rpc_.inSession())
            rpc_.call("logout", QJsonObject{});
    }

    // Logs in; the failure in words where it could not.
    std::optional<std::string> open(QJsonObject* account) {
        // Only this branch fills *account; after an anonymous login it stays empty, so there is no
        // class of the account's own to fall back on.
        if (!access_.user.empty()) {
            const auto result = rpc_.call(
                "authenticate", QJsonObject{{"user", QString::fromStdString(access_.user)},
                                            {"password", QString::fromStdString(access_.password)},
                                            {"client", "Mirvel"}});
            if (!result)
                return failure();
            *account = result->toObject();
            const std::string id = account->value("sessionId").toString().toStdString();
            // An answer that is no object becomes an empty one and ends here too.
            if (id.empty())
                return std::string("WebUntis hat keine Sitzung geöffnet");
            // The id comes bare, so the cookie's name is put before it.
            rpc_.setSession("JSESSIONID=" + id + "; " + schoolCookie());
            return std::nullopt;
        }
        // The anonymous user, as the public client libraries log it in.
        if (!rpc_.call("getAppSharedSecret",
                       QJsonArray{QJsonObject{{"userName", "#anonymous#"}, {"password", ""}}},
                       internal("getAppSharedSecret", "i3.5")))
            return rpc_.errorCode()
                       ? std::string("Die Schule erlaubt bei WebUntis keinen Zugang ohne "
                                     "Anmeldung (Username und Passwort in den Optionen)")
                       : rpc_.failure();
        // Milliseconds since 1970, sent with the one-time password; far below 2^53, so the double
        // holds them exactly.
        const auto time = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
        // Only the success of this call counts, not its answer: the session is read from the
        // cookies that came with it.
        if (!rpc_.call("getUserData2017",
                       QJsonArray{QJsonObject{{"auth", QJsonObject{{"clientTime", double(time)},
                                                                   {"user", "#anonymous#"},
                                                                   {"otp", kAnonymousOtp}}}}},
                       internal("getUserData2017", "i2.2")))
            return failure();
        // The cookie already begins with its name, unlike the id from authenticate, so only the
        // school's cookie is added.
        for (const std::string& cookie : rpc_.cookies())
            if (cookie.starts_with("JSESSIONID=")) {
                rpc_.setSession(cookie + "; " + schoolCookie());
                return std::nullopt;
            }
        return std::string("WebUntis hat keine Sitzung geöffnet");
    }

    // With an error code the failure is worded for the school; with code 0 the client's own text
    // stands.
    std::string failure() const {
        return rpc_.errorCode() ? webUntisError(rpc_.errorCode(), rpc_.failure(), access_.school)
                                : rpc_.failure();
    }

private:
    // The school in Base64 after an underscore, in quotes: "abc" gives schoolname="_YWJj".
    std::string schoolCookie() const {
        return "schoolname=\"_" +
               QByteArray::fromStdString(access_.school).toBase64().toStdString() + "\"";
    }
    // These methods have an address of their own, with method and version in the query, so it is
    // passed to the call in place of the usual one.
    std::string internal(const char* method, const char* version) const {
        return server_ + "/WebUntis/jsonrpc_intern.do?m=" + method +
               "&school=" + percentEncode(access_.school) + "&v=" + version;
    }

    // References, not copies: the client, the settings and the server string must outlive the
    // Session.
    JsonRpc& rpc_;
    const AccessSettings& access_;
    const std::string& server_;
};

} // namespace

// The password is no part of it, so changing that alone keeps the same owner.
std::string WebUntisSource::owner(const AccessSettings& access) const {
    return "webuntis?server=" + percentEncode(serviceAddress(access.server).value_or("")) +
           "&school=" + percentEncode(access.school) + "&user=" + percentEncode(access.user) +
           "&class=" + percentEncode(access.schoolClass);
}

SourceOutcome WebUntisSource::fetchPlan(const AccessSettings& access,
                                        const SourceContext& context) {
    // No value and an empty one differ: the first ends in noAddressOutcome, the second means that
    // no server is set.
    const std::optional<std::string> address = serviceAddress(access.server);
    if (!address)
        return noAddressOutcome(access.server);
    SourceOutcome outcome;
    const std::string server = *address;
    if (server.empty()) {
        outcome.failure = "Keine WebUntis-Adresse in den Optionen (Server, etwa "
                          "https://schule.webuntis.com)";
        return outcome;
    }
    if (access.school.empty()) {
        outcome.failure = "Kein Schulname für WebUntis in den Optionen (Schule)";
        return outcome;
    }
    const std::string url = server + "/WebUntis/jsonrpc.do?school=" + percentEncode(access.school);
    // Names the address and the user, but not the password.
    if (context.lookBehind)
        outcome.lookBehind.push_back(
            "WebUntis: " + url +
            (access.user.empty() ? " (ohne Anmeldung)" : " (Anmeldung als " + access.user + ")"));
    // Declared before the session and so destroyed after it: the logout in the session's
    // destructor still needs the client.
    JsonRpc rpc(context, url);
    Session session(rpc, access, server);
    QJsonObject account;
    if (auto failed = session.open(&account)) {
        outcome.failure = *failed;
        return outcome;
    }
    // The class asked for; without one, the account's own.
    std::vector<std::pair<int, int>> elements;
    const ClassFilter wanted(access.schoolClass);
    std::vector<std::string> names;
    for (const std::string& name : classNames(access.schoolClass))
        names.push_back(name);
    if (wanted.all()) {
        // A missing klasseId reads as 0, which leaves the list empty and ends in the message
        // below.
        if (const int own = account.value("klasseId").toInt())
            elements.emplace_back(own, kClassType);
    } else {
        const auto classes = rpc.call("getKlassen", QJsonObject{});
        if (!classes) {
            outcome.failure = session.failure();
            return outcome;
        }
        // Teachers are asked for only where no class matched. If that call fails, the name counts
        // as not found.
        elements = elementsNamed(*classes, kClassType, names);
        // A teacher's short name, where the account may see teachers.
        if (elements.empty())
            if (const auto teachers = rpc.call("getTeachers", QJsonObject{}))
                elements = elementsNamed(*teachers, kTeacherType, names);
    }
    if (elements.empty()) {
        outcome.failure =
            wanted.all() ? "Keine Klasse in den Optionen"
                         : "Die Klasse \"" + access.schoolClass + "\" gibt es bei WebUntis nicht";
        return outcome;
    }
    const auto units = rpc.call("getTimegridUnits", QJsonObject{});
    if (!units) {
        outcome.failure = session.failure();
        return outcome;
    }
    const std::tm now = localTime(context.now);
    // tm counts years from 1900 and months from 0: 124 and 2 are March 2024.
    const PlanDay today{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
    QJsonArray lessons;
    std::vector<int> seen;
    for (const auto& [id, type] : elements) {
        // The seven days are added to the day, not to the number: 20240328 + 7 would be no date.
        const QJsonObject options{{"element", QJsonObject{{"id", id}, {"type", type}}},
                                  {"startDate", untisDate(today)},
                                  {"endDate", untisDate(daysAfter(today, 7))},
                                  {"showInfo", true},
                                  {"showSubstText", true},
                                  {"showLsText", true},
                                  {"klasseFields", QJsonArray{"id", "name"}},
                                  {"subjectFields", QJsonArray{"id", "name"}},
                                  {"teacherFields", QJsonArray{"id", "name"}},
                                  {"roomFields", QJsonArray{"id", "name"}}};
        const auto timetable = rpc.call("getTimetable", QJsonObject{{"options", options}});
        // One failed timetable drops the lessons gathered so far, so a partial plan is not shown
        // as whole.
        if (!timetable) {
            outcome.failure = session.failure();
            return outcome;
        }
        // A lesson of two classes asked for is one row.
        for (const QJsonValue& lesson : timetable->toArray()) {
            const int lessonId = lesson.toObject().value("id").toInt();
            if (std::find(seen.begin(), seen.end(), lessonId) != seen.end())
                continue;
            seen.push_back(lessonId);
            lessons.append(lesson);
        }
    }
    // Set only once every timetable is in; without changes it is a plan with no rows, not a
    // failure.
    Plan plan;
    plan.rows = changedLessons(lessons, timeGridOf(*units));
    outcome.plan = std::move(plan);
    return outcome;
}

} // namespace mirvel
