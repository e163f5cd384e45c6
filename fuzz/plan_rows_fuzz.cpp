// The rows of any plan page, what changed, the view's marks and the forms
// for scripts: nothing crashes, and the rows keep their promises.

#include "check.h"
#include "plan/plan_changes.h"
#include "plan/plan_export.h"
#include "plan/row_marks.h"
#include "reading/plan_rows.h"
#include "service/plan_text.h"
#include "text/encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace mirvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string document(reinterpret_cast<const char*>(data), size);
    toPlanDocument(document);
    const PlanRows plan = readPlanRows(document);
    // The tagEnd positions are checked against this UTF-8 form of the page. Inside the cell loop
    // the name text means the cell's own text, and after that loop the page again.
    const std::string text = asUtf8(document);

    std::vector<std::size_t> marks;
    for (const PlanRow& row : plan.rows) {
        // A page may give rows without column names, so the count is held to the columns only when
        // there are some. The check after it holds each row to the width of the first.
        if (!plan.columns.empty())
            MIRVEL_FUZZ_CHECK(row.cells.size() == plan.columns.size());
        MIRVEL_FUZZ_CHECK(row.cells.size() == plan.rows.front().cells.size());
        bool anyText = false;
        for (const PlanCell& cell : row.cells) {
            const std::string& text = cell.text;
            anyText = anyText || !text.empty();
            MIRVEL_FUZZ_CHECK(isValidUtf8(text));
            MIRVEL_FUZZ_CHECK(text.empty() || (text.front() != ' ' && text.back() != ' '));
            MIRVEL_FUZZ_CHECK(text.find("  ") == std::string::npos);
            // Struck parts lie in order within the text, never on a blank.
            std::size_t end = 0;
            // A part may begin where the last one ended, but not overlap it. In "ab c", 0 to 2 and
            // 3 to 4 pass, while 1 to 3 fails because it ends on the blank.
            for (const TextSpan& s : cell.struck) {
                MIRVEL_FUZZ_CHECK(s.begin >= end && s.begin < s.end && s.end <= text.size());
                MIRVEL_FUZZ_CHECK(text[s.begin] != ' ' && text[s.end - 1] != ' ');
                end = s.end;
            }
        }
        MIRVEL_FUZZ_CHECK(anyText);
        // Month and day are checked apart, so 31 February would pass here.
        MIRVEL_FUZZ_CHECK(!row.date.known() || (row.date.month >= 1 && row.date.month <= 12 &&
                                                row.date.day >= 1 && row.date.day <= 31));
        if (row.tagEnd != std::string::npos) {
            // The lower bound keeps tagEnd - 3 from wrapping. For a row tag opening at 10, tagEnd
            // is 13 and the three bytes from 10 on must be the bracket, t and r, in either case.
            MIRVEL_FUZZ_CHECK(row.tagEnd >= 3 && row.tagEnd <= text.size());
            const std::string tag = text.substr(row.tagEnd - 3, 3);
            MIRVEL_FUZZ_CHECK(tag[0] == '<' && (tag[1] | 0x20) == 't' && (tag[2] | 0x20) == 'r');
            marks.push_back(row.tagEnd);
        }
    }

    for (const std::string& text : plan.head)
        MIRVEL_FUZZ_CHECK(isValidUtf8(text) && !text.empty());
    for (const PlanMessage& message : plan.messages)
        MIRVEL_FUZZ_CHECK(isValidUtf8(message.text) && !message.text.empty());

    MIRVEL_FUZZ_CHECK(comparePlans(plan, plan).empty());
    // Coming from no rows, each row of the plan is added; going to no rows, below, each is gone.
    const PlanChanges none = comparePlans(PlanRows{plan.columns, {}}, plan);
    MIRVEL_FUZZ_CHECK(none.added.size() == plan.rows.size() && none.gone.empty());
    const PlanChanges all = comparePlans(plan, PlanRows{});
    MIRVEL_FUZZ_CHECK(all.gone.size() == plan.rows.size() && all.added.empty());
    changeNoticeText(none);

    // Marking rows for the view changes no row.
    const PlanRows marked = readPlanRows(markRowsForView(document, marks));
    // The sizes are compared first because the loop indexes marked.rows with the plan's indices.
    MIRVEL_FUZZ_CHECK(marked.rows.size() == plan.rows.size());
    for (std::size_t i = 0; i < plan.rows.size(); ++i)
        MIRVEL_FUZZ_CHECK(marked.rows[i].cells == plan.rows[i].cells);

    // The results are dropped, since these calls only have to end without a crash. The calendar
    // gets the same rows as current and as cancelled.
    planAsText(plan, 40);
    planAsJson(plan, 0);
    planAsCsv(plan);
    planAsIcs(plan, 1797318720, plan.rows);
    return 0;
}
