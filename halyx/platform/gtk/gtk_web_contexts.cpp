// Web contexts and website data stores on GTK: one context per kind of store a record asks for, each
// with the bridge's schemes, the sandbox and (test builds only) the test certificate.
#include <algorithm>
#include <cassert>
#include <filesystem>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

namespace halyx::platform::gtk {

void GtkRuntime::prepare_context(WebKitWebContext* ctx) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
  for (const auto& entry : schemes_) {
    webkit_web_context_register_uri_scheme(ctx, entry->scheme.c_str(), &GtkRuntime::on_scheme_request, entry.get(),
                                           nullptr);
    // Secure, or https pages are refused the scheme as mixed content; CORS-enabled for fetch.
    webkit_security_manager_register_uri_scheme_as_secure(security, entry->scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, entry->scheme.c_str());
  }
  // The system web view of the primary platform is always sandboxed; so is ours.
  webkit_web_context_set_sandbox_enabled(ctx, TRUE);
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_WEB_BROWSER);
  connect<&GtkRuntime::on_download_started>(ctx, "download-started", this);
#ifdef HALYX_DEVELOPMENT_BUILD
  if (options_.test_certificate) {
    GError* raw = nullptr;
    auto cert = GObjectPtr<GTlsCertificate>::adopt(
        g_tls_certificate_new_from_pem(options_.test_certificate->pem.c_str(), -1, &raw));
    GErrorPtr err(raw);
    if (cert) webkit_web_context_allow_tls_certificate_for_host(ctx, cert.get(), options_.test_certificate->host.c_str());
  }
  // The engine has read the remote inspector's address with its first context: the programs the
  // application starts do not inherit it.
  if (options_.remote_inspector_port) g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
#endif
}

Result<std::string> GtkRuntime::data_dir_of(const config::WindowConfig& c) const {
  // A private web view keeps nothing on disk.
  if (c.incognito) return {};
  // A separate persistent store per identifier, beside the application's default store.
  if (c.data_store_identifier) return data_store_path(*c.data_store_identifier);
  // A page names its web view's data folder: it stays inside the application's own, in a folder of
  // its own there, apart from the default store's files and the identified stores.
  if (c.data_directory) return bounds::data_directory(app_data_folder() + "/data-directories", *c.data_directory);
  return {};
}

std::string GtkRuntime::context_key(const config::WindowConfig& c, const std::string& data_dir) {
  const std::string proxy = c.proxy_url ? c.proxy_url->text : std::string();
  return (c.incognito ? "ephemeral" : "persistent:" + data_dir) + "|" + proxy;
}

Result<GObjectPtr<WebKitWebContext>> GtkRuntime::web_context(const config::WindowConfig& c) {
  auto folder = data_dir_of(c);
  if (!folder) return fail(std::move(folder.error()));
  const std::string& data_dir = *folder;
  const std::string proxy = c.proxy_url ? c.proxy_url->text : std::string();
  const std::string key = context_key(c, data_dir);

  // Persistent stores are shared by the web views that name the same one; a private web view has a
  // store of its own, which no other sees and which ends with it (only the web view holds it).
  if (!c.incognito) {
    if (auto it = contexts_.find(key); it != contexts_.end()) return it->second;
  }
  if (!c.incognito && contexts_.size() >= options_.max_web_contexts) {
    return fail("the application makes at most " + std::to_string(options_.max_web_contexts) + " web contexts");
  }

  GObjectPtr<WebKitWebsiteDataManager> manager;
  if (c.incognito) {
    manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  } else {
    std::string base_data = data_dir;
    std::string base_cache = data_dir.empty() ? std::string() : data_dir + "/cache";
    if (data_dir.empty()) {
      base_data = app_data_folder();
      base_cache = std::string(g_get_user_cache_dir()) + "/" + options_.application_id;
    }
    manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", base_data.c_str(),
                     "base-cache-directory", base_cache.c_str(), nullptr)));
    // The engine keeps cookies in memory unless told where to store them: with the store's other data,
    // so that they last from one run to the next.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                                 (base_data + "/cookies.sqlite").c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  if (!proxy.empty()) {
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(manager.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
  }
  auto ctx = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  prepare_context(ctx.get());
  if (!c.incognito) contexts_.emplace(key, ctx);
  return ctx;
}

std::string GtkRuntime::app_data_folder() const {
  return std::string(g_get_user_data_dir()) + "/" + options_.application_id;
}

