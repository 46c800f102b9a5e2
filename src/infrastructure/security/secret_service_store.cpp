#include "infrastructure/security/secret_service_store.h"

// GLib and libsecret stay in this source: their headers clash with Qt's keywords.
#include <libsecret/secret.h>

#include <memory>

namespace sorlen::infrastructure::security {

namespace {

const SecretSchema kSchema = {
    "com.sorlen.Credential",
    SECRET_SCHEMA_NONE,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

struct GLibFree {
  void operator()(GError* error) const { g_error_free(error); }
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
  void operator()(SecretValue* value) const { secret_value_unref(value); }
  void operator()(GAsyncResult* result) const { g_object_unref(result); }
  void operator()(GCancellable* cancellable) const { g_object_unref(cancellable); }
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
  void operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GLibFree>;

GPtr<GHashTable> Attributes(const std::string& service, const std::string& account) {
  return GPtr<GHashTable>(
      secret_attributes_build(&kSchema, "service", service.c_str(), "account", account.c_str(), nullptr));
}

// One asynchronous libsecret call run to its end on a private main context, as the library's
// *_sync forms do, but cancelled once the time-out passes: a hung service or an unanswered
// unlock prompt must not block the caller for ever.
class BoundedCall {
 public:
  explicit BoundedCall(std::chrono::milliseconds timeout)
      : context_(g_main_context_new()), cancellable_(g_cancellable_new()) {
    g_main_context_push_thread_default(context_.get());
    if (timeout <= std::chrono::milliseconds::zero()) {
      Expire();
      return;
    }
    timer_.reset(g_timeout_source_new(static_cast<guint>(timeout.count())));
    g_source_set_callback(timer_.get(), &BoundedCall::OnTimeout, this, nullptr);
    g_source_attach(timer_.get(), context_.get());
  }

  ~BoundedCall() {
    timer_.reset();
    // Let the library finish what it queued on this context before the context goes.
    while (g_main_context_iteration(context_.get(), FALSE)) {
    }
    g_main_context_pop_thread_default(context_.get());
  }

  BoundedCall(const BoundedCall&) = delete;
  BoundedCall& operator=(const BoundedCall&) = delete;

  GCancellable* Cancellable() const { return cancellable_.get(); }

  static void OnDone(GObject*, GAsyncResult* result, gpointer self) {
    static_cast<BoundedCall*>(self)->result_.reset(G_ASYNC_RESULT(g_object_ref(result)));
  }

  GAsyncResult* Wait() {
    while (!result_) g_main_context_iteration(context_.get(), TRUE);
    return result_.get();
  }

  // The error of a failed call; takes ownership of the library's error.
  base::Error Failure(GError* raw) const {
    GPtr<GError> error(raw);
    if (expired_) return base::Error("the secret service did not answer in time", base::ErrorKind::DeadlineExceeded);
    // The keyring's and D-Bus's words: for the log, not for a person.
    return base::Error(std::string("secret service: ") + (error ? error->message : "unknown failure"),
                       base::ErrorKind::External);
  }

 private:
  static gboolean OnTimeout(gpointer self) {
    static_cast<BoundedCall*>(self)->Expire();
    return G_SOURCE_REMOVE;
  }

  void Expire() {
    expired_ = true;
    g_cancellable_cancel(cancellable_.get());
  }

  GPtr<GMainContext> context_;
  GPtr<GCancellable> cancellable_;
  GPtr<GSource> timer_;
  GPtr<GAsyncResult> result_;
  bool expired_ = false;
};

}  // namespace

SecretServiceStore::SecretServiceStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

// The secret_service_* calls, unlike secret_password_*, never switch to libsecret's file
// backend (chosen by SECRET_BACKEND or inside Flatpak): the secret reaches the service or nothing.
base::Status SecretServiceStore::DoSave(const std::string& service, const std::string& account,
                                        const std::string& secret) {
  const auto attributes = Attributes(service, account);
  const std::string label = service + ":" + account;
  const GPtr<SecretValue> value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
  BoundedCall call(timeout_);
  secret_service_store(nullptr, &kSchema, attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
                       call.Cancellable(), &BoundedCall::OnDone, &call);
  GError* error = nullptr;
  if (!secret_service_store_finish(nullptr, call.Wait(), &error)) return base::Fail(call.Failure(error));
  return {};
}

base::Result<std::string> SecretServiceStore::DoGet(const std::string& service, const std::string& account) {
  const auto attributes = Attributes(service, account);
  BoundedCall call(timeout_);
  secret_service_lookup(nullptr, &kSchema, attributes.get(), call.Cancellable(), &BoundedCall::OnDone, &call);
  GError* error = nullptr;
  const GPtr<SecretValue> value(secret_service_lookup_finish(nullptr, call.Wait(), &error));
  if (error != nullptr) return base::Fail(call.Failure(error));
  if (!value) return base::Fail(CredentialNotFoundError());
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  return std::string(bytes, length);
}

base::Status SecretServiceStore::DoDelete(const std::string& service, const std::string& account) {
  const auto attributes = Attributes(service, account);
  BoundedCall call(timeout_);
  secret_service_clear(nullptr, &kSchema, attributes.get(), call.Cancellable(), &BoundedCall::OnDone, &call);
  GError* error = nullptr;
  const bool removed = secret_service_clear_finish(nullptr, call.Wait(), &error);
  if (error != nullptr) return base::Fail(call.Failure(error));
  if (!removed) return base::Fail(CredentialNotFoundError());
  return {};
}

}  // namespace sorlen::infrastructure::security
