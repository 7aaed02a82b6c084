#include "score/ScoreComponents.h"

#include "engine/ComponentRegistry.h"
#include "score/HitBurst.h"
#include "score/NotationPlayer.h"
#include "score/NotationStart.h"
#include "score/Note_1.h"
#include "score/Note_16.h"
#include "score/Note_2.h"
#include "score/Note_32.h"
#include "score/Note_4.h"
#include "score/Note_8.h"

namespace rp {

namespace {

template<class T>
FieldBinder<T> NoteFields()
{
    FieldBinder<T> f;
    f.template Ref<Node>("Force", &T::Force)
        .template Ref<Node>("L_Hand", &T::L_Hand)
        .template Ref<Node>("R_Hand", &T::R_Hand)
        .template Ref<Node>("point", &T::point)
        .template Ref<Node>("connectLine", &T::connectLine)
        .template Ref<Node>("connectLine_3", &T::connectLine_3)
        .template Ref<Node>("roll", &T::roll)
        .template Ref<Node>("bullet", &T::bullet)
        .template Field<std::string>("ImageLeft", &T::ImageLeft)
        .template Field<std::string>("ImageRight", &T::ImageRight)
        .template Field<std::string>("ImageForceLeft", &T::ImageForceLeft)
        .template Field<std::string>("ImageForceRight", &T::ImageForceRight)
        .template Field<std::string>("ImageRoll", &T::ImageRoll);
    return f;
}

} // namespace

void RegisterScoreComponents(ComponentRegistry& registry)
{
    {
        auto f = NoteFields<Note_1>();
        f;
        registry.Register<Note_1>("Note_1", std::move(f));
    }
    {
        auto f = NoteFields<Note_2>();
        f;
        registry.Register<Note_2>("Note_2", std::move(f));
    }
    {
        auto f = NoteFields<Note_4>();
        f.Refs("graphics", &Note_4::graphics);
        registry.Register<Note_4>("Note_4", std::move(f));
    }
    {
        auto f = NoteFields<Note_8>();
        f.Refs("graphics", &Note_8::graphics);
        registry.Register<Note_8>("Note_8", std::move(f));
    }
    {
        auto f = NoteFields<Note_16>();
        f;
        registry.Register<Note_16>("Note_16", std::move(f));
    }
    {
        auto f = NoteFields<Note_32>();
        f;
        registry.Register<Note_32>("Note_32", std::move(f));
    }
    registry.Register<HitBurst>(
        "HitBurst",
        FieldBinder<HitBurst>{}.Field("Lifetime", &HitBurst::Lifetime).Field("EndScale", &HitBurst::EndScale));
    registry.Register<NotationPlayer>("NotationPlayer", FieldBinder<NotationPlayer>{}
                                                            .Field("startX", &NotationPlayer::startX)
                                                            .Field("TemplateFolder", &NotationPlayer::TemplateFolder)
                                                            .Field("InputDelayMs", &NotationPlayer::InputDelayMs)
                                                            .Field("_4_width", &NotationPlayer::_4_width)
                                                            // Templates skip fields named with a leading "_".
                                                            .Field("quarterWidth", &NotationPlayer::_4_width));
    registry.Register<NotationStart>("NotationStart", FieldBinder<NotationStart>{});
}

void RegisterScoreComponents()
{
    RegisterScoreComponents(ComponentRegistry::Shared());
}

} // namespace rp
