#pragma once

#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <string>

namespace mirvel {

class Application;
class BrowserView;
class Timer;

// The main window: the plan view, the refresh timer and the refresh.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Loads the designed component state, then runs FormCreate; an error in
    // FormCreate goes to the standard error box and skips its remaining steps.
    explicit TForm1(Application& application);

    // The four access values: school number, user name, password, class.
    void Link(std::string& school, std::string& user, std::string& pwd, std::string& klass) const;
    void MirvelAnzeigen();
    void Timer1Timer();
    void Aktualisieren1Click();
    void HtmlAnzeigen(const std::string& html);

    Timer* Timer1;
    BrowserView* WebBrowser1;

    std::string FPlan;
    std::string FAutoSavePath;
    std::uint8_t FNotifyMode = 0;

private:
    void FormCreate();
    void WebBrowser1NewWindow2(bool& cancel);
    void WebBrowser1NavigateComplete2(const QUrl& url);

    // The bytes handed to the view, kept so that their memory is reused.
    std::string FViewBytes;
    Application& application_;
};

} // namespace mirvel
