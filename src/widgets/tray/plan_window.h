#pragma once

#include "config/access.h"
#include "qt/file_dialog.h"
#include "slide/slide.h"
#include "theme/style.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QActionGroup;
class QMenu;

namespace mirvel {

class PlanView;
class HeaderPanel;
class StatusLine;
class TrayIcon;
class WindowPlacer;

// The placement the platform Qt runs on allows.
WindowPlacement windowPlacementOfThisPlatform();

// The borderless window that slides up from the tray: a panel with the plan
// view and the popup menu, brought by the tray icon it is given. It shows
// what it is given and says what the user asked for; what a command does is
// decided elsewhere. How it comes and goes is its placer's (WindowPlacer):
// the slide where the program places its windows, the toggle where the
// compositor does.
class PlanWindow : public QWidget {
    Q_OBJECT
public:
    // The popup menu's items, in menu order.
    struct MenuItems {
        // "Anzeigen" while the window is down, "Ausblenden" while it is up.
        QAction* showOrHide;
        QAction* refresh;
        QMenu* intervals;
        // One item for each entry of kIntervals, in its order.
        std::array<QAction*, 6> interval;
        // Choosing the marked interval clears its mark.
        QActionGroup* intervalGroup;
        QAction* saveAs;
        QAction* options;
        QAction* autostart;
        QAction* quit;
    };

    // The icon outlives the window.
    explicit PlanWindow(TrayIcon& trayIcon, WindowPlacement placement = WindowPlacement::Slide,
                        QWidget* parent = nullptr);
    ~PlanWindow() override;

    WindowPlacement placement() const { return placement_; }

    PlanView& planView() { return *planView_; }
    // The popup menu: the tray icon's, the caption's and the alert's.
    QMenu& menu() { return *menu_; }
    const MenuItems& items() const { return items_; }
    // Paints the panel and the status line in the style's colours.
    void applyStyle(const Style& style);

    // Shows a plan document, its lines ended by CR LF, in the view, after
    // the blank page the view passes through first; the view shares its
    // bytes. False, and nothing changes, when the view is not ready even
    // with a fresh renderer.
    bool showPlanDocument(std::shared_ptr<const std::string> document);
    // The line above the plan that says how fresh it is; empty: none.
    void setStatusLine(const QString& line);
    // The line offers to open the options at the field that mends what
    // failed, until the next line.
    void offerOptionsInStatusLine(AccessField field);
    // Marks the interval item at a position of kIntervals.
    void markInterval(std::size_t position);
    // The window's place at start: at the right edge of the screen.
    void placeAtRightEdge();

    // Shows the window as pointing at the icon does, asked for from outside
    // (a second start, "--show"); it stays up until pointed at.
    void showOnRequest();
    // Shows the window where there is no tray to bring it.
    void showRisen();
    // A tray host came after the start: the window goes into the tray.
    void trayArrived();

    // The desktop session ends: closing then asks for nothing.
    void endWithSession() { sessionEnding_ = true; }

signals:
    void refreshRequested();
    void intervalChosen(std::int32_t interval);
    // The user chose a file to save the plan in.
    void saveAsChosen(const QString& path);
    void optionsRequested();
    // The line's offer taken: the options, at the field it named.
    void accessFixRequested(AccessField field);
    // The autostart item's mark, already flipped.
    void autostartChosen(bool on);
    // The user ended the program (not the desktop session).
    void closed();

public:
    // The window is arranged as it comes up.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the window away: "Ausblenden", Esc, the close button, a dialog.
    void putAway();
    void createPlacer();
    void createMenu();
    void createViewMenu();
    // Measuring the status line loads the fonts: a window that is down is
    // arranged when it comes up.
    void placeView();
    void arrange();
    void chooseSaveFile();
    // A dialog comes: the window sinks, as desktops keep it above dialogs.
    void makeRoomForDialog();
    void styleStatusLine(const Style& style);

    TrayIcon& trayIcon_;
    HeaderPanel* panel_;
    PlanView* planView_;
    StatusLine* statusLine_;
    // The field the line's offer opens the options at.
    AccessField faultyField_ = AccessField::Server;
    QMenu* menu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    MenuItems items_{};
    FileDialog saveDialog_;
    WindowPlacement placement_;
    WindowPlacer* placer_ = nullptr;

    bool sessionEnding_ = false;
};

} // namespace mirvel
