#include "platform/portal/access.h"

#include <gio/gio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/portal/screenshot.h"

namespace norvello::portal {

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
constexpr char kStore[] = "org.freedesktop.impl.portal.PermissionStore";
constexpr char kStorePath[] = "/org/freedesktop/impl/portal/PermissionStore";

int Ms(std::chrono::milliseconds patience) {
  return static_cast<int>(std::max<int64_t>(patience.count(), 1));
}

struct Connecting {
  GDBusConnection* connection = nullptr;
  bool done = false;
};

void OnConnected(GObject*, GAsyncResult* result, gpointer data) {
  auto& c = *static_cast<Connecting*>(data);
  c.connection = g_dbus_connection_new_for_address_finish(result, nullptr);
  c.done = true;
}

gboolean SetFlag(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// A connection of our own to the session bus, made within `patience` (a bus that hangs in its handshake
// does not hold the dialog), or none. Never a bus of our own: a missing one would be "autolaunched".
GDBusConnection* ConnectSession(std::chrono::milliseconds patience) {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (address == nullptr || g_str_has_prefix(address, "autolaunch:")) {
    g_free(address);
    return nullptr;
  }
  auto* c = new Connecting;
  GMainContext* context = g_main_context_new();
  GCancellable* cancellable = g_cancellable_new();
  g_main_context_push_thread_default(context);
  g_dbus_connection_new_for_address(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancellable, OnConnected, c);
  g_free(address);
  for (const int ms : {Ms(patience), 200}) {  // then the cancelled handshake's end
    bool late = false;
    GSource* timer = g_timeout_source_new(static_cast<guint>(ms));
    g_source_set_callback(timer, SetFlag, &late, nullptr);
    g_source_attach(timer, context);
    while (!c->done && !late) g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    if (c->done) break;
    g_cancellable_cancel(cancellable);
  }
  g_main_context_pop_thread_default(context);
  GDBusConnection* connection = c->connection;
  if (c->done) {
    delete c;
    g_object_unref(cancellable);
    g_main_context_unref(context);
  }  // else a handshake never called back: what it would touch stays, a few bytes once
  return connection;
}

std::string RemoteError(const GError* e) {
  gchar* remote = g_dbus_error_get_remote_error(e);
  std::string name = remote != nullptr ? remote : "";
  g_free(remote);
  return name;
}

// Whether a name is on the bus, or the bus starts its service when called.
bool OnBus(GDBusConnection* bus, const char* name, int ms) {
  GVariant* owned = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, ms, nullptr, nullptr);
  if (owned == nullptr) return false;
  gboolean has = FALSE;
  g_variant_get(owned, "(b)", &has);
  g_variant_unref(owned);
  if (has) return true;
  GVariant* names = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListActivatableNames",
      nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, ms, nullptr, nullptr);
  if (names == nullptr) return false;
  const gchar** list = nullptr;
  g_variant_get(names, "(^a&s)", &list);
  const bool listed = list != nullptr && g_strv_contains(list, name);
  g_free(list);
  g_variant_unref(names);
  return listed;
}

}  // namespace

bool DesktopPortalAsks(std::string_view current_desktop, std::string_view wayland_display) {
  if (wayland_display.empty()) return false;
  while (!current_desktop.empty()) {
    const size_t colon = current_desktop.find(':');
    if (current_desktop.substr(0, colon) == "GNOME") return true;
    if (colon == std::string_view::npos) break;
    current_desktop.remove_prefix(colon + 1);
  }
  return false;
}

bool PortalAsksHere(std::chrono::milliseconds patience) {
  const char* desktop = g_getenv("XDG_CURRENT_DESKTOP");
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  if (!DesktopPortalAsks(desktop != nullptr ? desktop : "", wayland != nullptr ? wayland : "")) return false;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  GDBusConnection* bus = ConnectSession(patience);
  if (bus == nullptr) return false;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const bool on_bus = OnBus(bus, kPortal, Ms(left));
  g_object_unref(bus);
  return on_bus;
}

ShotAccess AccessOfLookup(GVariant* reply, std::string_view error) {
  // The store knows no table or no entry of that name until the first answer is stored.
  if (reply == nullptr)
    return error == "org.freedesktop.portal.Error.NotFound" ? ShotAccess::kNotAsked : ShotAccess::kUnknown;
  if (!g_variant_is_of_type(reply, G_VARIANT_TYPE("(a{sas}v)"))) return ShotAccess::kUnknown;
  GVariant* permissions = g_variant_get_child_value(reply, 0);
  const gchar** answer = nullptr;
  const bool stored = g_variant_lookup(permissions, "", "^a&s", &answer);
  g_variant_unref(permissions);
  if (!stored) return ShotAccess::kNotAsked;
  // As the portal reads it: one word, "yes" or "no"; "ask", or anything else, and it asks.
  ShotAccess access = ShotAccess::kNotAsked;
  if (g_strv_length(const_cast<gchar**>(answer)) == 1) {
    if (g_strcmp0(answer[0], "yes") == 0) access = ShotAccess::kAllowed;
    if (g_strcmp0(answer[0], "no") == 0) access = ShotAccess::kDenied;
  }
  g_free(answer);
  return access;
}

