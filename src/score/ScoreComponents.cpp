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
        f.Ref("_null", &Note_1::_null).Ref("_1_1", &Note_1::_1_1);
        registry.Register<Note_1>("Note_1", std::move(f));
    }
    {
        auto f = NoteFields<Note_2>();
        f.Ref("_null", &Note_2::_null).Ref("_2_2", &Note_2::_2_2);
        registry.Register<Note_2>("Note_2", std::move(f));
    }
    {
        auto f = NoteFields<Note_4>();
        f.Ref("_null", &Note_4::_null).Ref("_4_4", &Note_4::_4_4).Refs("graphics", &Note_4::graphics);
        registry.Register<Note_4>("Note_4", std::move(f));
    }
    {
        auto f = NoteFields<Note_8>();
        f.Ref("_0_8", &Note_8::_0_8)
            .Ref("_8_0", &Note_8::_8_0)
            .Ref("_8_8", &Note_8::_8_8)
            .Ref("_8_", &Note_8::_8_)
            .Ref("_null", &Note_8::_null)
            .Refs("graphics", &Note_8::graphics);
        registry.Register<Note_8>("Note_8", std::move(f));
    }
    {
        auto f = NoteFields<Note_16>();
        f.Ref("_0_16", &Note_16::_0_16)
            .Ref("_8_16", &Note_16::_8_16)
            .Ref("_16_0", &Note_16::_16_0)
            .Ref("_16_8", &Note_16::_16_8)
            .Ref("_16_16", &Note_16::_16_16)
            .Ref("_16_", &Note_16::_16_)
            .Ref("_null", &Note_16::_null);
        registry.Register<Note_16>("Note_16", std::move(f));
    }
    {
        auto f = NoteFields<Note_32>();
        f.Ref("_0_32", &Note_32::_0_32)
            .Ref("_8_32", &Note_32::_8_32)
            .Ref("_16_32", &Note_32::_16_32)
            .Ref("_32_0", &Note_32::_32_0)
            .Ref("_32_8", &Note_32::_32_8)
            .Ref("_32_16", &Note_32::_32_16)
            .Ref("_32_32", &Note_32::_32_32)
            .Ref("_32_", &Note_32::_32_)
            .Ref("_null", &Note_32::_null);
        registry.Register<Note_32>("Note_32", std::move(f));
    }
    registry.Register<HitBurst>(
        "HitBurst",
        FieldBinder<HitBurst>{}.Field("Lifetime", &HitBurst::Lifetime).Field("EndScale", &HitBurst::EndScale));
    registry.Register<NotationPlayer>("NotationPlayer", FieldBinder<NotationPlayer>{}
                                                            .Ref("connect", &NotationPlayer::connect)
                                                            .Ref("ballAnimaNode", &NotationPlayer::ballAnimaNode)
                                                            .Ref("grid", &NotationPlayer::grid)
                                                            .Field("startX", &NotationPlayer::startX)
                                                            .Field("TemplateFolder", &NotationPlayer::TemplateFolder)
                                                            .Field("InputDelayMs", &NotationPlayer::InputDelayMs)
                                                            .Field("_4_width", &NotationPlayer::_4_width)
                                                            // Templates skip fields named with a leading "_".
                                                            .Field("quarterWidth", &NotationPlayer::_4_width));
    registry.Register<NotationStart>("NotationStart",
                                     FieldBinder<NotationStart>{}.Ref("player", &NotationStart::player));
}

void RegisterScoreComponents()
{
    RegisterScoreComponents(ComponentRegistry::Shared());
}

} // namespace rp
