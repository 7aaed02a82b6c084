#pragma once

#include "ui/UIFormBase.h"

namespace rp {

// Covers the screen while a web request runs; the request pipeline opens and closes it.
class UINetLoadingForm : public UIFormBase {};

} // namespace rp
