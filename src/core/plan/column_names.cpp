/*
 * Sorts the column headings of plans into roles by fixed word lists. columnWord() brings a heading
 * to the form the lists are written in, and roleOfColumn() looks that up, first whole and then by
 * its first word. rolesOf() does this for a plan's columns and keeps their positions, while
 * namesPlanColumn() and headsMessages() accept further headings that have no role. Apart from
 * namesSupervision(), which searches inside the name, the lookups want an exact match.
 */
#include "plan/column_names.h"

#include "text/encoding.h"

#include <algorithm>
#include <initializer_list>

namespace mirvel {

namespace {

bool oneOf(const std::string& word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The names each role goes by, as columnWord makes them: German, English
// and the Dutch of Dutch schools' exports.
bool namesClass(const std::string& w) {
    return oneOf(w, {"klasse", "klassen", "kl", "class", "classes", "kurs", "klasse/kurs", "klas"});
}
bool namesDate(const std::string& w) {
    return oneOf(w, {"datum", "tag", "date", "day", "dag"});
}
bool namesPeriod(const std::string& w) {
    return oneOf(
        w, {"std", "st", "stunde", "stunden", "h", "period", "lesson", "einheit", "pos", "uur"});
}
bool namesSubject(const std::string& w) {
    return oneOf(w, {"fach", "subject", "vak"});
}
// Some entries have inner blanks, dots or brackets; they match because columnWord() cleans just
// the ends of a name. In "(Le.) nach" the bracket stays, as the name does not also end with one.
bool namesTeacher(const std::string& w) {
    return oneOf(w, {"lehrer", "vertreter", "vertretung", "lehrkraft", "teacher", "vertr. von",
                     "(le.) nach", "es fehlt", "es vertritt", "docent", "vervanger"});
}
bool namesRoom(const std::string& w) {
    return oneOf(w, {"raum", "room", "lokaal"});
}

// No word is in two of the lists, so the order of the tests does not matter now; a word added to a
// second list would go to the role tested first.
ColumnRole roleOfWord(const std::string& w) {
    if (namesClass(w))
        return ColumnRole::Class;
    if (namesDate(w))
        return ColumnRole::Date;
    if (namesPeriod(w))
        return ColumnRole::Period;
    if (namesSubject(w))
        return ColumnRole::Subject;
    if (namesTeacher(w))
        return ColumnRole::Teacher;
    if (namesRoom(w))
        return ColumnRole::Room;
    return ColumnRole::Other;
}

} // namespace

// The steps build on each other: "Klasse(n):" loses its colon first, as the "(n)" is looked for at
// the very end, and becomes "klasse".
std::string columnWord(std::string_view name) {
    std::string word = asciiLower(name);
    while (!word.empty() && (word.back() == '.' || word.back() == ':' || word.back() == ' '))
        word.pop_back();
    if (word.size() > 3 && word.compare(word.size() - 3, 3, "(n)") == 0)
        word.resize(word.size() - 3);
    // Brackets go as a pair around the whole name: "(Raum)" gives "raum".
    if (word.size() > 2 && word.front() == '(' && word.back() == ')')
        word = word.substr(1, word.size() - 2);
    return word;
}

ColumnRole roleOfColumn(std::string_view name) {
    const std::string whole = columnWord(name);
    // The whole name goes first, because "Es fehlt" is a teacher column while "es" alone has no
    // role.
    if (const ColumnRole role = roleOfWord(whole); role != ColumnRole::Other)
        return role;
    // Header rows merged into one name ("Klasse" over "Jgst." is "Klasse
    // Jgst."): its first word names the column.
    const std::size_t blank = whole.find(' ');
    // The first word is cleaned again because its end was inside the name until now: "Std. Tag"
    // gives "std.", and without the dot that is a period.
    return blank == std::string::npos ? ColumnRole::Other
                                      : roleOfWord(columnWord(whole.substr(0, blank)));
}

bool namesSupervision(std::string_view name) {
    return asciiLower(name).find("aufsicht") != std::string::npos;
}

bool namesPlanColumn(std::string_view name) {
    if (roleOfColumn(name) != ColumnRole::Other)
        return true;
    return oneOf(columnWord(name),
                 {"art",       "text",        "bemerkung",        "bemerkungen",
                  "hinweis",   "info",        "vertretungs-text", "vertretungstext",
                  "statt",     "für",         "entfall",          "anmerkung",
                  "grund",     "verlegt von", "wochentag",        "ersatz",
                  "änderung",  "notes",       "info/text",        "type",
                  "opmerking", "omschrijving"});
}

// Compared whole, with no fallback to the first word. "Aufsichten" is in this list and passes
// namesSupervision() too, so a caller that asks both gets true twice.
bool headsMessages(std::string_view name) {
    return oneOf(columnWord(name), {"nachrichten zum tag",
                                    "nachrichten",
                                    "mitteilungen",
                                    "mitteilung",
                                    "abwesende lehrer",
                                    "abwesende klassen",
                                    "abwesende räume",
                                    "betroffene klassen",
                                    "betroffene lehrer",
                                    "blockierte räume",
                                    "zusätzliche informationen",
                                    "zusatzinformationen",
                                    "informationen",
                                    "hinweise",
                                    "aufsichten",
                                    "geänderte aufsichten",
                                    "fehlende lehrer",
                                    "ankündigungen",
                                    "tagesinformationen",
                                    "abwesend"});
}

ColumnRoles rolesOf(const std::vector<std::string>& columns) {
    ColumnRoles roles;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A slot still at kNone is free, so a later column of the same role changes nothing:
        // "Klasse", "Lehrer", "Klasse", "Vertreter" give schoolClass 0 and teachers 1 and 3.
        auto take = [&](std::size_t& role) {
            if (role == ColumnRoles::kNone)
                role = i;
        };
        switch (roleOfColumn(columns[i])) {
        case ColumnRole::Class:
            take(roles.schoolClass);
            break;
        case ColumnRole::Date:
            take(roles.date);
            break;
        case ColumnRole::Period:
            take(roles.period);
            break;
        case ColumnRole::Subject:
            take(roles.subject);
            break;
        case ColumnRole::Room:
            take(roles.room);
            break;
        case ColumnRole::Teacher:
            roles.teachers.push_back(i);
            break;
        case ColumnRole::Other:
            break;
        }
    }
    return roles;
}

} // namespace mirvel
