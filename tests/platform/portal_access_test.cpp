// Which desktops ask the user before their portal gives a screenshot, and what the permission store's
// answer says of Korvane's access: the options dialog shows its row, and its state, from these.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/portal/access.h"

namespace norvello::portal {
namespace {

TEST(PortalAccess, OnlyGnomeOnWaylandAsksFirst) {
  struct Case {
    const char* current_desktop;
    const char* wayland_display;
    bool asks;
  };
  const Case cases[] = {
      {"GNOME", "wayland-0", true},
      {"ubuntu:GNOME", "wayland-0", true},
      {"GNOME-Classic:GNOME", "wayland-1", true},
      {"GNOME:", "wayland-0", true},
      {"GNOME", "", false},  // GNOME on X11: Korvane reads the desktop itself
      {"KDE", "wayland-0", false},
      {"sway", "wayland-1", false},
      {"", "wayland-0", false},
      {"GNOME-Classic", "wayland-0", false},
      {"gnome", "wayland-0", false},  // the names are compared as written
      {"XFCE:GNOMEish", "wayland-0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DesktopPortalAsks(c.current_desktop, c.wayland_display), c.asks)
        << "'" << c.current_desktop << "' on '" << c.wayland_display << "'";
}

TEST(PortalAccess, TheStoredWordForProgramsThatAreNotSandboxedIsTheAccess) {
  struct Case {
    const char* reply;  // GVariant text, or nullptr for an error
    const char* error;
    ShotAccess access;
  };
  const Case cases[] = {
      {"({'': ['yes']}, <byte 0>)", "", ShotAccess::kAllowed},
      {"({'': ['no']}, <byte 0>)", "", ShotAccess::kDenied},
      {"({'org.example.App': ['no'], '': ['yes']}, <byte 0>)", "", ShotAccess::kAllowed},
      {"({'org.example.App': ['yes']}, <byte 0>)", "", ShotAccess::kNotAsked},  // a sandboxed app's, not ours
      {"(@a{sas} {}, <byte 0>)", "", ShotAccess::kNotAsked},
      {"({'': ['ask']}, <byte 0>)", "", ShotAccess::kNotAsked},
      {"({'': @as []}, <byte 0>)", "", ShotAccess::kNotAsked},
      {"({'': ['yes', 'no']}, <byte 0>)", "", ShotAccess::kNotAsked},  // the portal ignores it and asks
      {"({'': ['YES']}, <byte 0>)", "", ShotAccess::kNotAsked},
      {"('yes', <byte 0>)", "", ShotAccess::kUnknown},
      {nullptr, "org.freedesktop.portal.Error.NotFound", ShotAccess::kNotAsked},
      {nullptr, "org.freedesktop.DBus.Error.ServiceUnknown", ShotAccess::kUnknown},
      {nullptr, "org.freedesktop.DBus.Error.NoReply", ShotAccess::kUnknown},
      {nullptr, "", ShotAccess::kUnknown},
  };
  for (const Case& c : cases) {
    GVariant* reply = nullptr;
    if (c.reply != nullptr) {
      GError* e = nullptr;
      reply = g_variant_ref_sink(g_variant_parse(nullptr, c.reply, nullptr, nullptr, &e));
      ASSERT_NE(reply, nullptr) << c.reply << ": " << e->message;
    }
    EXPECT_EQ(AccessOfLookup(reply, c.error), c.access) << (c.reply != nullptr ? c.reply : c.error);
    if (reply != nullptr) g_variant_unref(reply);
  }
}

}  // namespace
}  // namespace norvello::portal
