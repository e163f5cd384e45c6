#pragma once

#include <QString>
#include <functional>

namespace mirvel {

enum class BoxKind { Plain, Error };

// Every modal box of the program goes through here, so that tests can answer
// it through a hook instead of a window that waits for a click.
using MessageBoxHook = std::function<void(BoxKind kind, const QString& title, const QString& text)>;
void setMessageBoxHook(MessageBoxHook hook);

// Modal, centred, one OK button; window messages go on being served while it
// is open. Shown over the dialog that has the keyboard, as its own.
void showMessageBox(BoxKind kind, const QString& title, const QString& text);

} // namespace mirvel
