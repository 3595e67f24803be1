#include "skyrift/gnome/idle_service.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "skyrift/launcher.h"
#include "skyrift/posix/process.h"

namespace norvello {

namespace {

constexpr char kMonitor[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kMonitorPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char kSessionManager[] = "org.gnome.SessionManager";
constexpr char kSessionManagerPath[] = "/org/gnome/SessionManager";
constexpr char kScreenSaver[] = "org.gnome.ScreenSaver";
constexpr char kScreenSaverPath[] = "/org/gnome/ScreenSaver";
// A peer that does not answer within this cannot hold the service up.
constexpr int kCallTimeoutMs = 3000;
// How long a show is given to end after SIGTERM before the service ends without it.
constexpr guint kShowEndSeconds = 5;
// GNOME's session manager: the flag of "inhibit the session being marked as idle".
constexpr guint32 kInhibitIdle = 8;

void Say(const std::string& line) {
  std::fprintf(stderr, "skyrift: %s\n", line.c_str());
  std::fflush(stderr);
}

struct Service {
  GMainLoop* loop = nullptr;
  GDBusConnection* bus = nullptr;
  std::uint64_t interval_ms = 0;
  std::string minutes;
  std::filesystem::path own_file;
  bool monitor_seen = false;
  bool watching = false;
  guint32 watch_id = 0;
  pid_t show = 0;  // the running "skyrift /s"; 0: none
  bool quitting = false;
  int exit_code = 0;

  void Quit(int code) {
    exit_code = code;
    g_main_loop_quit(loop);
  }
};

// A method call bounded by kCallTimeoutMs; the reply, or null with `error` set.
GVariant* Call(Service& s, const char* name, const char* path, const char* interface, const char* method,
               GVariant* parameters, const char* reply_type, GError** error) {
  return g_dbus_connection_call_sync(s.bus, name, path, interface, method, parameters,
                                     G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                     kCallTimeoutMs, nullptr, error);
}

bool NobodyThere(const GError* e) {
  return g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

// A boolean answer; `otherwise` when the peer is missing or fails (said in a line unless it is missing).
bool AskBoolean(Service& s, const char* name, const char* path, const char* method, GVariant* parameters,
                bool otherwise, const char* what) {
  GError* error = nullptr;
  GVariant* reply = Call(s, name, path, name, method, parameters, "(b)", &error);
  if (reply == nullptr) {
    if (!NobodyThere(error)) Say(std::string("cannot ask ") + what + " (" + error->message + ")");
    g_error_free(error);
    return otherwise;
  }
  gboolean answer = FALSE;
  g_variant_get(reply, "(b)", &answer);
  g_variant_unref(reply);
  return answer;
}

void OnShowEnded(GPid pid, gint /*status*/, gpointer data) {
  auto& s = *static_cast<Service*>(data);
  g_spawn_close_pid(pid);
  if (s.show == pid) s.show = 0;
  if (s.quitting) s.Quit(0);
}

void StartShow(Service& s) {
  SpawnStarter starter;
  try {
    std::unique_ptr<StartedProcess> started =
        starter.Start(s.own_file, s.own_file.parent_path(), kKorvaneArguments);
    s.show = static_cast<SpawnedProcess&>(*started).Pid();
  } catch (const ProcessStartError& e) {
    Say(e.what());
    return;
  }
  g_child_watch_add(s.show, OnShowEnded, &s);
}

void EndShow(Service& s) {
  // "skyrift /s" ends on SIGTERM, and Korvane with it (it is sent SIGTERM when its launcher goes).
  if (s.show != 0) kill(s.show, SIGTERM);
}

void OnWatchFired(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                  GVariant* parameters, gpointer data) {
  auto& s = *static_cast<Service*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)"))) return;
  guint32 id = 0;
  g_variant_get(parameters, "(u)", &id);
  if (!s.watching || id != s.watch_id || s.show != 0 || s.quitting) return;
  // An application that asks for the session not to go idle (a video, a call) keeps the show away.
  if (AskBoolean(s, kSessionManager, kSessionManagerPath, "IsInhibited", g_variant_new("(u)", kInhibitIdle),
                 false, "the session manager whether idle is inhibited")) {
    return;
  }
  // GNOME's screen shield (the lock) wins over the show.
  if (AskBoolean(s, kScreenSaver, kScreenSaverPath, "GetActive", nullptr, false,
                 "GNOME's screen shield whether it is up")) {
    return;
  }
  StartShow(s);
}

void OnShieldChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer data) {
  auto& s = *static_cast<Service*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean active = FALSE;
  g_variant_get(parameters, "(b)", &active);
  if (active) EndShow(s);
}

void OnMonitorAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
  auto& s = *static_cast<Service*>(data);
  GError* error = nullptr;
  GVariant* reply = Call(s, kMonitor, kMonitorPath, kMonitor, "AddIdleWatch",
                         g_variant_new("(t)", s.interval_ms), "(u)", &error);
  if (reply == nullptr) {
    Say(std::string("the idle monitor (") + kMonitor + ") refused a watch: " + error->message);
    g_error_free(error);
    s.Quit(1);
    return;
  }
  g_variant_get(reply, "(u)", &s.watch_id);
  g_variant_unref(reply);
  s.watching = true;
  if (!s.monitor_seen) {
    std::printf("skyrift: on GNOME's idle monitor: the show starts after %s minutes without input\n",
                s.minutes.c_str());
    std::fflush(stdout);
  } else {
    Say("the idle monitor is back: watching again");
  }
  s.monitor_seen = true;
}

void OnMonitorVanished(GDBusConnection*, const gchar*, gpointer data) {
  auto& s = *static_cast<Service*>(data);
  if (!s.monitor_seen) {
    Say(std::string("no idle monitor (") + kMonitor +
        ") on the session bus: the idle service serves GNOME only (elsewhere use the desktop's own screen "
        "saver "
        "settings)");
    s.Quit(1);
    return;
  }
  // mutter restarted (or is restarting): its watches went with it; a new one is added when it is back.
  if (s.watching) Say("the idle monitor left the session bus: waiting for it to come back");
  s.watching = false;
}

gboolean OnQuitSignal(gpointer data) {
  auto& s = *static_cast<Service*>(data);
  if (s.quitting) return G_SOURCE_CONTINUE;
  s.quitting = true;
  if (s.show == 0) {
    s.Quit(0);
    return G_SOURCE_CONTINUE;
  }
  EndShow(s);
  g_timeout_add_seconds(
      kShowEndSeconds,
      [](gpointer d) -> gboolean {
        auto& service = *static_cast<Service*>(d);
        if (service.show != 0) Say("the show did not end within 5 s of SIGTERM; leaving it");
        service.Quit(0);
        return G_SOURCE_REMOVE;
      },
      &s);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int RunIdleService(std::uint64_t interval_ms, const std::string& minutes,
                   const std::filesystem::path& own_file) {
  if (own_file.empty()) {
    Say("cannot tell where this program's own file is, so it cannot start the show");
    return 1;
  }
  Service s;
  s.interval_ms = interval_ms;
  s.minutes = minutes;
  s.own_file = own_file;
  GError* error = nullptr;
  s.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (s.bus == nullptr) {
    Say(std::string("no session bus (") + error->message + "): the idle service runs in a GNOME session");
    g_error_free(error);
    return 1;
  }
  // Ended by the bus going away, as the session ends: no show outlives its session.
  g_dbus_connection_set_exit_on_close(s.bus, TRUE);
  s.loop = g_main_loop_new(nullptr, FALSE);
  const guint term = g_unix_signal_add(SIGTERM, OnQuitSignal, &s);
  const guint interrupt = g_unix_signal_add(SIGINT, OnQuitSignal, &s);
  const guint fired =
      g_dbus_connection_signal_subscribe(s.bus, kMonitor, kMonitor, "WatchFired", kMonitorPath, nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, OnWatchFired, &s, nullptr);
  const guint shield =
      g_dbus_connection_signal_subscribe(s.bus, kScreenSaver, kScreenSaver, "ActiveChanged", kScreenSaverPath,
                                         nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnShieldChanged, &s, nullptr);
  const guint name = g_bus_watch_name_on_connection(s.bus, kMonitor, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                    OnMonitorAppeared, OnMonitorVanished, &s, nullptr);
  g_main_loop_run(s.loop);

  g_bus_unwatch_name(name);
  g_dbus_connection_signal_unsubscribe(s.bus, shield);
  g_dbus_connection_signal_unsubscribe(s.bus, fired);
  g_source_remove(interrupt);
  g_source_remove(term);
  if (s.watching) {
    GVariant* reply = Call(s, kMonitor, kMonitorPath, kMonitor, "RemoveWatch",
                           g_variant_new("(u)", s.watch_id), "()", nullptr);
    if (reply != nullptr) g_variant_unref(reply);
  }
  g_main_loop_unref(s.loop);
  g_object_unref(s.bus);
  return s.exit_code;
}

}  // namespace norvello
