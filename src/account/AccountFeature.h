#pragma once

namespace rp {

class ComponentRegistry;
struct Services;

// The account screens: log-on, registration and password reset, the profile and home settings, and the dialog's account steps (bind a pad, change the nickname, delete the account).
// Their forms and list items become known to templates under their class names.
void RegisterAccountComponents(ComponentRegistry& registry, Services& services);
// Their forms in the gallery, with sample contents.
void AddAccountGallery();

} // namespace rp
