/*
 * Streams one plan file from front to back and gives the day it is for, its time stamp, its
 * messages and the lessons worth showing. Lessons are first gathered with their class and only
 * become rows once the whole file has proved readable, because each row needs the day. The nesting
 * depth is counted by hand: valueOf eats an element's end tag, so its callers take the depth back
 * themselves.
 */
#include "indiware/mobil_plan.h"

#include <QXmlStreamReader>
#include <cstdio>

namespace mirvel {

namespace {

// Bounds against a file made to fill the memory.
constexpr int kMostLessons = 20000;
constexpr int kMostDepth = 16;

struct Lesson {
    std::string period, begin, end, subject, teacher, room, info;
    bool changed = false;
};

// Must be called on a start tag and leaves the reader on the matching end tag. Text inside child
// elements is dropped, and the rest is cut to 500 characters.
std::string valueOf(QXmlStreamReader& xml) {
    std::string text =
        xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().left(500).toStdString();
    // Cancelled lessons name "&nbsp;" as their teacher and room.
    return text == "&nbsp;" ? std::string() : text;
}

bool marksChange(const QXmlStreamReader& xml) {
    const QXmlStreamAttributes attributes = xml.attributes();
    return attributes.hasAttribute("FaAe") || attributes.hasAttribute("LeAe") ||
           attributes.hasAttribute("RaAe");
}

// "7:45" gives 465. Empty text, or an hour such as 24, gives kNoTime.
int minutesOf(const std::string& hhmm) {
    int hours = 0, minutes = 0;
    if (std::sscanf(hhmm.c_str(), "%d:%d", &hours, &minutes) != 2 || hours < 0 || hours > 23 ||
        minutes < 0 || minutes > 59)
        return kNoTime;
    return hours * 60 + minutes;
}

// "20.06.2017, 10:28".
long long stampOf(const std::string& text) {
    int d = 0, m = 0, y = 0, hh = 0, mm = 0;
    if (std::sscanf(text.c_str(), "%d.%d.%d, %d:%d", &d, &m, &y, &hh, &mm) != 5)
        return 0;
    // The year leads, so a later time is a greater number: 20.06.2017, 10:28 grows from 201706
    // over 20170620 and 2017062010 to 201706201028. That is beyond 32 bits, hence the LL.
    return (((y * 100LL + m) * 100 + d) * 100 + hh) * 100 + mm;
}

} // namespace

std::optional<MobilDay> readMobilDay(std::string_view bytes) {
    // The bytes are not copied; they have to outlive the reader.
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    MobilDay result;
    result.plan.columns = {"Klasse", "Datum", "Std.", "Zeit", "Fach", "Lehrer", "Raum", "Info"};
    bool isPlan = false;
    std::string schoolClass;
    std::vector<std::pair<std::string, Lesson>> lessons;
    std::optional<Lesson> lesson;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (xml.name() == u"Std" && lesson) {
                // Decided at the end tag only, since the marks and the info come with the child
                // elements.
                if (lesson->changed || !lesson->info.empty())
                    lessons.emplace_back(schoolClass, std::move(*lesson));
                lesson.reset();
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The root counts as depth 1. Either bound gives up the whole file rather than a part of
        // it.
        if (++depth > kMostDepth || int(lessons.size()) > kMostLessons)
            return std::nullopt;
        const auto name = xml.name();
        if (depth == 1) {
            if (name != u"VpMobil")
                return std::nullopt;
            isPlan = true;
        } else if (name == u"DatumPlan") {
            if (const auto day = dateIn(valueOf(xml)))
                result.day = *day;
            --depth;
        } else if (name == u"zeitstempel") {
            result.madeAt = stampOf(valueOf(xml));
            --depth;
        } else if (name == u"Kurz") {
            // Holds for the lessons that follow, until the next class name.
            schoolClass = valueOf(xml);
            --depth;
        } else if (name == u"Std") {
            lesson.emplace();
        } else if (lesson && (name == u"St" || name == u"Beginn" || name == u"Ende" ||
                              name == u"Fa" || name == u"Le" || name == u"Ra" || name == u"If")) {
            // The marks are attributes of the start tag, so they are read before valueOf moves on.
            // One marked child is enough for the lesson.
            lesson->changed = lesson->changed || marksChange(xml);
            const std::string value = valueOf(xml);
            --depth;
            if (name == u"St")
                lesson->period = value;
            else if (name == u"Beginn")
                lesson->begin = value;
            else if (name == u"Ende")
                lesson->end = value;
            else if (name == u"Fa")
                lesson->subject = value;
            else if (name == u"Le")
                lesson->teacher = value;
            else if (name == u"Ra")
                lesson->room = value;
            else
                lesson->info = value;
        } else if (name == u"ZiZeile") {
            if (std::string line = valueOf(xml); !line.empty())
                result.plan.messages.push_back({std::move(line), result.day});
            --depth;
        }
    }
    // A file that breaks off is an XML error too, so half a day never passes for a whole one.
    if (xml.hasError() || !isPlan || !result.day.known())
        return std::nullopt;
    // A message may stand before the date in the file, so the day is set again now that it is
    // known.
    for (PlanMessage& message : result.plan.messages)
        message.day = result.day;
    for (auto& [klass, l] : lessons) {
        const std::string time = l.begin.empty() ? std::string() : l.begin + "–" + l.end;
        PlanRow row({PlanCell(klass), PlanCell(dateText(result.day)), PlanCell(l.period),
                     PlanCell(time), PlanCell(l.subject), PlanCell(l.teacher), PlanCell(l.room),
                     PlanCell(l.info)});
        row.schoolClass = klass;
        row.date = result.day;
        row.period = l.period;
        row.subject = l.subject;
        row.startMinute = minutesOf(l.begin);
        row.endMinute = minutesOf(l.end);
        result.plan.rows.push_back(std::move(row));
    }
    return result;
}

} // namespace mirvel
