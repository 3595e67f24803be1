#include "skyrift/gtk/options_dialog.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/portal/access.h"

namespace norvello {
namespace {

// The dialog is designed at 120 pixels per inch around a 13-pixel font; it grows and shrinks with the
// font the desktop actually gives it, so that the text keeps its room.
constexpr double kDesignFontPixels = 13.0;

double DesignScale(GtkWidget* widget) {
  const PangoFontDescription* font = pango_context_get_font_description(gtk_widget_get_pango_context(widget));
  double size = font ? pango_font_description_get_size(font) / static_cast<double>(PANGO_SCALE) : 0.0;
  if (font && !pango_font_description_get_size_is_absolute(font)) {
    double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
    size = size * (dpi > 0 ? dpi : 96.0) / 72.0;
  }
  return size > 0 ? std::clamp(size / kDesignFontPixels, 0.75, 3.0) : 1.0;
}

int Scaled(int design, double scale) {
  return static_cast<int>(std::lround(design * scale));
}

// The first icon of the theme among the names, or none: the buttons work without a glyph.
void SetGlyph(GtkWidget* button, std::initializer_list<const char*> names) {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  for (const char* name : names) {
    if (gtk_icon_theme_has_icon(theme, name)) {
      gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_icon_name(name, GTK_ICON_SIZE_BUTTON));
      gtk_button_set_always_show_image(GTK_BUTTON(button), TRUE);
      return;
    }
  }
}

GtkWidget* NewLabel(const char* caption) {
  GtkWidget* label = gtk_label_new(caption);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  return label;
}

// A slider of integer positions that shows its position above the thumb, also while it is dragged.
GtkWidget* NewSlider(SliderRange range, int32_t position) {
  GtkWidget* scale = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, range.min, range.max, 1);
  gtk_scale_set_digits(GTK_SCALE(scale), 0);
  gtk_scale_set_draw_value(GTK_SCALE(scale), TRUE);
  gtk_scale_set_value_pos(GTK_SCALE(scale), GTK_POS_TOP);
  gtk_range_set_round_digits(GTK_RANGE(scale), 0);
  gtk_range_set_increments(GTK_RANGE(scale), 1, 2);
  for (int32_t mark = range.min; mark <= range.max; ++mark) {
    gtk_scale_add_mark(GTK_SCALE(scale), mark, GTK_POS_BOTTOM, nullptr);
  }
  gtk_range_set_value(GTK_RANGE(scale), position);
  gtk_widget_set_hexpand(scale, TRUE);
  return scale;
}

int32_t Position(GtkWidget* slider) {
  return static_cast<int32_t>(std::lround(gtk_range_get_value(GTK_RANGE(slider))));
}

// The row of GNOME's one question, whether Korvane may see the desktop: asked here, over the dialog, so
// that it does not come up over the show. It lives as long as the dialog (the dialog's data).
class AccessRow {
 public:
  AccessRow(GtkWidget* dialog, GtkWidget* panel, double scale) : dialog_(dialog) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_VERTICAL, Scaled(6, scale));
    gtk_widget_set_margin_top(row, Scaled(14, scale));
    gtk_widget_set_margin_bottom(row, Scaled(10, scale));
    label_ = NewLabel("");
    gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
    // Wrapped within the sliders' width: a longer line would widen the dialog as the state changes.
    gtk_label_set_max_width_chars(GTK_LABEL(label_), 34);
    button_ = gtk_button_new_with_mnemonic("_Allow the Saver to See the Desktop\u2026");
    gtk_widget_set_halign(button_, GTK_ALIGN_START);
    g_signal_connect(button_, "clicked", G_CALLBACK(OnClicked), this);
    gtk_box_pack_start(GTK_BOX(row), label_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), button_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(panel), row, FALSE, FALSE, 0);
    Refresh();
  }

 private:
  void Refresh() {
    const portal::ShotAccess access = portal::StoredShotAccess(std::chrono::seconds(3));
    const char* text = "";
    switch (access) {
      case portal::ShotAccess::kAllowed:
        text = "The saver may see the desktop.";
        break;
      case portal::ShotAccess::kDenied:
        text = "The saver may not see the desktop.";
        break;
      case portal::ShotAccess::kNotAsked:
        text = "The saver has not been allowed to see the desktop yet.";
        break;
      case portal::ShotAccess::kUnknown:
        text = "Whether the saver may see the desktop is unknown.";
        break;
    }
    gtk_label_set_text(GTK_LABEL(label_), text);
    // GNOME asks only while nothing is stored; a stored "no" is revoked outside (see README).
    gtk_widget_set_sensitive(
        button_, access == portal::ShotAccess::kNotAsked || access == portal::ShotAccess::kUnknown);
  }

  static void OnClicked(GtkButton*, gpointer data) {
    auto& row = *static_cast<AccessRow*>(data);
    gtk_widget_set_sensitive(row.button_, FALSE);
    gtk_label_set_text(GTK_LABEL(row.label_), "Waiting for the desktop's answer\u2026");
    GdkWindow* window = gtk_widget_get_window(row.dialog_);
#ifdef GDK_WINDOWING_WAYLAND
    if (GDK_IS_WAYLAND_WINDOW(window)) {
      if (gdk_wayland_window_export_handle(window, OnExported, &row, nullptr)) return;
      row.Ask("");
      return;
    }
#endif
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(window)) {
      char handle[32];
      g_snprintf(handle, sizeof handle, "x11:%lx",
                 static_cast<unsigned long>(gdk_x11_window_get_xid(window)));
      row.Ask(handle);
      return;
    }
