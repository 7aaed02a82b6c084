/*
 * Stores, reads and clears secrets through libsecret, each found by the pair of key and scope, so
 * stores with different scopes do not see each other's entries. ServiceAvailable is the test to
 * make beforehand: it goes from environment variables to the bus, the service and its default
 * collection, and stops at the first that is missing. Small holders free the GLib errors, objects
 * and variants on every return path.
 */
#include "platform/storage/SecretCredentials.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <libsecret/secret.h>

#include "engine/Log.h"

namespace rp {

namespace {

const SecretSchema* Schema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = SecretCredentials::kSchemaName;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"scope", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The null name ends the attribute list.
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Owns one GError, filled in through &Value by a GLib call. A holder serves one call, because GLib
// expects the pointer to be null on entry.
struct ErrorHolder {
    GError* Value = nullptr;
    ~ErrorHolder()
    {
        if (Value) g_error_free(Value);
    }
    std::string Text() const { return Value && Value->message ? Value->message : "unknown error"; }
};

template<class T>
struct GObjectPtr {
    // Owns one reference. A copy would release it twice, so pass the bare Value on instead.
    T* Value = nullptr;
    ~GObjectPtr()
    {
        if (Value) g_object_unref(Value);
    }
};

// An empty variable counts as unset. True says only that a bus may be reachable; ServiceOnBus
// finds out.
bool SessionBusConfigured()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    // Without the variable, GIO looks for the user bus socket in the runtime folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime;
}

constexpr const char* kServiceName = "org.freedesktop.secrets";
// A bus that lists the service but cannot start it would otherwise stall the start for the bus's
// default 25 s.
constexpr int kStartTimeoutMs = 3000;

struct VariantPtr {
    GVariant* Value = nullptr;
    ~VariantPtr()
    {
        if (Value) g_variant_unref(Value);
    }
};

// True when the Secret Service owns its name on the session bus, starting it when the bus knows
// how; bounded in time.
bool ServiceOnBus(std::string& why)
{
    ErrorHolder error;
    GObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error.Value)};
    if (!bus.Value) {
        why = "no session bus: " + error.Text();
        return false;
    }
    // Each call waits at most 3000 ms, so the two below can take 6000 ms together. The call takes
    // over the floating args, which therefore need no holder.
    auto call = [&](const char* method, GVariant* args, const char* replyType, ErrorHolder& err) {
        return VariantPtr{g_dbus_connection_call_sync(bus.Value, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", method, args, G_VARIANT_TYPE(replyType),
                                                      G_DBUS_CALL_FLAGS_NONE, kStartTimeoutMs, nullptr, &err.Value)};
    };
    ErrorHolder ownerError;
    VariantPtr owned = call("NameHasOwner", g_variant_new("(s)", kServiceName), "(b)", ownerError);
    if (!owned.Value) {
        why = "the session bus does not answer: " + ownerError.Text();
        return false;
    }
    gboolean hasOwner = FALSE;
    g_variant_get(owned.Value, "(b)", &hasOwner);
    if (hasOwner) return true;
    ErrorHolder startError;
    // The bus answers with a number that tells started from already running; both will do, so only
    // the presence of a reply is tested.
    VariantPtr started = call("StartServiceByName", g_variant_new("(su)", kServiceName, 0u), "(u)", startError);
    if (!started.Value) {
        why = "no Secret Service: " + startError.Text();
        return false;
    }
    return true;
}

} // namespace

bool SecretCredentials::ServiceAvailable(std::string* reason)
{
    auto fail = [&](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (!SessionBusConfigured()) return fail("no session bus");
    if (std::string why; !ServiceOnBus(why)) return fail(why);
    ErrorHolder error;
    GObjectPtr<SecretService> service{secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error.Value)};
    if (!service.Value) return fail("no Secret Service: " + error.Text());
    ErrorHolder aliasError;
    GObjectPtr<SecretCollection> collection{secret_collection_for_alias_sync(
        service.Value, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &aliasError.Value)};
    // No collection and no error means the alias is not set. Set stores into this collection, so
    // the service is of no use without it.
    if (!collection.Value)
        return fail(aliasError.Value ? "no default collection: " + aliasError.Text() : "no default collection");
    return true;
}

std::optional<std::string> SecretCredentials::Get(const std::string& key) const
{
    ErrorHolder error;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error.Value, "key", key.c_str(), "scope",
                                                mScope.c_str(), nullptr);
    // A null secret alone means no such entry and is not logged; the error tells a failed lookup
    // apart.
    if (error.Value) {
        Log::Error("credential \"" + key + "\" not read: " + error.Text());
        return std::nullopt;
    }
    if (!secret) return std::nullopt;
    std::string value(secret);
    secret_password_free(secret); // wipes it
    return value;
}

bool SecretCredentials::Set(const std::string& key, const std::string& secret)
{
    // The C string passed on ends at the first NUL: "ab", NUL, "cd" would be stored as "ab".
    if (secret.find('\0') != std::string::npos) {
        Log::Error("credential \"" + key + "\" not stored: it contains a NUL character");
        return false;
    }
    ErrorHolder error;
    // The label is for display; lookups go by the attributes, which must match those in Get and
    // Remove.
    std::string label = "rhythmpad " + key + (mScope.empty() ? "" : " (" + mScope + ")");
    gboolean ok =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                   &error.Value, "key", key.c_str(), "scope", mScope.c_str(), nullptr);
    if (!ok) {
        Log::Error("credential \"" + key + "\" not stored: " + error.Text());
        return false;
    }
    return true;
}

bool SecretCredentials::Remove(const std::string& key)
{
    ErrorHolder error;
    secret_password_clear_sync(Schema(), nullptr, &error.Value, "key", key.c_str(), "scope", mScope.c_str(), nullptr);
    // The call's own result is false when nothing matched, so success is judged by the error:
    // removing an absent key succeeds.
    if (error.Value) {
        Log::Error("credential \"" + key + "\" not removed: " + error.Text());
        return false;
    }
    return true;
}

} // namespace rp