ShotAccess StoredShotAccess(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  GDBusConnection* bus = ConnectSession(patience);
  if (bus == nullptr) return ShotAccess::kUnknown;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  GError* e = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, kStore, kStorePath, kStore, "Lookup",
                                                g_variant_new("(ss)", "screenshot", "screenshot"), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, Ms(left), nullptr, &e);
  const ShotAccess access = AccessOfLookup(reply, e != nullptr ? RemoteError(e) : "");
  if (reply != nullptr) g_variant_unref(reply);
  if (e != nullptr) g_error_free(e);
  g_object_unref(bus);
  return access;
}

// The request from its call to the portal's answer. It stays while GIO holds it, after the owner went.
struct ShotAccessRequest::State {
  GDBusConnection* connection = nullptr;
  GCancellable* cancellable = g_cancellable_new();
  std::function<void()> answered;
  std::string path;  // the request object whose Response is the answer
  guint subscription = 0;
  guint idle = 0;   // a failure before any call, told from the main loop
  int pending = 0;  // calls not yet called back
  bool done = false;
  bool withdrawn = false;
  timespec requested_at{};

  ~State() {
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(connection, subscription);
    if (idle != 0) g_source_remove(idle);
    g_object_unref(cancellable);
    if (connection != nullptr) g_object_unref(connection);
  }
  // Once; the owner may destroy the request in `answered`, so nothing of the state is touched after it.
  void Finish() {
    if (done) return;
    done = true;
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(connection, subscription);
    subscription = 0;
    if (!withdrawn && answered) std::exchange(answered, nullptr)();
  }
  void Subscribe(const std::string& request_path);
};

namespace {

using State = ShotAccessRequest::State;

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
  auto& s = *static_cast<State*>(data);
  if (s.done || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
  guint32 code = 0;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &code, &results);
  const gchar* uri = nullptr;
  // The picture was only the way to the question: it goes at once.
  if (code == 0 && g_variant_lookup(results, "uri", "&s", &uri)) {
    const std::optional<std::filesystem::path> file = FileOfUri(uri);
    const gchar* home = g_get_home_dir();
    if (file && home != nullptr && RemovableShot(*file, home, geteuid(), s.requested_at))
      unlink(file->c_str());
  }
  g_variant_unref(results);
  s.Finish();
}

void OnCalled(GObject* source, GAsyncResult* result, gpointer data) {
  auto* s = static_cast<State*>(data);
  --s->pending;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (s->withdrawn) {
    if (reply != nullptr) g_variant_unref(reply);
    if (s->pending == 0) delete s;
    return;
  }
  if (reply == nullptr) {
    s->Finish();
    return;
  }
  const gchar* handle = nullptr;
  g_variant_get(reply, "(&o)", &handle);
  // A portal older than the predicted path answers on the object it names.
  if (!s->done && s->path != handle) s->Subscribe(handle);
  g_variant_unref(reply);
}

gboolean OnFailedEarly(gpointer data) {
  auto& s = *static_cast<State*>(data);
  s.idle = 0;
  s.Finish();
  return G_SOURCE_REMOVE;
}

}  // namespace

void ShotAccessRequest::State::Subscribe(const std::string& request_path) {
  if (subscription != 0) g_dbus_connection_signal_unsubscribe(connection, subscription);
  path = request_path;
  subscription =
      g_dbus_connection_signal_subscribe(connection, kPortal, kRequestInterface, "Response", path.c_str(),
                                         nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, this, nullptr);
}

ShotAccessRequest::ShotAccessRequest(const std::string& parent, std::function<void()> answered)
    : state_(new State) {
  State& s = *state_;
  s.answered = std::move(answered);
  s.connection = ConnectSession(std::chrono::seconds(2));
  if (s.connection == nullptr) {
    s.idle = g_idle_add(OnFailedEarly, state_);
    return;
  }
  // The portal answers on /org/freedesktop/portal/desktop/request/SENDER/TOKEN, perhaps before the call
  // returns: the answer is listened for before the call.
  std::string sender = g_dbus_connection_get_unique_name(s.connection) + 1;
  for (char& c : sender)
    if (c == '.') c = '_';
  const std::string token = "skyrift" + std::to_string(getpid()) + "_" + std::to_string(g_random_int());
  s.Subscribe("/org/freedesktop/portal/desktop/request/" + sender + "/" + token);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
  clock_gettime(CLOCK_REALTIME_COARSE, &s.requested_at);  // the clock of the file system's times
  ++s.pending;
  g_dbus_connection_call(s.connection, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot",
                         "Screenshot", g_variant_new("(sa{sv})", parent.c_str(), &options),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 10000, s.cancellable, OnCalled,
                         state_);
}

ShotAccessRequest::~ShotAccessRequest() {
  State* s = state_;
  s->withdrawn = true;
  if (!s->done && s->connection != nullptr && !s->path.empty()) {
    // The portal learns that the answer is no longer awaited.
    g_dbus_connection_call(s->connection, kPortal, s->path.c_str(), kRequestInterface, "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, nullptr, nullptr);
  }
  s->done = true;
  if (s->subscription != 0) g_dbus_connection_signal_unsubscribe(s->connection, s->subscription);
  s->subscription = 0;
  g_cancellable_cancel(s->cancellable);
  if (s->pending == 0) delete s;
}

}  // namespace norvello::portal
