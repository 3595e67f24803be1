#!/usr/bin/python3
# A stand-in for GNOME's session manager on the session bus, for the idle service's test: IsInhibited
# answers true for the idle flag (8) while INHIBIT_FILE exists, and each question is appended to ASKED_FILE.
#   session_manager_stand_in.py INHIBIT_FILE ASKED_FILE READY_FILE
import os
import sys

from gi.repository import Gio, GLib

MANAGER = """
<node><interface name="org.gnome.SessionManager">
  <method name="IsInhibited"><arg type="u" direction="in"/><arg type="b" direction="out"/></method>
</interface></node>"""

inhibit_file, asked_file, ready_file = sys.argv[1:4]


def on_call(connection, sender, path, interface, method, params, invocation):
    flags = params.unpack()[0]
    inhibited = bool(flags & 8) and os.path.exists(inhibit_file)
    with open(asked_file, "a") as asked:
        asked.write(f"{flags} {'inhibited' if inhibited else 'free'}\n")
    invocation.return_value(GLib.Variant("(b)", (inhibited,)))


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.register_object("/org/gnome/SessionManager", Gio.DBusNodeInfo.new_for_xml(MANAGER).interfaces[0], on_call)


def on_name(*_):
    open(ready_file, "w").close()


Gio.bus_own_name_on_connection(bus, "org.gnome.SessionManager", Gio.BusNameOwnerFlags.NONE, on_name, None)
GLib.MainLoop().run()
