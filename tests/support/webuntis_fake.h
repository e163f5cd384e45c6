/*
 * Answers JSON-RPC calls over loopback HTTP with a small fixed timetable and logs what was asked.
 * Two POST routes lead into answer(), which logs the call, checks the school name, handles the
 * logins, and demands a session cookie for everything else. Each branch puts either a result or an
 * error into one reply object, sent at the end. Errors leave the HTTP status alone, so a client
 * has to look into the JSON to find them.
 */
#pragma once

#include "support/loopback_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>
#include <string>
#include <vector>

namespace mirvel::test {

// WebUntis on 127.0.0.1, made from the public description of its JSON-RPC
// interface: the school "musterschule", the login anna/geheim of a pupil of
// 5a, the classes 5a and 6b, a week's periods (every unit named "0", as
// real ones often are), and 5a's lessons on 17 and 18 December 2026:
// unchanged, cancelled, substituted, moved to another room, an extra lesson
// with a text, and a lesson of 6b.
class WebUntisFake {
public:
    // While set, each call gets an HTML page instead of JSON and leaves no trace in calls() or
    // bodies().
    bool maintenance = false;
    // Decides only the answer to getAppSharedSecret; getUserData2017 hands out its session either
    // way.
    bool anonymousAllowed = false;

    WebUntisFake() {
        // The routes differ only in the flag passed on. Without it, getAppSharedSecret and
        // getUserData2017 match no branch of their own and end as "not authenticated" or, with a
        // session cookie, "method not found".
        http.server.Post("/WebUntis/jsonrpc.do",
                         [this](const httplib::Request& req, httplib::Response& res) {
                             answer(req, res, false);
                         });
        http.server.Post("/WebUntis/jsonrpc_intern.do",
                         [this](const httplib::Request& req, httplib::Response& res) {
                             answer(req, res, true);
                         });
        http.start();
    }

    std::string url() const { return http.url(); }
    // The methods called, in order; the password never among them.
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The raw requests in the order of calls(), so equal indexes belong together. Unlike calls(),
    // the login's body includes the password.
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    static QJsonObject element(int id, const char* name) {
        return QJsonObject{{"id", id}, {"name", name}};
    }
    // Dates and times are plain numbers: 20261217 is 17 December 2026, 845 is 8:45. A lesson
    // starts as M with HUB in A12 for 5a, and fields holds only what differs.
    static QJsonObject lesson(int id, int date, int start, int end, QJsonObject fields) {
        QJsonObject l{{"id", id},
                      {"date", date},
                      {"startTime", start},
                      {"endTime", end},
                      {"kl", QJsonArray{element(12, "5a")}},
                      {"su", QJsonArray{element(3, "M")}},
                      {"te", QJsonArray{element(7, "HUB")}},
                      {"ro", QJsonArray{element(9, "A12")}}};
        // insert() replaces a key that is there and adds one that is not: "te" takes the place of
        // HUB, while "code" is new.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            l.insert(it.key(), it.value());
        return l;
    }
    // 13 is 6b. Any other id gets 5a's lessons, including the 0 that toInt() gives when the
    // request names no element.
    static QJsonArray timetable(int klasse) {
        if (klasse == 13)
            return {lesson(90, 20261217, 800, 845,
                           {{"kl", QJsonArray{element(13, "6b")}}, {"code", "cancelled"}})};
        // The entry itself names what now applies, WIM, and the org fields name what it replaced,
        // HUB; the moved room below does the same with B3 and A12.
        QJsonObject substituted{{"id", 8}, {"name", "WIM"}, {"orgid", 7}, {"orgname", "HUB"}};
        QJsonObject moved{{"id", 10}, {"name", "B3"}, {"orgid", 9}, {"orgname", "A12"}};
        return {lesson(1, 20261217, 800, 845, {}),
                lesson(2, 20261217, 850, 935, {{"code", "cancelled"}, {"substText", "Ausfall"}}),
                lesson(3, 20261217, 955, 1040, {{"te", QJsonArray{substituted}}}),
                lesson(4, 20261218, 800, 845, {{"ro", QJsonArray{moved}}}),
                lesson(5, 20261218, 1045, 1130,
                       {{"code", "irregular"},
                        {"substText", "Exkursion"},
                        {"su", QJsonArray{element(4, "BIO")}}})};
    }
    // The same four units on each of five days. Their times are those the lessons use, so a
    // lesson's place in the day can be found by its start and end although each name is "0".
    static QJsonArray grid() {
        QJsonArray days;
        for (int day = 2; day <= 6; ++day) {
            QJsonArray units;
            for (auto [start, end] : {std::pair{800, 845}, {850, 935}, {955, 1040}, {1045, 1130}})
                units.append(QJsonObject{{"name", "0"}, {"startTime", start}, {"endTime", end}});
            days.append(QJsonObject{{"day", day}, {"timeUnits", units}});
        }
        return days;
    }

