#include "tray/plan_window.h"
#include "update/form4.h"
#include "widgets/fixture.h"
#include "widgets/url_sink.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

namespace mirvel {
namespace {

class Update : public test::WindowTest {};

bool noticeShowing(const PlanWindow& form) {
    return form.Form4 && form.Form4->isVisible();
}

TEST_F(Update, NoticeFollowsTheVersionBodyAndTheSwitch) {
    struct Case {
        const char* body;
        const char* update; // nullptr: key missing
        bool shown;
    };
    for (const Case& c :
         {Case{"9", nullptr, true}, Case{"9", "0", false}, Case{"9", "-1", true},
          Case{"9", "1", true}, Case{"9", "abc", true}, Case{"8", nullptr, false},
          Case{"-3", nullptr, false}, Case{"  12", nullptr, true}, Case{"12\n", nullptr, false},
          Case{"$10", nullptr, true}, Case{"", nullptr, false}}) {
        versionBody = c.body;
        store(std::string("[prefs]\nopens=0\n") +
              (c.update ? std::string("Update=") + c.update + "\n" : ""));
        PlanWindow form(*Application::instance());
        EXPECT_EQ(noticeShowing(form), c.shown)
            << "[" << c.body << "] Update=" << (c.update ? c.update : "-");
    }
}

TEST_F(Update, OneNoticeLeftAsItIsAndBackAfterClosing) {
    versionBody = "9";
    PlanWindow form(*Application::instance());
    ASSERT_TRUE(noticeShowing(form));
    TForm4* first = form.Form4.get();
    EXPECT_EQ(first->windowTitle(), "Mirvel");
    EXPECT_EQ(first->size(), QSize(222, 128));
    EXPECT_EQ(first->Label1->text() + " " + first->Label2->text() + " " + first->Label3->text(),
              "Es gibt eine neuere Version von diesem Programm.");

    form.Aktualisieren1Click();
    EXPECT_EQ(form.Form4.get(), first);

    const bool endedBefore = Application::instance()->Terminated();
    first->close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(Application::instance()->Terminated(), endedBefore) << "closing ends nothing";
    form.Aktualisieren1Click();
    EXPECT_EQ(form.Form4.get(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(Update, ButtonsOpenTheDownloadPageOrJustHide) {
    versionBody = "9";
    test::ScopedEnv download("MIRVEL_DOWNLOAD_URL", "http://127.0.0.1:9/mirvel/");
    test::UrlSink sink;
    QDesktopServices::setUrlHandler("http", &sink, "open");
    PlanWindow form(*Application::instance());
    ASSERT_TRUE(noticeShowing(form));
    form.Form4->Button2->click();
    EXPECT_FALSE(form.Form4->isVisible());
    EXPECT_TRUE(sink.opened.isEmpty());

    form.Aktualisieren1Click();
    form.Form4->Button1->click();
    EXPECT_FALSE(form.Form4->isVisible());
    EXPECT_EQ(sink.opened, QList<QUrl>{QUrl("http://127.0.0.1:9/mirvel/")});
    QDesktopServices::unsetUrlHandler("http");
}

TEST_F(Update, FailingVersionServerLeavesThePlanAlone) {
    for (int status : {404, 500}) {
        versionBody = "9";
        versionStatus = status;
        PlanWindow form(*Application::instance());
        EXPECT_FALSE(noticeShowing(form));
        EXPECT_NE(form.FPlan.find("Mathematik"), std::string::npos);
        EXPECT_TRUE(boxes.empty());
    }
    test::ScopedEnv unreachable("MIRVEL_VERSION_URL", "http://127.0.0.1:1/version.txt");
    PlanWindow form(*Application::instance());
    EXPECT_FALSE(noticeShowing(form));
    EXPECT_NE(form.FPlan.find("Mathematik"), std::string::npos);
}

TEST_F(Update, RefreshErrorSkipsTheCheckOfThatTick) {
    versionBody = "9";
    store("[prefs]\nopens=0\n[save]\nauto=" + (dir / "missing" / "p.html").string() + "\n");
    PlanWindow form(*Application::instance());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(noticeShowing(form));
}

} // namespace
} // namespace mirvel
