#include "platform/portal/screenshot.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "common/image_file.h"

namespace norvello::portal {

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

// Another program's text in our one line: no line breaks or other controls, and not without end.
std::string Printable(const std::string& text) {
  std::string out;
  for (const char c : text.substr(0, 200)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return text.size() > 200 ? out + "..." : out;
}

// One request, from the connection to the answer. It lives on the heap: a step that does not end when it
// is cancelled (a connection hanging in its handshake) may still call back after ShootDesktop returned.
struct Request {
  GMainContext* context = nullptr;
  GCancellable* cancellable = nullptr;
  GDBusConnection* connection = nullptr;
  std::string path;  // the request object whose Response is the answer
  guint subscription = 0;
  int pending = 0;   // asynchronous steps not yet called back
  bool done = false;
  bool timed_out = false;
  std::string failure;
  std::string uri;
  timespec requested_at{};
  std::chrono::steady_clock::time_point deadline;

  void Fail(std::string why) {
    if (done) return;
    failure = std::move(why);
    done = true;
  }
  int RemainingMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(left.count(), 1));
  }
};

bool Cancelled(const GError* e) { return g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
  auto& r = *static_cast<Request*>(data);
  if (r.done || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
  guint32 code = 0;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &code, &results);
  const gchar* uri = nullptr;
  // 1 is a cancel in the portal's dialog, 2 anything else: GNOME's stored denial among them.
  if (code == 1 || code == 2) {
    r.Fail("refused the screenshot");
  } else if (code != 0) {
    r.Fail("answered " + std::to_string(code) + " to the screenshot");
  } else if (!g_variant_lookup(results, "uri", "&s", &uri)) {
    r.Fail("answered without a picture");
  } else {
    r.uri = uri;
    r.done = true;
  }
  g_variant_unref(results);
}

void Subscribe(Request& r, const std::string& path) {
  if (r.subscription != 0) g_dbus_connection_signal_unsubscribe(r.connection, r.subscription);
  r.path = path;
  r.subscription = g_dbus_connection_signal_subscribe(r.connection, kPortal, kRequestInterface, "Response",
                                                      path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                      OnResponse, &r, nullptr);
}

void OnCalled(GObject* source, GAsyncResult* result, gpointer data) {
  auto& r = *static_cast<Request*>(data);
  --r.pending;
  GError* e = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &e);
  if (reply == nullptr) {
    if (!Cancelled(e)) {
      gchar* remote = g_dbus_error_get_remote_error(e);
      const std::string name = remote != nullptr ? remote : "";
      g_free(remote);
      if (name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner")
        r.Fail("is not on the session bus");
      else if (name == "org.freedesktop.DBus.Error.UnknownMethod" ||
               name == "org.freedesktop.DBus.Error.UnknownInterface" ||
               name == "org.freedesktop.DBus.Error.UnknownObject")
        r.Fail("offers no screenshot");
      else if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
        r.timed_out = true;
      else
        r.Fail("refused the request (" + Printable(e->message) + ")");
    }
    g_error_free(e);
    return;
  }
  const gchar* handle = nullptr;
  g_variant_get(reply, "(&o)", &handle);
  // A portal older than the predicted path answers on the object it names.
  if (!r.done && r.path != handle) Subscribe(r, handle);
  g_variant_unref(reply);
}

void OnConnected(GObject*, GAsyncResult* result, gpointer data) {
  auto& r = *static_cast<Request*>(data);
  --r.pending;
  GError* e = nullptr;
  r.connection = g_dbus_connection_new_for_address_finish(result, &e);
  if (r.connection == nullptr) {
    if (!Cancelled(e)) r.Fail("could not be asked (" + Printable(e->message) + ")");
    g_error_free(e);
    return;
  }
  // The portal answers on /org/freedesktop/portal/desktop/request/SENDER/TOKEN, and may answer before
  // the call returns: the answer is listened for before the call.
  std::string sender = g_dbus_connection_get_unique_name(r.connection) + 1;
  for (char& c : sender)
    if (c == '.') c = '_';
  const std::string token = "korvane" + std::to_string(getpid()) + "_" + std::to_string(g_random_int());
  Subscribe(r, "/org/freedesktop/portal/desktop/request/" + sender + "/" + token);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
  clock_gettime(CLOCK_REALTIME_COARSE, &r.requested_at);  // the clock of the file system's times
  ++r.pending;
  g_dbus_connection_call(r.connection, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot",
                         g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                         r.RemainingMs(), r.cancellable, OnCalled, &r);
}