    void answer(const httplib::Request& req, httplib::Response& res, bool internal) {
        if (maintenance) {
            res.set_content("<html><body>Wartungsarbeiten</body></html>", "text/html");
            return;
        }
        // A body that is not a JSON object becomes an empty one, so the method is empty and falls
        // through to one of the error branches.
        const QJsonObject call =
            QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
        const std::string method = call.value("method").toString().toStdString();
        const QJsonValue params = call.value("params");
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(method);
            bodies_.push_back(req.body);
        }
        QJsonObject reply{{"jsonrpc", "2.0"}, {"id", call.value("id")}};
        // Only fills in the reply; control still runs on to the set_content() at the end.
        auto fail = [&](int code, const char* message) {
            reply.insert("error", QJsonObject{{"code", code}, {"message", message}});
        };
        // Only the cookie's name is looked for, not its value. ANON and SID1 therefore count
        // alike, and the cookie still counts after logout, as no session is kept here.
        const bool inSession =
            req.get_header_value("Cookie").find("JSESSIONID=") != std::string::npos;
        // The school comes from the request's parameters and is checked before anything else, so a
        // wrong or absent one also fails a correct login.
        if (req.get_param_value("school") != "musterschule") {
            fail(-8500, "invalid schoolname");
        } else if (internal && method == "getAppSharedSecret") {
            if (anonymousAllowed)
                reply.insert("result", "");
            else
                fail(-8504, "bad credentials");
        } else if (internal && method == "getUserData2017") {
            res.set_header("Set-Cookie", "JSESSIONID=ANON; Path=/WebUntis; HttpOnly");
            reply.insert("result", QJsonObject{});
        } else if (method == "authenticate") {
            const QJsonObject login = params.toObject();
            if (login.value("user") == "anna" && login.value("password") == "geheim") {
                res.set_header("Set-Cookie", "JSESSIONID=SID1; Path=/WebUntis; HttpOnly");
                // klasseId 12 is the id of 5a in getKlassen, which ties the login to the class
                // whose lessons timetable() gives.
                reply.insert("result", QJsonObject{{"sessionId", "SID1"},
                                                   {"personType", 5},
                                                   {"personId", 77},
                                                   {"klasseId", 12}});
            } else {
                fail(-8504, "bad credentials");
            }
        } else if (!inSession) {
            // The branches above work without a session because they are the ways to get one; a
            // method that needs a session has to stand below this line.
            fail(-8520, "not authenticated");
        } else if (method == "getKlassen") {
            reply.insert("result", QJsonArray{element(12, "5a"), element(13, "6b")});
        } else if (method == "getTeachers") {
            // Fails even with a valid session, so a client has to manage with the teacher names
            // inside the lessons.
            fail(-8509, "no right for getTeachers()");
        } else if (method == "getTimegridUnits") {
            reply.insert("result", grid());
        } else if (method == "getTimetable") {
            const QJsonObject options = params.toObject().value("options").toObject();
            reply.insert("result",
                         timetable(options.value("element").toObject().value("id").toInt()));
        } else if (method == "logout") {
            // A default QJsonValue is null: the key "result" is present without content, which
            // differs from an error reply.
            reply.insert("result", QJsonValue());
        } else {
            fail(-32601, "method not found");
        }
        res.set_content(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString(),
                        "application/json");
    }

    LoopbackServer http;
    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::string> bodies_;
};

} // namespace mirvel::test
