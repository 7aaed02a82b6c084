#pragma once
// Members written once: RP_MEMBERS((Type, Name), (Type, Name, extra...), ...) inside a struct
// declares each member value-initialised and a visitor over them in declaration order:
//   template <class S, class V> static void Members(S& s, V&& v) { v("Name", s.Name, extra...); ... }
// RP_FIELDS does the same under the name Fields. A type with a comma in it needs an alias.
// The extras are passed through untouched (a wire name, a tag); readers decide what they mean.
// RP_REFS((Image, ImgHead), ...) declares Ref<Image> ImgHead and a visitor over pointers to them,
//   template <class S, class V> static void Refs(V&& v) { v("ImgHead", &S::ImgHead); ... }
// with which FieldBinder binds each to the template field of its own name.

// Up to 256 members: each level expands its argument four times more.
#define RP_ML_EXPAND(...) RP_ML_EXPAND3(RP_ML_EXPAND3(RP_ML_EXPAND3(RP_ML_EXPAND3(__VA_ARGS__))))
#define RP_ML_EXPAND3(...) RP_ML_EXPAND2(RP_ML_EXPAND2(RP_ML_EXPAND2(RP_ML_EXPAND2(__VA_ARGS__))))
#define RP_ML_EXPAND2(...) RP_ML_EXPAND1(RP_ML_EXPAND1(RP_ML_EXPAND1(RP_ML_EXPAND1(__VA_ARGS__))))
#define RP_ML_EXPAND1(...) __VA_ARGS__

#define RP_ML_PARENS ()
#define RP_ML_FOR_EACH(m, ...) __VA_OPT__(RP_ML_EXPAND(RP_ML_FOR_EACH_STEP(m, __VA_ARGS__)))
#define RP_ML_FOR_EACH_STEP(m, first, ...) m first __VA_OPT__(RP_ML_FOR_EACH_AGAIN RP_ML_PARENS(m, __VA_ARGS__))
#define RP_ML_FOR_EACH_AGAIN() RP_ML_FOR_EACH_STEP

#define RP_ML_DECLARE(type, name, ...) type name{};
#define RP_ML_VISIT(type, name, ...) v(#name, s.name __VA_OPT__(, ) __VA_ARGS__);

#define RP_ML_LIST(visitor, ...)                                                                                       \
    RP_ML_FOR_EACH(RP_ML_DECLARE, __VA_ARGS__)                                                                         \
    template<class S, class V>                                                                                         \
    static void visitor(S& s, V&& v)                                                                                   \
    {                                                                                                                  \
        RP_ML_FOR_EACH(RP_ML_VISIT, __VA_ARGS__)                                                                       \
    }

#define RP_ML_DECLARE_REF(type, name) ::rp::Ref<type> name{};
#define RP_ML_VISIT_REF(type, name) v(#name, static_cast<::rp::Ref<type> S::*>(&S::name));

#define RP_REFS(...)                                                                                                   \
    RP_ML_FOR_EACH(RP_ML_DECLARE_REF, __VA_ARGS__)                                                                     \
    template<class S, class V>                                                                                         \
    static void Refs(V&& v)                                                                                            \
    {                                                                                                                  \
        RP_ML_FOR_EACH(RP_ML_VISIT_REF, __VA_ARGS__)                                                                   \
    }

#define RP_MEMBERS(...) RP_ML_LIST(Members, __VA_ARGS__)
#define RP_FIELDS(...) RP_ML_LIST(Fields, __VA_ARGS__)
