/*
 * Builds a plan from a fixed set of XML files: Klassen.xml, then one file each for today and the
 * next seven days. fetchPlan() fetches them in turn, keeps one MobilDay per date, sorts by date
 * and joins rows and messages before the class filter. Apart from a day file that does not exist,
 * the first failing file ends the run with a message and no partial plan.
 */
#include "indiware/indiware_source.h"

#include "indiware/mobil_plan.h"
#include "net/service_address.h"
#include "plan/class_filter.h"
#include "plan/refresh_status.h"
#include "service/plan_request.h"
#include "text/time_text.h"

#include <algorithm>
#include <cstdio>

namespace mirvel {

namespace {

std::string fileOfDay(const PlanDay& day) {
    char name[32];
    // Zero-padded, so month 3 and day 5 give "0305" after the year.
    std::snprintf(name, sizeof name, "PlanKl%04d%02d%02d.xml", day.year, day.month, day.day);
    return name;
}

bool before(const PlanDay& a, const PlanDay& b) {
    return dayNumber(a) < dayNumber(b);
}

} // namespace

std::string indiwareServerOf(const AccessSettings& access) {
    // An unusable address falls through to the public service as well. fetchPlan() has turned such
    // a setting away before it calls this; owner() has not.
    if (const auto server = serviceAddress(access.server); server && !server->empty())
        return *server;
    return "https://www.stundenplan24.de/" + percentEncode(access.school);
}

// The school enters only through the server address. The password is left out, so changing it
// keeps the same owner.
std::string IndiwareSource::owner(const AccessSettings& access) const {
    return "indiware?server=" + percentEncode(indiwareServerOf(access)) +
           "&user=" + percentEncode(access.user) + "&class=" + percentEncode(access.schoolClass);
}

SourceOutcome IndiwareSource::fetchPlan(const AccessSettings& access,
                                        const SourceContext& context) {
    if (!serviceAddress(access.server))
        return noAddressOutcome(access.server);
    SourceOutcome outcome;
    if (access.school.empty() && access.server.empty()) {
        outcome.failure = "Keine Schulnummer für Indiware mobil in den Optionen";
        return outcome;
    }
    const std::string folder = indiwareServerOf(access) + "/mobil/mobdaten/";
    if (context.lookBehind)
        outcome.lookBehind.push_back("Indiware mobil: " + folder);
    const std::tm now = localTime(context.now);
    // tm_year counts from 1900 and tm_mon from 0, while PlanDay takes the calendar numbers.
    const PlanDay today{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
    std::vector<std::string> files{"Klassen.xml"};
    for (int day = 0; day <= 7; ++day)
        files.push_back(fileOfDay(daysAfter(today, day)));
    std::vector<MobilDay> days;
    for (const std::string& file : files) {
        FetchRequest request(folder + file);
        request.user = access.user;
        request.password = access.password;
        const FetchResult fetched =
            context.fetch(request, context.limits, FetchScope{context.cancelled});
        // Recorded before the checks, so the text of a failing answer is kept too.
        if (context.lookBehind)
            outcome.lookBehind.push_back(file + "\n" + fetched.text);
        // A day without a plan has no file.
        if (fetched.status == 404 && file != "Klassen.xml")
            continue;
        // Tested before the general failure, so that the message can tell a missing login from a
        // wrong one.
        if (fetched.status == 401) {
            outcome.failure = access.user.empty()
                                  ? "Indiware mobil verlangt eine Anmeldung (Username und "
                                    "Passwort in den Optionen)"
                                  : "Anmeldung abgelehnt: Username oder Passwort falsch";
            return outcome;
        }
        if (!fetched.ok()) {
            outcome.failure = failureReason(fetched) + " (" + file + ")";
            return outcome;
        }
        std::optional<MobilDay> read = readMobilDay(fetched.text);
        if (!read) {
            outcome.failure = "Indiware mobil antwortet nicht mit einem Plan (" + file + ")";
            return outcome;
        }
        // Each day once: the newest file for it.
        const auto same = std::find_if(days.begin(), days.end(),
                                       [&](const MobilDay& d) { return d.day == read->day; });
        // Klassen.xml may hold the same day as a dated file. The later madeAt wins; on a tie the
        // one read first stays.
        if (same == days.end())
            days.push_back(std::move(*read));
        else if (read->madeAt > same->madeAt)
            *same = std::move(*read);
    }
    // Klassen.xml is read first whatever day it holds, so the reading order is not the order of
    // dates.
    std::sort(days.begin(), days.end(),
              [](const MobilDay& a, const MobilDay& b) { return before(a.day, b.day); });
    PlanRows plan;
    for (MobilDay& day : days) {
        // The columns come from the earliest day that has some; the rows of the other days are
        // appended unchanged and so are read under these columns.
        if (plan.columns.empty())
            plan.columns = day.plan.columns;
        for (PlanRow& row : day.plan.rows)
            plan.rows.push_back(std::move(row));
        for (PlanMessage& message : day.plan.messages)
            plan.messages.push_back(std::move(message));
    }
    Plan result;
    result.rows = filteredPlan(std::move(plan), ClassFilter(access.schoolClass));
    outcome.plan = std::move(result);
    return outcome;
}

} // namespace mirvel
