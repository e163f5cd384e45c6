// The text work of one refresh (section cut, plan document, CR LF joining)
// against memcpy of the same bytes, measured side by side in one run.

#include "page_maker.h"
#include "service/plan_text.h"

#include "bench_util.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

int main() {
    std::printf("%-28s %10s %12s %12s %8s\n", "refresh text work", "page MB", "GB/s", "memcpy GB/s",
                "ratio");
    for (std::size_t mb : {1, 16}) {
        const std::string page = mirvel::bench::makePlanPage(mb << 20);
        std::vector<char> copy(page.size());
        std::size_t sink = 0;
        const int runs = mb == 1 ? 200 : 20;
        // As in the program: the fetched page turns into the document in
        // place, and the view's bytes reuse the buffer of the last refresh.
        std::string work;
        std::string viewBytes;
        double pipeline = 1e9;
        for (int i = 0; i < runs; ++i) {
            work = page;
            pipeline = std::min(pipeline, mirvel::bench::bestSeconds(1, [&] {
                                    mirvel::toPlanDocument(work);
                                    mirvel::joinLinesCrLf(work, viewBytes);
                                }));
            sink += viewBytes.size();
        }
        double memcpyTime = mirvel::bench::bestSeconds(runs, [&] {
            std::memcpy(copy.data(), page.data(), page.size());
            sink += static_cast<unsigned char>(copy[page.size() / 2]);
        });
        const double gb = double(page.size()) / 1e9;
        std::printf("%-28s %10zu %12.2f %12.2f %8.2f\n", "cut + document + CR LF", mb,
                    gb / pipeline, gb / memcpyTime, pipeline / memcpyTime);
        mirvel::bench::summaryRow(mirvel::bench::cell("refresh text work, %zu MB page", mb),
                                  mirvel::bench::cell("%.1f GB/s", gb / pipeline),
                                  mirvel::bench::cell("`memcpy` %.1f GB/s", gb / memcpyTime),
                                  mirvel::bench::cell("%.2f", pipeline / memcpyTime), "≥ 1 GB/s",
                                  gb / pipeline >= 1);
        if (sink == 0)
            std::puts("");
    }
}
