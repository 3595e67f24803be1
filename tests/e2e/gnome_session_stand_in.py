#!/usr/bin/python3
# Stand-ins on the session bus for the idle service's test, for what a headless gnome-shell without a
# login manager does not have:
#  - GNOME's session manager: IsInhibited answers true for the idle flag (8) while INHIBIT_FILE exists,
#    and each question is appended to ASKED_FILE;
#  - GNOME's screen shield (org.gnome.ScreenSaver, which gnome-shell offers only where it can lock):
#    GetActive, and SetActive, which the test calls and which sends ActiveChanged as gnome-shell does.
#   gnome_session_stand_in.py INHIBIT_FILE ASKED_FILE READY_FILE
import os
import sys

from gi.repository import Gio, GLib

MANAGER = """
<node><interface name="org.gnome.SessionManager">
  <method name="IsInhibited"><arg type="u" direction="in"/><arg type="b" direction="out"/></method>
</interface></node>"""
SHIELD = """
<node><interface name="org.gnome.ScreenSaver">
  <method name="GetActive"><arg type="b" direction="out"/></method>
  <method name="SetActive"><arg type="b" direction="in"/></method>
  <signal name="ActiveChanged"><arg type="b"/></signal>
</interface></node>"""

inhibit_file, asked_file, ready_file = sys.argv[1:4]
shield_active = [False]
names_owned = set()


def on_manager(connection, sender, path, interface, method, params, invocation):
    flags = params.unpack()[0]
    inhibited = bool(flags & 8) and os.path.exists(inhibit_file)
    with open(asked_file, "a") as asked:
        asked.write(f"{flags} {'inhibited' if inhibited else 'free'}\n")
    invocation.return_value(GLib.Variant("(b)", (inhibited,)))


def on_shield(connection, sender, path, interface, method, params, invocation):
    if method == "GetActive":
        invocation.return_value(GLib.Variant("(b)", (shield_active[0],)))
        return
    active = params.unpack()[0]
    if active != shield_active[0]:
        shield_active[0] = active
        connection.emit_signal(None, path, interface, "ActiveChanged", GLib.Variant("(b)", (active,)))
    invocation.return_value(None)


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.register_object("/org/gnome/SessionManager", Gio.DBusNodeInfo.new_for_xml(MANAGER).interfaces[0], on_manager)
bus.register_object("/org/gnome/ScreenSaver", Gio.DBusNodeInfo.new_for_xml(SHIELD).interfaces[0], on_shield)


def on_name(_connection, name):
    names_owned.add(name)
    if len(names_owned) == 2:
        open(ready_file, "w").close()


for name in ("org.gnome.SessionManager", "org.gnome.ScreenSaver"):
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, on_name, None)
GLib.MainLoop().run()
