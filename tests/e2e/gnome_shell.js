// What a user of GNOME Shell sees and types, for the end-to-end scenarios.
// The shell lists windows and takes pictures only for the desktop portal,
// so this takes the portal's bus name first (a private session bus has no
// portal of its own).
//   gjs gnome_shell.js windows          a JSON line for each window
//   gjs gnome_shell.js picture FILE     a picture of the screen
//   gjs gnome_shell.js keyboard         a keyboard on the seat until its
//       input ends: it prints "ready", then types each line of X key
//       symbols (numbers) it reads, each key pressed and let go
const {Gio, GLib} = imports.gi;

function call(connection, name, path, iface, method, args, type) {
    return connection
        .call_sync(name, path, iface, method, args, type ? new GLib.VariantType(type) : null,
            Gio.DBusCallFlags.NONE, -1, null)
        .deepUnpack();
}

function windows(connection) {
    const [list] = call(connection, 'org.gnome.Shell.Introspect', '/org/gnome/Shell/Introspect',
        'org.gnome.Shell.Introspect', 'GetWindows', null, '(a{ta{sv}})');
    for (const properties of Object.values(list)) {
        const window = {};
        for (const [key, value] of Object.entries(properties))
            window[key] = value.deepUnpack();
        print(JSON.stringify(window));
    }
}

function picture(connection, file) {
    call(connection, 'org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot',
        'org.gnome.Shell.Screenshot', 'Screenshot', new GLib.Variant('(bbs)', [false, false, file]),
        '(bs)');
}

// A remote desktop session of the shell's own is its only way to type
// here. Its key codes reach no window on the headless backend; key symbols
// do. It stays for the whole run: a seat whose only keyboard goes away
// takes the keyboard focus from the window with it.
function keyboard(connection) {
    const desktop = 'org.gnome.Mutter.RemoteDesktop';
    const [session] = call(connection, desktop, '/org/gnome/Mutter/RemoteDesktop', desktop,
        'CreateSession', null, '(o)');
    const iface = `${desktop}.Session`;
    call(connection, desktop, session, iface, 'Start', null, null);
    print('ready');
    const input = new Gio.DataInputStream({
        base_stream: new Gio.UnixInputStream({fd: 0, close_fd: false}),
    });
    for (;;) {
        const [line] = input.read_line_utf8(null);
        if (line === null)
            break;
        for (const symbol of line.split(/\s+/).filter(Boolean)) {
            for (const pressed of [true, false]) {
                call(connection, desktop, session, iface, 'NotifyKeyboardKeysym',
                    new GLib.Variant('(ub)', [Number(symbol), pressed]), null);
            }
        }
    }
    call(connection, desktop, session, iface, 'Stop', null, null);
}

const [command, ...rest] = ARGV;
let failed = false;
function run(what, connection) {
    try {
        what(connection);
    } catch (e) {
        printerr(e.message);
        failed = true;
    }
}
if (command === 'keyboard') {
    // Typing asks no portal's right, and the name must stay free for the
    // window lists asked for meanwhile.
    run(keyboard, Gio.bus_get_sync(Gio.BusType.SESSION, null));
} else {
    const commands = {windows, picture: c => picture(c, rest[0])};
    if (!(command in commands))
        throw new Error(`unknown command: ${command}`);
    const loop = new GLib.MainLoop(null, false);
    Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.impl.portal.desktop.gtk',
        Gio.BusNameOwnerFlags.DO_NOT_QUEUE, null, connection => {
            run(commands[command], connection);
            loop.quit();
        }, () => {
            printerr('the portal name is taken');
            failed = true;
            loop.quit();
        });
    loop.run();
}
imports.system.exit(failed ? 1 : 0);
