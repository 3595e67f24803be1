#!/usr/bin/python3
# A stand-in for the login manager on a private system bus, for xss-lock in the end-to-end tests: one
# session, an idle hint it keeps, a sleep inhibitor, and a way for the test to say "the machine goes to
# sleep" (PrepareForSleep) or "lock the session" (the session's Lock).
#   login_manager_stand_in.py READY_FILE
# The test sends the signals with gdbus, calling org.freedesktop.login1.Manager.Sleep / LockSessions here.
import os
import sys

from gi.repository import Gio, GLib

MANAGER = """
<node><interface name="org.freedesktop.login1.Manager">
  <method name="GetSession"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  <method name="GetSessionByPID"><arg type="u" direction="in"/><arg type="o" direction="out"/></method>
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="h" direction="out"/></method>
  <method name="Sleep"/>
  <method name="LockSessions"/>
  <signal name="PrepareForSleep"><arg type="b"/></signal>
</interface></node>"""
SESSION = """
<node><interface name="org.freedesktop.login1.Session">
  <method name="SetIdleHint"><arg type="b" direction="in"/></method>
  <property name="IdleHint" type="b" access="read"/>
  <signal name="Lock"/>
  <signal name="Unlock"/>
</interface></node>"""
SESSION_PATH = "/org/freedesktop/login1/session/c1"

bus = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)
idle = [False]
inhibitors = []


def on_manager(connection, sender, path, interface, method, params, invocation):
    if method in ("GetSession", "GetSessionByPID"):
        invocation.return_value(GLib.Variant("(o)", (SESSION_PATH,)))
    elif method == "Inhibit":
        read_end, write_end = os.pipe()
        inhibitors.append(read_end)
        fds = Gio.UnixFDList.new()
        index = fds.append(write_end)
        os.close(write_end)
        invocation.return_value_with_unix_fd_list(GLib.Variant("(h)", (index,)), fds)
    elif method == "Sleep":
        connection.emit_signal(None, path, interface, "PrepareForSleep", GLib.Variant("(b)", (True,)))
        invocation.return_value(None)
    elif method == "LockSessions":
        connection.emit_signal(None, SESSION_PATH, "org.freedesktop.login1.Session", "Lock", None)
        invocation.return_value(None)


def on_session(connection, sender, path, interface, method, params, invocation):
    if method == "SetIdleHint":
        idle[0] = params.unpack()[0]
    invocation.return_value(None)


def session_property(connection, sender, path, interface, name):
    return GLib.Variant("b", idle[0])


bus.register_object(
    "/org/freedesktop/login1", Gio.DBusNodeInfo.new_for_xml(MANAGER).interfaces[0], on_manager, None, None)
bus.register_object(
    SESSION_PATH, Gio.DBusNodeInfo.new_for_xml(SESSION).interfaces[0], on_session, session_property, None)


def ready(*_):
    with open(sys.argv[1], "w") as f:
        f.write("ready\n")


Gio.bus_own_name_on_connection(bus, "org.freedesktop.login1", Gio.BusNameOwnerFlags.NONE, ready, None)
GLib.MainLoop().run()
