/*
 * Sets the form up from the config file. A stored interval that intervalChoice turns down is
 * overwritten with the default in the file, and the value read back afterwards is what Timer1 ends
 * up with.
 */
#include "../config/config_file.h"
#include "../core/interval.h"
#include "../platform/timer.h"
#include "../tray/form1.h"

#include <QGuiApplication>
#include <QScreen>

namespace mirvel {

void TForm1::FormCreate() {
    ConfigFile config;

    if (!intervalChoice(config.readInt(Key::Int))) {
        Timer1->setInterval(kDefaultInterval);
        config.writeInt(Key::Int, kDefaultInterval);
    }

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - width(), y());

    // An interval that does not read back keeps the designed two minutes.
    const std::int32_t interval = config.readInt(Key::Int);
    Timer1->setInterval(interval == -1 ? 120000 : interval);

    if (config.readInt(Key::Opens) == -1)
        config.writeInt(Key::Opens, 0);

    FAutoSavePath = config.readText(Key::Auto);
    FNotifyMode = static_cast<std::uint8_t>(config.readInt(Key::F5));

    // Called directly and last, with the interval, FAutoSavePath and FNotifyMode already set.
    Timer1Timer();
}

} // namespace mirvel
