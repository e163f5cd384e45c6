#pragma once

#include "notices/notice.h"

#include <QWidget>

namespace mirvel {

// A balloon tip of our own near the tray icon: title, text and an icon of
// its kind. Unlike the desktop's
// notifications it can be removed on demand. A click removes it.
class BalloonTip : public QWidget {
    Q_OBJECT
public:
    BalloonTip();

    // Shows the balloon next to `icon` (the tray icon's rectangle; when it is
    // empty, the bottom right corner of the work area).
    void showAt(const QRect& icon, const QString& title, const QString& text, BalloonKind kind);

    QString title() const { return title_; }
    QString text() const { return text_; }
    BalloonKind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString title_;
    QString text_;
    BalloonKind kind_ = BalloonKind::None;
};

} // namespace mirvel
