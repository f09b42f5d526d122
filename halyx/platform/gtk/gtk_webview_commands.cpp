// What the web view commands change on GTK: a web view's place and size in its window, its
// background, focus and visibility, printing, website data, closing it and moving it to another window.
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <cassert>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

namespace halyx::platform::gtk {
namespace {

int logical(double value, bool physical, Scale scale) { return logical_bounded(value, physical, scale); }

}  // namespace

// A print dialog on its way: the operation that prints the page once the user confirms.
struct PrintJob {
  GtkRuntime* runtime;
  std::string label;
  std::uint64_t serial;
  GObjectPtr<WebKitPrintOperation> operation;
};

void GtkRuntime::on_print_response(GtkDialog* dialog, gint response, PrintJob* job) {
  WebviewHost* host = job->runtime->webview_host(job->label, job->serial);
  if (host) host->print_dialog.reset();
  if (response == GTK_RESPONSE_OK && host) {
    GtkPrintUnixDialog* d = GTK_PRINT_UNIX_DIALOG(dialog);
    auto settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(d));
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(d)) {
      gtk_print_settings_set_printer(settings.get(), gtk_printer_get_name(printer));
    }
    WebKitPrintOperation* op = job->operation.get();
    webkit_print_operation_set_print_settings(op, settings.get());
    webkit_print_operation_set_page_setup(op, gtk_print_unix_dialog_get_page_setup(d));
    // The operation lives until printing has finished (it reports failures before that).
    g_object_ref(op);
    g_signal_connect(op, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer) { g_object_unref(o); }), nullptr);
    webkit_print_operation_print(op);
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

std::pair<int, int> GtkRuntime::content_size(const WebviewHost& host) {
  WindowHost* window = window_host(host.window_label);
  if (!window) return {0, 0};
  if (gtk_widget_get_realized(window->content.get())) {
    return {gtk_widget_get_allocated_width(window->content.get()), gtk_widget_get_allocated_height(window->content.get())};
  }
  // Not on the screen yet: the size the window will open with.
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window->window.get()), &width, &height);
  return {width, std::max(0, height - menu_bar_height(*window))};
}

gboolean GtkRuntime::on_child_position(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* out, GtkRuntime* rt) {
  if (!WEBKIT_IS_WEB_VIEW(child)) return FALSE;
  WebviewHost* host = rt->webview_host(label_of(WEBKIT_WEB_VIEW(child)));
  if (!host) return FALSE;
  // GTK measures a child before it allocates it.
  GtkRequisition minimum{};
  gtk_widget_get_preferred_size(child, &minimum, nullptr);
  GtkAllocation area{};
  gtk_widget_get_allocation(GTK_WIDGET(overlay), &area);
  const config::Rect r = config::webview_rect(host->layout, area.width, area.height);
  *out = GdkRectangle{r.x, r.y, std::max(r.width, minimum.width), std::max(r.height, minimum.height)};
  return TRUE;
}

void GtkRuntime::place_webview(const std::string& webview_label, const std::function<void(config::Rect&, Scale)>& change) {
  assert(is_main_thread());
  WebviewHost* host = webview_host(webview_label);
  if (!host) return;
  const Scale scale = scale_of(GTK_WIDGET(host->webview.get()));
  const auto [width, height] = content_size(*host);
  config::Rect rect = config::webview_rect(host->layout, width, height);
  change(rect, scale);
  host->layout.fills = false;
  host->layout.rect = rect;
  if (host->layout.fractions) host->layout.fractions = config::area_fractions(rect, width, height);
  if (WindowHost* window = window_host(host->window_label)) gtk_widget_queue_resize(window->content.get());
}

void GtkRuntime::set_webview_position(const std::string& webview_label, const PositionValue& position) {
  place_webview(webview_label, [&](config::Rect& r, Scale scale) {
    r.x = logical(position.x, position.physical, scale);
    r.y = logical(position.y, position.physical, scale);
  });
}

void GtkRuntime::set_webview_size(const std::string& webview_label, const SizeValue& size) {
  // Within what can be drawn, as a window's size is.
  place_webview(webview_label, [&](config::Rect& r, Scale scale) {
    r.width = std::clamp(logical(size.width, size.physical, scale), 0, max_window_side(scale.device));
    r.height = std::clamp(logical(size.height, size.physical, scale), 0, max_window_side(scale.device));
  });
}