std::string GtkRuntime::data_store_folder() const { return app_data_folder() + "/data-stores"; }

std::string GtkRuntime::data_store_path(const std::array<std::uint8_t, 16>& id) const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (auto b : id) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return data_store_folder() + "/" + hex;
}

std::vector<std::array<std::uint8_t, 16>> GtkRuntime::data_store_identifiers() {
  std::vector<std::array<std::uint8_t, 16>> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(data_store_folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 32 || !entry.is_directory(ec)) continue;
    std::array<std::uint8_t, 16> id{};
    bool ok = true;
    for (std::size_t i = 0; i < 16 && ok; ++i) {
      const int hi = g_ascii_xdigit_value(name[2 * i]);
      const int lo = g_ascii_xdigit_value(name[2 * i + 1]);
      ok = hi >= 0 && lo >= 0;
      id[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    if (ok) out.push_back(id);
  }
  return out;
}

// A store's removal in flight: its engine sessions are emptied one after the other, then its folder goes.
struct StoreRemoval {
  GtkRuntime* runtime;
  std::string path;
  std::vector<GObjectPtr<WebKitWebsiteDataManager>> sessions;
  std::function<void(Status)> done;
};

bool GtkRuntime::data_store_in_use(const std::string& path) const {
  const std::string prefix = "persistent:" + path + "|";
  return std::any_of(webviews_.begin(), webviews_.end(),
                     [&](const auto& kv) { return kv.second->context_key.rfind(prefix, 0) == 0; });
}

void GtkRuntime::remove_data_store(const std::array<std::uint8_t, 16>& id, std::function<void(Status)> done) {
  assert(is_main_thread());
  const std::string path = data_store_path(id);
  std::error_code ec;
  // A store in use by a live web view, one being removed already, or one that does not exist, cannot
  // be removed.
  if (data_store_in_use(path) || removing_stores_.count(path) || !std::filesystem::is_directory(path, ec)) {
    done(fail("runtime error: failed to remove data store"));
    return;
  }
  // Used earlier in the run but by no web view now, the store may still have a session in the engine's
  // network process, which writes to the folder on its own time (site storage is set up lazily there,
  // and its files outlive a web view that closed a moment ago). Each such session is emptied through
  // the engine first, and answers once its writes are done; only then do its contexts go and the
  // folder with them, or the folder could come back after it was removed.
  removing_stores_.insert(path);
  auto removal = std::make_unique<StoreRemoval>(StoreRemoval{this, path, {}, std::move(done)});
  const std::string prefix = "persistent:" + path + "|";
  for (const auto& [key, ctx] : contexts_) {
    if (key.rfind(prefix, 0) == 0) {
      removal->sessions.push_back(GObjectPtr<WebKitWebsiteDataManager>::ref(
          webkit_web_context_get_website_data_manager(ctx.get())));
    }
  }
  clear_next_session(std::move(removal));
}

void GtkRuntime::clear_next_session(std::unique_ptr<StoreRemoval> removal) {
  if (removal->sessions.empty()) return finish_store_removal(std::move(removal));
  WebKitWebsiteDataManager* session = removal->sessions.back().get();
  webkit_website_data_manager_clear(
      session, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<StoreRemoval> r(static_cast<StoreRemoval*>(data));
        GError* raw = nullptr;
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &raw);
        GErrorPtr error(raw);
        // A session that could not be emptied still goes with its contexts; the folder decides.
        r->sessions.pop_back();
        GtkRuntime* rt = r->runtime;
        rt->clear_next_session(std::move(r));
      },
      removal.release());
}

void GtkRuntime::finish_store_removal(std::unique_ptr<StoreRemoval> removal) {
  removing_stores_.erase(removal->path);
  // A web view may have opened the store while its sessions were being emptied.
  if (data_store_in_use(removal->path)) return removal->done(fail("runtime error: failed to remove data store"));
  const std::string prefix = "persistent:" + removal->path + "|";
  std::erase_if(contexts_, [&](const auto& kv) { return kv.first.rfind(prefix, 0) == 0; });
  // The store is its folder (WebKit keeps all of a persistent store's data under its base folders);
  // it is not in use, so removing the folder removes the store.
  std::error_code ec;
  std::filesystem::remove_all(removal->path, ec);
  removal->done(ec ? fail("runtime error: failed to remove data store") : Status{});
}

}  // namespace halyx::platform::gtk