gboolean SetFlag(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

void OnClosed(GObject* source, GAsyncResult* result, gpointer data) {
  --static_cast<Request*>(data)->pending;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
}

// Runs the context until `until` holds or `ms` have passed.
template <typename Until>
void Iterate(GMainContext* context, int ms, Until until) {
  bool late = false;
  GSource* timer = g_timeout_source_new(static_cast<guint>(ms));
  g_source_set_callback(timer, SetFlag, &late, nullptr);
  g_source_attach(timer, context);
  while (!until() && !late) g_main_context_iteration(context, TRUE);
  g_source_destroy(timer);
  g_source_unref(timer);
}

std::string Seconds(std::chrono::milliseconds ms) {
  const auto whole = ms.count() / 1000, tenths = ms.count() % 1000 / 100;
  return std::to_string(whole) + (tenths != 0 ? "." + std::to_string(tenths) : "") + " s";
}

}  // namespace

std::optional<std::filesystem::path> FileOfUri(const std::string& uri) {
  gchar* host = nullptr;
  gchar* name = g_filename_from_uri(uri.c_str(), &host, nullptr);
  std::optional<std::filesystem::path> file;
  if (name != nullptr && (host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0) && name[0] == '/')
    file = std::filesystem::path(name);
  g_free(name);
  g_free(host);
  return file;
}

bool RemovableShot(const std::filesystem::path& file, const std::filesystem::path& home, uid_t uid,
                   const timespec& not_before) {
  struct statx st {};
  if (statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return false;
  if (!S_ISREG(st.stx_mode) || st.stx_uid != uid || st.stx_nlink != 1) return false;
  // The birth where the file system keeps it, else the last change of the inode, which no program sets
  // back as it can the modification time.
  const statx_timestamp made = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime : st.stx_ctime;
  if (made.tv_sec < not_before.tv_sec || (made.tv_sec == not_before.tv_sec && made.tv_nsec < not_before.tv_nsec))
    return false;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(file.parent_path(), error);
  if (error) return false;
  const std::filesystem::path root = std::filesystem::canonical(home, error);
  if (error || root == "/") return false;
  const std::string f = folder.native(), h = root.native();
  const std::string leaf = file.filename().native();
  if (leaf.empty() || leaf == "." || leaf == "..") return false;
  return f == h || (f.size() > h.size() && f.compare(0, h.size(), h) == 0 && f[h.size()] == '/');
}

DesktopShot ShootDesktop(std::chrono::milliseconds patience) {
  DesktopShot shot;
  // Never a bus of our own: a missing session bus would otherwise be "autolaunched".
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (address == nullptr || g_str_has_prefix(address, "autolaunch:")) {
    g_free(address);
    shot.failure = "could not be asked (no session bus)";
    return shot;
  }

  auto* r = new Request;
  r->deadline = std::chrono::steady_clock::now() + patience;
  r->context = g_main_context_new();
  r->cancellable = g_cancellable_new();
  g_main_context_push_thread_default(r->context);
  ++r->pending;
  g_dbus_connection_new_for_address(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, r->cancellable, OnConnected, r);
  g_free(address);
  GSource* deadline = g_timeout_source_new(static_cast<guint>(patience.count()));
  g_source_set_callback(deadline, SetFlag, &r->timed_out, nullptr);
  g_source_attach(deadline, r->context);
  while (!r->done && !r->timed_out) g_main_context_iteration(r->context, TRUE);
  g_source_destroy(deadline);
  g_source_unref(deadline);

  if (!r->done) {
    r->Fail("gave no screenshot within " + Seconds(patience));
    // The portal learns that the answer is no longer awaited (GNOME's access question stays up anyway,
    // and its answer is kept for the next start).
    if (r->connection != nullptr && !r->path.empty()) {
      ++r->pending;
      g_dbus_connection_call(r->connection, kPortal, r->path.c_str(), kRequestInterface, "Close", nullptr, nullptr,
                             G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, OnClosed, r);
    }
  }
  if (r->subscription != 0) g_dbus_connection_signal_unsubscribe(r->connection, r->subscription);
  r->subscription = 0;
  g_cancellable_cancel(r->cancellable);
  Iterate(r->context, 500, [&] { return r->pending == 0; });
  g_main_context_pop_thread_default(r->context);

  shot.failure = r->failure;
  const std::string uri = r->uri;
  const timespec requested_at = r->requested_at;
  if (r->pending == 0) {
    if (r->connection != nullptr) g_object_unref(r->connection);
    g_object_unref(r->cancellable);
    g_main_context_unref(r->context);
    delete r;
  }  // else a step never called back: what it would touch stays, a few bytes once

  if (!shot.failure.empty()) return shot;
  const std::optional<std::filesystem::path> file = FileOfUri(uri);
  if (!file) {
    shot.failure = "named no local file (" + Printable(uri) + ")";
    return shot;
  }
  try {
    shot.picture = LoadImageFile(*file, kPictureLimits);
  } catch (const ImageFileError& e) {
    shot.failure = "left a picture that could not be read (" + Printable(e.what()) + ")";
  }
  const gchar* home = g_get_home_dir();
  if (home != nullptr && RemovableShot(*file, home, geteuid(), requested_at)) unlink(file->c_str());
  return shot;
}

}  // namespace norvello::portal
