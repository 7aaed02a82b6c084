#pragma once

#include "engine/ComponentRegistry.h"
#include "ui/UIFormBase.h"

namespace rp {

// The template fields every form has (show style, easing, duration); a form's registration
// starts from these, its Ref members declared with RP_REFS bind themselves, and it adds the rest:
//   registry.Register<UIMainForm>("UIMainForm", UIFormFields<UIMainForm>());
template<class T>
FieldBinder<T> UIFormFields()
{
    static_assert(std::is_base_of_v<UIFormBase, T>);
    FieldBinder<T> b;
    b.Custom("UIAnimType", [](T& f, const nlohmann::json& j) { f.AnimType = j.get<UIAnimType>(); })
        .Custom("UIShowStyle", [](T& f, const nlohmann::json& j) { f.ShowStyle = j.get<UIShowStyle>(); })
        .Custom("Duration", [](T& f, const nlohmann::json& j) { f.Duration = j.get<float>(); });
    return b;
}

} // namespace rp