#endif
    (void)window;
    row.Ask("");
  }

#ifdef GDK_WINDOWING_WAYLAND
  static void OnExported(GdkWindow*, const char* handle, gpointer data) {
    auto& row = *static_cast<AccessRow*>(data);
    row.exported_ = true;
    row.Ask(std::string("wayland:") + handle);
  }
#endif

  void Ask(const std::string& parent) {
    request_ = std::make_unique<portal::ShotAccessRequest>(parent, [this] {
#ifdef GDK_WINDOWING_WAYLAND
      if (exported_) gdk_wayland_window_unexport_handle(gtk_widget_get_window(dialog_));
#endif
      exported_ = false;
      Refresh();
    });
  }

  GtkWidget* dialog_;
  GtkWidget* label_ = nullptr;
  GtkWidget* button_ = nullptr;
  bool exported_ = false;
  std::unique_ptr<portal::ShotAccessRequest> request_;
};

}  // namespace

DialogResult OptionsDialog::Run() {
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), "Skyrift Options");
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_DIALOG);
  const double scale = DesignScale(dialog);

  // One labelled slider per stored setting, in the list's order, a gap between two.
  GtkWidget* sliders_panel = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_margin_start(sliders_panel, Scaled(16, scale));
  gtk_widget_set_margin_end(sliders_panel, Scaled(13, scale));
  gtk_widget_set_margin_top(sliders_panel, Scaled(16, scale));
  gtk_widget_set_vexpand(sliders_panel, TRUE);
  std::vector<GtkWidget*> sliders;
  for (const ShowSetting* setting : kStoredSettings) {
    if (!sliders.empty()) gtk_widget_set_margin_bottom(sliders.back(), Scaled(8, scale));
    sliders.push_back(NewSlider(setting->dialog, form_.Position(*setting)));
    gtk_box_pack_start(GTK_BOX(sliders_panel), NewLabel((std::string(setting->label) + ":").c_str()), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(sliders_panel), sliders.back(), FALSE, FALSE, 0);
  }
  // Where Korvane's desktop picture waits for GNOME's question, the question is asked here.
  if (portal::PortalAsksHere(std::chrono::seconds(2))) {
    g_object_set_data_full(G_OBJECT(dialog), "skyrift-access-row",
                           new AccessRow(dialog, sliders_panel, scale),
                           [](gpointer row) { delete static_cast<AccessRow*>(row); });
  }
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), sliders_panel, TRUE, TRUE, 0);

  // The buttons, OK before Cancel. Esc closes a dialog with no response of OK.
  GtkWidget* ok_button = gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  GtkWidget* cancel_button = gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
  SetGlyph(ok_button, {"gtk-ok", "dialog-ok", "object-select-symbolic"});
  SetGlyph(cancel_button, {"gtk-cancel", "dialog-cancel", "window-close-symbolic"});
  for (GtkWidget* button : {ok_button, cancel_button}) {
    gtk_widget_set_size_request(button, Scaled(80, scale), -1);
    gtk_widget_set_margin_bottom(button, Scaled(6, scale));
  }
  gtk_widget_set_margin_end(ok_button, Scaled(10, scale));
  gtk_widget_set_margin_end(cancel_button, Scaled(13, scale));
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  gtk_widget_set_size_request(dialog, Scaled(345, scale), Scaled(220, scale));
  gtk_widget_show_all(dialog);
  gtk_widget_grab_focus(sliders.front());

  // A write the store refuses is reported over the dialog, which stays with the sliders as they are: the
  // user may try again (after freeing the file) or cancel.
  DialogResult result = DialogResult::kCancel;
  while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
    for (size_t i = 0; i < sliders.size(); ++i) form_.SetPosition(*kStoredSettings[i], Position(sliders[i]));
    try {
      result = form_.Close(DialogResult::kOk);
      break;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "skyrift: %s\n", error.what());
      ShowErrorMessage("The settings could not be saved.", error.what(), GTK_WINDOW(dialog));
    }
  }
  gtk_widget_destroy(dialog);
  // The window leaves the screen before anything else happens (the end of the program).
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  return result;
}

void ShowErrorMessage(const std::string& summary, const std::string& details, GtkWindow* parent) {
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                          summary.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", details.c_str());
  gtk_window_set_title(GTK_WINDOW(box), "Skyrift");
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace norvello
