/*
 * Registers the notation components under the names templates use, binding field names to members.
 * The six note types go through one pair of function templates, so their shared fields are spelled
 * once, while the other components bind their own fields in place. A caller with its own registry
 * passes it in; the overload without arguments fills the shared one.
 */
#include "score/ScoreComponents.h"

#include "engine/ComponentRegistry.h"
#include "score/HitBurst.h"
#include "score/NotationPlayer.h"
#include "score/NotationStart.h"
#include "score/GlyphNote.h"

namespace rp {

namespace {

// Binds the fields common to the note types. Taking the members through T rather than the base
// yields a binder for the concrete type, which Register needs.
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

template<class T>
void RegisterNote(ComponentRegistry& registry, std::string name)
{
    auto fields = NoteFields<T>();
    // The name is looked up in T first, so Note_4 and Note_8 bind the list they declare
    // themselves.
    fields.template Refs<Node>("graphics", &T::graphics);
    registry.Register<T>(std::move(name), std::move(fields));
}

} // namespace

void RegisterScoreComponents(ComponentRegistry& registry)
{
    RegisterNote<Note_1>(registry, "Note_1");
    RegisterNote<Note_2>(registry, "Note_2");
    RegisterNote<Note_4>(registry, "Note_4");
    RegisterNote<Note_8>(registry, "Note_8");
    RegisterNote<Note_16>(registry, "Note_16");
    RegisterNote<Note_32>(registry, "Note_32");
    registry.Register<HitBurst>(
        "HitBurst",
        FieldBinder<HitBurst>{}.Field("Lifetime", &HitBurst::Lifetime).Field("EndScale", &HitBurst::EndScale));
    // Two names lead to the one member _4_width, so setting either changes the same value.
    registry.Register<NotationPlayer>("NotationPlayer", FieldBinder<NotationPlayer>{}
                                                            .Field("startX", &NotationPlayer::startX)
                                                            .Field("TemplateFolder", &NotationPlayer::TemplateFolder)
                                                            .Field("InputDelayMs", &NotationPlayer::InputDelayMs)
                                                            .Field("_4_width", &NotationPlayer::_4_width)
                                                            // Templates skip fields named with a leading "_".
                                                            .Field("quarterWidth", &NotationPlayer::_4_width));
    registry.Register<NotationStart>("NotationStart", FieldBinder<NotationStart>{});
}

// Worlds that keep a registry of their own need the other overload, as ScoreSheet::Render uses it.
void RegisterScoreComponents()
{
    RegisterScoreComponents(ComponentRegistry::Shared());
}

} // namespace rp
