#!/usr/bin/python3
"""A fullscreen GTK window showing one picture: the desktop of a compositor that has no wallpaper of its
own (a plain KWin). Usage: show_picture.py PICTURE"""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title="desktop")
window.add(Gtk.Image.new_from_file(sys.argv[1]))
window.connect("destroy", Gtk.main_quit)
window.show_all()
window.fullscreen()
Gtk.main()
