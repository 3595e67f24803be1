// GNOME's portal asks the user once before it gives a program that is not sandboxed a screenshot, and
// keeps the answer in the permission store: Korvane, which cannot wait for that question, needs it asked
// beforehand, from Skyrift's options dialog.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

typedef struct _GVariant GVariant;  // as glib.h declares it: the header stays free of GLib's

namespace norvello::portal {

enum class ShotAccess {
  kAllowed,   // the store says yes: the portal gives Korvane the desktop
  kDenied,    // the store says no: the portal refuses without asking
  kNotAsked,  // nothing stored: the portal would ask
  kUnknown,   // no store, or an answer it does not give
};

// Whether Korvane reads the desktop through a portal that asks first on this desktop: GNOME (a name in
// XDG_CURRENT_DESKTOP's list) on Wayland (Korvane takes Wayland where WAYLAND_DISPLAY names one; on X11
// it reads the desktop itself).
bool DesktopPortalAsks(std::string_view current_desktop, std::string_view wayland_display);

// DesktopPortalAsks for this process's environment, and the portal is on the session bus (running or
// started by the bus); asks the bus for at most `patience`.
bool PortalAsksHere(std::chrono::milliseconds patience);

// What the permission store's Lookup("screenshot", "screenshot") says of programs that are not sandboxed
// (app id ""): `reply` its (a{sas}v) answer, or null and `error` the D-Bus error's name.
ShotAccess AccessOfLookup(GVariant* reply, std::string_view error);

// The permission store asked now, for at most `patience`.
ShotAccess StoredShotAccess(std::chrono::milliseconds patience);

// A non-interactive screenshot asked for on behalf of the window `parent` ("wayland:HANDLE",
// "x11:XID"), so that GNOME asks its question over that window and stores the answer. It runs on the
// thread's default main context (GTK's) and does not wait: `answered` is called there once, when the
// portal has answered (its picture, if any, removed) or failed. Destroying the request before that
// withdraws it and `answered` is not called.
class ShotAccessRequest {
 public:
  ShotAccessRequest(const std::string& parent, std::function<void()> answered);
  ~ShotAccessRequest();
  ShotAccessRequest(const ShotAccessRequest&) = delete;
  ShotAccessRequest& operator=(const ShotAccessRequest&) = delete;

  struct State;

 private:
  State* state_;  // outlives the request while GIO still holds it
};

}  // namespace norvello::portal
