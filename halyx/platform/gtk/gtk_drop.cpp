// File drag-and-drop on GTK: while a window record enables it, files dragged onto the web view never
// reach the page as a browser drop; the core hears enter, over, drop and leave instead.
#include <cstring>

#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

namespace halyx::platform::gtk {
namespace {

struct DropState : std::enable_shared_from_this<DropState> {
  DropState(GtkRuntime* rt, std::string l) : runtime(rt), label(std::move(l)) {}
  GtkRuntime* runtime = nullptr;
  std::string label;
  bool entered = false;
  bool dropping = false;
  bool awaiting_enter = false;
  double x = 0, y = 0;
};

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

bool offers_files(GtkWidget* widget, GdkDragContext* context) {
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list()) return true;
  }
  (void)widget;
  return false;
}

std::vector<std::string> paths_of(GtkSelectionData* data) {
  std::vector<std::string> out;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** u = uris; u && *u; ++u) {
    // Only the paths are reported; no file access of any kind is granted.
    if (gchar* path = g_filename_from_uri(*u, nullptr, nullptr)) {
      out.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  return out;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, DropState* s) {
  if (!offers_files(widget, context)) return FALSE;  // not files: the web view handles it
  const int scale = gtk_widget_get_scale_factor(widget);
  s->x = x * scale;
  s->y = y * scale;
  if (!s->entered && !s->awaiting_enter) {
    // The paths come with the data: ask for it, and report the enter when it arrives.
    s->awaiting_enter = true;
    gtk_drag_get_data(widget, context, uri_list(), time);
  } else if (s->entered) {
    DragEvent e;
    e.kind = DragEvent::Kind::Over;
    e.x = s->x;
    e.y = s->y;
    s->runtime->report_drag(s->label, e);
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, DropState* s) {
  if (!offers_files(widget, context)) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends a leave before every drop; a drop that follows is not a leave.
  if (s->entered && !s->dropping) {
    // Decided once the loop is idle again; the state is held till then, also when the web view is
    // destroyed first.
    struct Pending {
      std::shared_ptr<DropState> state;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer p) -> gboolean {
          DropState* st = static_cast<Pending*>(p)->state.get();
          if (st->entered && !st->dropping) {
            st->entered = false;
            DragEvent leave;
            leave.kind = DragEvent::Kind::Leave;
            st->runtime->report_drag(st->label, leave);
          }
          return G_SOURCE_REMOVE;
        },
        new Pending{s->shared_from_this()}, [](gpointer p) { delete static_cast<Pending*>(p); });
  }
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, DropState* s) {
  if (!offers_files(widget, context)) return FALSE;
  const int scale = gtk_widget_get_scale_factor(widget);
  s->x = x * scale;
  s->y = y * scale;
  s->dropping = true;
  gtk_drag_get_data(widget, context, uri_list(), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
             DropState* s) {
  if (gtk_selection_data_get_target(selection) != uri_list()) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  DragEvent e;
  e.paths = paths_of(selection);
  e.x = s->x;
  e.y = s->y;
  if (s->dropping) {
    e.kind = DragEvent::Kind::Drop;
    s->dropping = false;
    s->entered = false;
    s->awaiting_enter = false;
    gtk_drag_finish(context, TRUE, FALSE, time);
    s->runtime->report_drag(s->label, e);
  } else if (s->awaiting_enter) {
    e.kind = DragEvent::Kind::Enter;
    s->awaiting_enter = false;
    s->entered = true;
    s->runtime->report_drag(s->label, e);
  }
}

}  // namespace

void GtkRuntime::report_drag(const std::string& label, const DragEvent& event) {
  if (handler_) handler_->on_drag_event(label, event);
}

void GtkRuntime::intercept_file_drops(WebKitWebView* webview, const std::string& label) {
  // The web view owns the state (until it is finalised); a decision still pending shares it.
  auto state = std::make_shared<DropState>(this, label);
  DropState* s = state.get();
  GtkWidget* w = GTK_WIDGET(webview);
  g_object_set_data_full(G_OBJECT(w), "halyx-drop-state", new std::shared_ptr<DropState>(std::move(state)),
                         [](gpointer p) { delete static_cast<std::shared_ptr<DropState>*>(p); });
  connect<&on_motion>(w, "drag-motion", s);
  connect<&on_leave>(w, "drag-leave", s);
  connect<&on_drop>(w, "drag-drop", s);
  connect<&on_data>(w, "drag-data-received", s);
}

}  // namespace halyx::platform::gtk
