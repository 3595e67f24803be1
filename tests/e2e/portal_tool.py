#!/usr/bin/python3
"""The desktop portal as the end-to-end tests use it, on the session bus:
  portal_tool.py shot FILE      a non-interactive screenshot of the desktop, moved to FILE (exit 0), or
                                exit 1 with the reason; waits at most 20 s for the answer
  portal_tool.py allow|deny     stores the answer of the access dialog for the screenshots of host programs
  portal_tool.py forget         stores none: the portal asks again (a dialog)
  portal_tool.py key KEYCODE    a key (evdev code) pressed and released through mutter's remote desktop
  portal_tool.py press CODE[+CODE...]  keys held together (a modifier first), pressed once, the same way
  portal_tool.py move           the pointer moved a little, the same way"""
import os
import shutil
import sys
import time

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def permission_store():
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None,
                                  "org.freedesktop.impl.portal.PermissionStore",
                                  "/org/freedesktop/impl/portal/PermissionStore",
                                  "org.freedesktop.impl.portal.PermissionStore", None)


def shot(target):
    token = "e2e%d" % os.getpid()
    sender = bus.get_unique_name()[1:].replace(".", "_")
    path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender, token)
    loop = GLib.MainLoop()
    answer = {}

    def on_response(_conn, _sender, _path, _iface, _signal, params):
        answer["code"], answer["results"] = params.unpack()
        loop.quit()

    # Listened for before the call: the answer may come before the call returns.
    bus.signal_subscribe("org.freedesktop.portal.Desktop", "org.freedesktop.portal.Request", "Response",
                         path, None, Gio.DBusSignalFlags.NONE, on_response)
    bus.call_sync("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                  "org.freedesktop.portal.Screenshot", "Screenshot",
                  GLib.Variant("(sa{sv})", ("", {"handle_token": GLib.Variant("s", token),
                                                 "interactive": GLib.Variant("b", False)})),
                  GLib.VariantType("(o)"), Gio.DBusCallFlags.NONE, 20000, None)
    GLib.timeout_add(20000, loop.quit)
    loop.run()
    if "code" not in answer:
        print("no answer in 20 s")
        return 1
    if answer["code"] != 0:
        print("answer %d" % answer["code"])
        return 1
    source = Gio.File.new_for_uri(answer["results"]["uri"]).get_path()
    shutil.move(source, target)
    return 0


def remote_session():
    remote = Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, "org.gnome.Mutter.RemoteDesktop",
                                    "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", None)
    session_path = remote.call_sync("CreateSession", None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    session = Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, "org.gnome.Mutter.RemoteDesktop",
                                     session_path, "org.gnome.Mutter.RemoteDesktop.Session", None)
    session.call_sync("Start", None, Gio.DBusCallFlags.NONE, 5000, None)
    # The clients bind the new virtual devices first.
    time.sleep(0.5)
    return session


def key(keycode):
    session = remote_session()
    # mutter makes its virtual keyboard with the first key, which the clients then miss: a second one
    # a moment later is the one that arrives.
    for _ in range(2):
        for pressed in (True, False):
            session.call_sync("NotifyKeyboardKeycode", GLib.Variant("(ub)", (keycode, pressed)),
                              Gio.DBusCallFlags.NONE, 5000, None)
        time.sleep(1)
    session.call_sync("Stop", None, Gio.DBusCallFlags.NONE, 5000, None)
    return 0


def press(chord):
    session = remote_session()
    # The key that makes mutter's virtual keyboard, which the clients miss, is a Shift alone: the chord
    # itself then arrives once.
    for pressed in (True, False):
        session.call_sync("NotifyKeyboardKeycode", GLib.Variant("(ub)", (42, pressed)), Gio.DBusCallFlags.NONE, 5000, None)
    time.sleep(1)
    for code, pressed in [(c, True) for c in chord] + [(c, False) for c in reversed(chord)]:
        session.call_sync("NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, pressed)), Gio.DBusCallFlags.NONE, 5000, None)
        time.sleep(0.05)
    time.sleep(0.5)
    session.call_sync("Stop", None, Gio.DBusCallFlags.NONE, 5000, None)
    return 0


def move():
    session = remote_session()
    for step in (40, 40, 40):
        session.call_sync("NotifyPointerMotionRelative", GLib.Variant("(dd)", (step, step)),
                          Gio.DBusCallFlags.NONE, 5000, None)
        time.sleep(0.1)
    time.sleep(0.5)
    session.call_sync("Stop", None, Gio.DBusCallFlags.NONE, 5000, None)
    return 0


def main(args):
    if args[:1] == ["shot"] and len(args) == 2:
        return shot(args[1])
    if args in (["allow"], ["deny"]):
        permission_store().call_sync("SetPermission", GLib.Variant("(sbssas)", (
            "screenshot", True, "screenshot", "", ["yes" if args[0] == "allow" else "no"])),
            Gio.DBusCallFlags.NONE, 5000, None)
        return 0
    if args == ["forget"]:
        try:
            permission_store().call_sync("DeletePermission", GLib.Variant("(sss)", ("screenshot", "screenshot", "")),
                                         Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error as e:
            if "NotFound" not in e.message:
                raise
        return 0
    if args[:1] == ["key"] and len(args) == 2:
        return key(int(args[1]))
    if args[:1] == ["press"] and len(args) == 2:
        return press([int(code) for code in args[1].split("+")])
    if args == ["move"]:
        return move()
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except GLib.Error as e:
        print(e.message)
        sys.exit(1)