void GtkRuntime::set_webview_auto_resize(const std::string& webview_label, bool on) {
  assert(is_main_thread());
  WebviewHost* host = webview_host(webview_label);
  if (!host) return;
  if (!on && !host->layout.fractions) return;  // nothing follows the window now
  const auto [width, height] = content_size(*host);
  const config::Rect now = config::webview_rect(host->layout, width, height);
  host->layout.fills = false;
  host->layout.rect = now;
  if (on) host->layout.fractions = config::area_fractions(now, width, height);
  else host->layout.fractions.reset();
}

void GtkRuntime::set_webview_background(const std::string& webview_label, const std::optional<config::Color>& color) {
  assert(is_main_thread());
  WebviewHost* host = webview_host(webview_label);
  if (!host) return;
  WindowHost* window = window_host(host->window_label);
  GdkRGBA rgba = window && window->transparent ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{1, 1, 1, 1};
  if (color) rgba = GdkRGBA{color->red / 255.0, color->green / 255.0, color->blue / 255.0, color->alpha / 255.0};
  webkit_web_view_set_background_color(host->webview.get(), &rgba);
}

void GtkRuntime::webview_action(const std::string& webview_label, WebviewAction action) {
  assert(is_main_thread());
  WebviewHost* host = webview_host(webview_label);
  if (!host) return;
  GtkWidget* view = GTK_WIDGET(host->webview.get());
  switch (action) {
    case WebviewAction::Focus: gtk_widget_grab_focus(view); break;
    case WebviewAction::Show: gtk_widget_show(view); break;
    case WebviewAction::Hide: gtk_widget_hide(view); break;
    case WebviewAction::Print: print(*host); break;
    case WebviewAction::ClearBrowsingData:
      webkit_website_data_manager_clear(webkit_web_view_get_website_data_manager(host->webview.get()),
                                        WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
      break;
    case WebviewAction::Close: {
      // Its window stays; the web view's records go first, its references once GTK is done with it.
      const std::string label = host->label;
      forget_webview(label);
      gtk_widget_destroy(view);
      break;
    }
  }
}

void GtkRuntime::on_print_dialog_gone(GtkWidget* dialog, PrintJob* job) {
  WebviewHost* host = job->runtime->webview_host(job->label, job->serial);
  if (host && host->print_dialog.get() == dialog) host->print_dialog.reset();
}

void GtkRuntime::print(WebviewHost& host) {
  // One dialog a web view: asking again brings the open one forward.
  if (host.print_dialog) return gtk_window_present(GTK_WINDOW(host.print_dialog.get()));
  WindowHost* window = window_host(host.window_label);
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, window ? GTK_WINDOW(window->window.get()) : nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_print_unix_dialog_set_manual_capabilities(
      GTK_PRINT_UNIX_DIALOG(dialog),
      static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_NUMBER_UP));
  auto job = std::make_unique<PrintJob>(PrintJob{this, host.label, host.serial, {}});
  job->operation = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(host.webview.get()));
  // The engine lets go of one reference of the operation when its web view is destroyed: this one.
  g_object_ref(job->operation.get());
  // Shown without waiting for the user: the loop keeps running while the dialog is open.
  PrintJob* raw = job.get();
  connect_owned<&GtkRuntime::on_print_response>(GTK_DIALOG(dialog), "response", std::move(job));
  // Destroyed without an answer (with its window): a later print opens a new one.
  connect<&GtkRuntime::on_print_dialog_gone>(dialog, "destroy", raw);
  host.print_dialog = GObjectPtr<GtkWidget>::ref(dialog);
  gtk_widget_show(dialog);
}

void GtkRuntime::forget_webview(const std::string& label) {
  auto node = webviews_.extract(label);
  if (node.empty()) return;
  end_retries(*node.mapped());
  // Its dialogs go first, while the web view they answer still exists.
  for (GObjectPtr<GtkWidget>* dialog : {&node.mapped()->print_dialog, &node.mapped()->file_dialog}) {
    if (GObjectPtr<GtkWidget> open = std::move(*dialog)) gtk_widget_destroy(open.get());
  }
  proxy_->post([held = std::shared_ptr<WebviewHost>(std::move(node.mapped()))] {});
}

void GtkRuntime::reparent_webview(const std::string& webview_label, const std::string& window_label) {
  assert(is_main_thread());
  WebviewHost* host = webview_host(webview_label);
  WindowHost* to = window_host(window_label);
  WindowHost* from = host ? window_host(host->window_label) : nullptr;
  if (!host || !to || to == from) return;
  GtkWidget* view = GTK_WIDGET(host->webview.get());
  // Our own reference keeps the web view alive between the two windows.
  if (from) gtk_container_remove(GTK_CONTAINER(from->content.get()), view);
  attach_webview(*to, *host);
  gtk_widget_queue_resize(to->content.get());
}

}  // namespace halyx::platform::gtk
