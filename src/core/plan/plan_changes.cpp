#include "plan/plan_changes.h"

#include "plan/plan_dates.h"
#include "plan/plan_text.h"
#include "text/encoding.h"

#include <algorithm>
#include <unordered_map>

namespace mirvel {

namespace {

bool namedOneOf(const std::string& column, std::initializer_list<std::string_view> names) {
    std::string name = asciiLower(column);
    while (!name.empty() && (name.back() == '.' || name.back() == ':'))
        name.pop_back();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string joined(const std::vector<std::string>& cells) {
    std::string out;
    for (const std::string& cell : cells) {
        out += cell;
        out += '\x1f';
    }
    return out;
}

// What a row stands for: its class, date and period where the page tells
// them, else the cells of the date's and the period's columns.
std::string keyOf(const PlanRow& row, KeyColumns key) {
    if (!row.schoolClass.empty() || row.date.known() || !row.period.empty())
        return row.schoolClass + '\x1f' + (row.date.known() ? dateText(row.date) : "") + '\x1f' +
               row.period + '\x1f';
    auto cell = [&](std::size_t i) { return i < row.cells.size() ? row.cells[i] : std::string(); };
    return cell(key.date) + '\x1f' + cell(key.period);
}

// Cells that stand for nothing: plans fill them with dashes.
bool saysNothing(std::string_view cell) {
    return cell.empty() || cell == "-" || cell == "--" || cell == "---" || cell == "\u2013" ||
           cell == "\u2014" || cell == "?";
}

} // namespace

KeyColumns keyColumnsOf(const std::vector<std::string>& columns) {
    KeyColumns key;
    bool date = false;
    bool period = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!date && namedOneOf(columns[i], {"datum", "tag", "date", "day"})) {
            key.date = i;
            date = true;
        } else if (!period && namedOneOf(columns[i], {"std", "stunde", "stunden", "h", "period",
                                                      "lesson", "einheit"})) {
            key.period = i;
            period = true;
        }
    }
    return key;
}

PlanChanges comparePlans(const PlanRows& before, const PlanRows& after) {
    std::unordered_map<std::string, std::size_t> old;
    for (const PlanRow& row : before.rows)
        ++old[joined(row.cells)];
    std::vector<const PlanRow*> added;
    for (const PlanRow& row : after.rows) {
        auto it = old.find(joined(row.cells));
        if (it != old.end() && it->second > 0)
            --it->second;
        else
            added.push_back(&row);
    }
    // What is left of the old rows is gone; each may be the old version of
    // an added row with the same date and period.
    std::unordered_map<std::string, std::vector<const PlanRow*>> goneByKey;
    std::vector<const PlanRow*> unpaired;
    const KeyColumns oldKey = keyColumnsOf(before.columns);
    for (const PlanRow& row : before.rows) {
        auto it = old.find(joined(row.cells));
        if (it->second == 0)
            continue;
        --it->second;
        goneByKey[keyOf(row, oldKey)].push_back(&row);
    }
    PlanChanges changes;
    const KeyColumns newKey = keyColumnsOf(after.columns);
    // Changed rows and their old versions, to be told in the new plan's
    // order.
    std::vector<std::pair<const PlanRow*, const PlanRow*>> pairs;
    // Where a class has two rows in one period, the subject tells them
    // apart; a row whose subject changed still stands for the one before.
    for (const bool bySubject : {true, false}) {
        for (const PlanRow*& row : added) {
            if (!row)
                continue;
            auto it = goneByKey.find(keyOf(*row, newKey));
            if (it == goneByKey.end())
                continue;
            auto match =
                std::find_if(it->second.begin(), it->second.end(), [&](const PlanRow* old) {
                    return !bySubject || old->subject == row->subject;
                });
            if (match == it->second.end())
                continue;
            pairs.push_back({row, *match});
            it->second.erase(match);
            row = nullptr;
        }
    }
    for (const PlanRow* row : added)
        if (row)
            changes.added.push_back(*row);
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [now, was] : pairs) {
        changes.changed.push_back(*now);
        changes.replaced.push_back(*was);
    }
    for (const auto& [key, rows] : goneByKey)
        for (const PlanRow* row : rows)
            unpaired.push_back(row);
    // In the old plan's order.
    std::sort(unpaired.begin(), unpaired.end());
    for (const PlanRow* row : unpaired)
        changes.gone.push_back(*row);
    for (const std::string& message : after.messages)
        if (std::find(before.messages.begin(), before.messages.end(), message) ==
                before.messages.end() &&
            std::find(changes.newMessages.begin(), changes.newMessages.end(), message) ==
                changes.newMessages.end())
            changes.newMessages.push_back(message);
    return changes;
}

std::string rowSummary(const PlanRow& row) {
    std::string out;
    for (const std::string& cell : row.cells) {
        if (saysNothing(cell))
            continue;
        if (!out.empty())
            out += ", ";
        out += cell;
    }
    return out;
}

std::string changeNoticeText(const PlanChanges& changes) {
    constexpr std::size_t kMostLines = 3;
    std::string out;
    std::size_t told = 0;
    auto tell = [&](std::string_view label, const std::vector<PlanRow>& rows) {
        for (const PlanRow& row : rows) {
            if (told == kMostLines)
                return;
            if (told++ > 0)
                out += '\n';
            out += label;
            out += rowSummary(row);
        }
    };
    tell("Neu: ", changes.added);
    tell("Geändert: ", changes.changed);
    tell("Entfällt nicht mehr: ", changes.gone);
    for (const std::string& message : changes.newMessages) {
        if (told == kMostLines)
            break;
        if (told++ > 0)
            out += '\n';
        out += "Neue Nachricht: " + message;
    }
    if (changes.count() > told)
        out += "\nund " + std::to_string(changes.count() - told) + " weitere";
    return out;
}

std::string markRowsForView(std::string_view document, std::vector<std::size_t> tagEnds) {
    std::string text = asUtf8(document);
    if (tagEnds.empty())
        return text;
    constexpr std::string_view kMark = " data-mirvel-new";
    // Ahead of the plan's own colours, inline ones included.
    constexpr std::string_view kStyle =
        "<style>tr[data-mirvel-new] > td, tr[data-mirvel-new] > th, tr[data-mirvel-new] "
        "{ background: #fff3a6 !important; color: #000 !important; }</style>";
    std::sort(tagEnds.begin(), tagEnds.end());
    tagEnds.erase(std::unique(tagEnds.begin(), tagEnds.end()), tagEnds.end());
    const std::size_t markerEnd = [&] {
        const std::size_t at = text.find(kBeginMarker);
        return at == std::string::npos ? 0 : at + kBeginMarker.size();
    }();
    std::string out;
    out.reserve(text.size() + kStyle.size() + tagEnds.size() * kMark.size());
    std::size_t from = 0;
    bool styled = false;
    auto styleUpTo = [&](std::size_t at) {
        if (!styled && markerEnd <= at) {
            out.append(text, from, markerEnd - from);
            out += kStyle;
            from = markerEnd;
            styled = true;
        }
    };
    for (std::size_t at : tagEnds) {
        if (at > text.size())
            break;
        styleUpTo(at);
        out.append(text, from, at - from);
        out += kMark;
        from = at;
    }
    styleUpTo(text.size());
    out.append(text, from, std::string::npos);
    return out;
}

} // namespace mirvel
