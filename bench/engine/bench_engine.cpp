// Engine core costs: a frame with many components, routine resumes, template parsing and
// instancing, tweens, handlers and references.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Handler.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"

namespace rp {
namespace {

// The one component these benchmarks use. Speed, Label and Target give templates a number, a
// string and a reference to fill in; Ticks is left out of the binding and only counts updates.
struct Counter : Component {
    int Ticks = 0;
    float Speed = 1;
    std::string Label;
    Ref<Node> Target;
    void Update() override { ++Ticks; }
};

// N nodes, each with a component in the frame list; one iteration is one whole frame.
void BM_FrameStep(benchmark::State& state)
{
    HeadlessHost host;
    const int n = static_cast<int>(state.range(0));
    Node* root = Node::Create("Root");
    for (int i = 0; i < n; ++i) Node::Create("N" + std::to_string(i), root)->AddComponent<Counter>()->JoinFrameList();
    // One untimed frame first, so that work done only on the first step after creation stays out
    // of the figures.
    host.Step(1.f / 60);
    for (auto _ : state) host.Step(1.f / 60);
    // Items are components, not frames: with 1000 nodes each iteration counts 1000, which makes
    // the rates of different sizes comparable.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameStep)->Arg(100)->Arg(1000)->Arg(10000);

// The same nodes with components that are not in the frame list: what idle objects cost a frame.
void BM_FrameStepIdle(benchmark::State& state)
{
    HeadlessHost host;
    const int n = static_cast<int>(state.range(0));
    Node* root = Node::Create("Root");
    // No JoinFrameList call is the only difference from BM_FrameStep, so at equal N the gap
    // between the two is the cost of the updates.
    for (int i = 0; i < n; ++i) Node::Create("N" + std::to_string(i), root)->AddComponent<Counter>();
    host.Step(1.f / 60);
    for (auto _ : state) host.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameStepIdle)->Arg(1000)->Arg(10000);

// Never finishes by itself. It keeps a reference to the caller's count, which therefore has to
// live as long as the routine can still be resumed.
Routine EveryFrame(int& count)
{
    for (;;) {
        // Waiting comes before counting, so starting the routine adds nothing and each later
        // resume adds one.
        co_await NextFrame{};
        ++count;
    }
}

// N routines resumed once per frame.
void BM_RoutineResume(benchmark::State& state)
{
    HeadlessHost host;
    const int n = static_cast<int>(state.range(0));
    auto* owner = Node::Create("Owner")->AddComponent<Counter>();
    int count = 0;
    for (int i = 0; i < n; ++i) owner->StartRoutine(EveryFrame(count));
    for (auto _ : state) host.Step(1.f / 60);
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Arg(10)->Arg(1000)->Arg(10000);

Routine LongWait()
{
    // A billion seconds is about 31 years; at 1/60 s a step no benchmark run gets near the end, so
    // the wait stays pending throughout.
    co_await Seconds{1e9f};
}

// N routines waiting out a long time: the per-frame cost of checking waits that are not over.
void BM_RoutineWaiting(benchmark::State& state)
{
    HeadlessHost host;
    const int n = static_cast<int>(state.range(0));
    auto* owner = Node::Create("Owner")->AddComponent<Counter>();
    for (int i = 0; i < n; ++i) owner->StartRoutine(LongWait());
    for (auto _ : state) host.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineWaiting)->Arg(1000)->Arg(10000);

// Each level awaits the next one down and depth 0 awaits nothing, so no level waits for a frame.
// Nested(8) makes nine routines, depths 8 to 0.
Routine Nested(int depth)
{
    if (depth > 0) co_await Nested(depth - 1);
    co_return;
}

// Start of a routine that runs a chain of nested routines to the end at once.
void BM_RoutineStartNested(benchmark::State& state)
{
    HeadlessHost host;
    auto* owner = Node::Create("Owner")->AddComponent<Counter>();
    const int depth = static_cast<int>(state.range(0));
    // The host is never stepped in this loop: the whole chain is done inside StartRoutine, and the
    // depth + 1 items below count every routine in it.
    for (auto _ : state) owner->StartRoutine(Nested(depth));
    state.SetItemsProcessed(state.iterations() * (depth + 1));
}
BENCHMARK(BM_RoutineStartNested)->Arg(0)->Arg(8);

// A form-like tree: a root with `rows` rows, each a panel with an icon, a label and a button.
std::string FormJson(int rows)
{
    std::string children;
    for (int i = 0; i < rows; ++i) {
        std::string r = std::to_string(i);
        if (i) children += ",";
        // The raw strings are closed and reopened around the row number. Row 3 becomes "Row3" with
        // the label "row 3" and a Target reference to "Row3/Icon", its own child, so every row
        // also gives the instancing a reference to resolve.
        children += R"({"name": "Row)" + r +
                    R"(", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 88]},
            "components": [{"type": "Counter", "fields": {"Speed": 2.5, "Label": "row )" +
                    r + R"(", "Target": {"ref": "Row)" + r + R"(/Icon"}}}],
            "children": [
              {"name": "Icon", "rect": {"sizeDelta": [64, 64]}, "components": [{"type": "Counter"}]},
              {"name": "Label", "components": [{"type": "Counter", "fields": {"Label": "第)" +
                    r + R"(行"}}]},
              {"name": "BtnGo", "components": [{"type": "Counter", "fields": {"Target": {"ref": ""}}}]}]})";
    }
    return R"({"name": "UIBenchForm", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "components": [{"type": "Counter", "fields": {"Label": "form"}}], "children": [)" +
           children + "]}";
}

// Gives the world the type and field names that FormJson writes. The strings here and the keys in
// the JSON have to stay the same; a field added to one side needs adding to the other.
void RegisterCounter(World& world)
{
    world.Registry().Register<Counter>("Counter", FieldBinder<Counter>{}
                                                      .Field("Speed", &Counter::Speed)
                                                      .Field("Label", &Counter::Label)
                                                      .Ref("Target", &Counter::Target));
}

void BM_TemplateParse(benchmark::State& state)
{
    // The text is built outside the loop, so only loading is timed. No host or registered
    // component is needed, as nothing is instanced.
    std::string text = FormJson(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto t = Template::Load(text, "bench.json");
        benchmark::DoNotOptimize(t);
    }
    // Counted in bytes of JSON, so the rate stays comparable between 10 and 50 rows.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TemplateParse)->Arg(10)->Arg(50);

// Instancing (every node, component, field and reference, then Awake/OnEnable) and freeing.
void BM_TemplateInstance(benchmark::State& state)
{
    HeadlessHost host;
    RegisterCounter(host.GetWorld());
    const int rows = static_cast<int>(state.range(0));
    auto t = Template::Load(FormJson(rows), "bench.json");
    if (!t) {
        state.SkipWithError(t.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto made = t->Instantiate();
        if (!made) {
            state.SkipWithError(made.error().c_str());
            // SkipWithError does not leave the loop by itself, so the break is needed before the
            // failed result is dereferenced.
            break;
        }
        // Freed in the same iteration, so the world holds one form at most and later iterations do
        // not run in a fuller world.
        Node::DestroyImmediate(*made);
    }
    // One root plus four nodes a row (the row, Icon, Label and BtnGo): 41 nodes for 10 rows, 201
    // for 50.
    state.SetItemsProcessed(state.iterations() * (1 + rows * 4)); // nodes
}
BENCHMARK(BM_TemplateInstance)->Arg(10)->Arg(50);

// Instancing alone: batches of instances are freed with the clock stopped.
void BM_TemplateInstanceOnly(benchmark::State& state)
{
    HeadlessHost host;
    RegisterCounter(host.GetWorld());
    const int rows = static_cast<int>(state.range(0));
    auto t = Template::Load(FormJson(rows), "bench.json");
    if (!t) {
        state.SkipWithError(t.error().c_str());
        return;
    }
    std::vector<Node*> made;
    for (auto _ : state) {
        auto n = t->Instantiate();
        if (!n) {
            state.SkipWithError(n.error().c_str());
            break;
        }
        made.push_back(*n);
        // Pausing the timer has a cost of its own, so it is done once in 64 instances rather than
        // each time. The batch also bounds the memory: at 50 rows no more than 64 x 201 = 12,864
        // nodes are alive.
        if (made.size() == 64) {
            state.PauseTiming();
            for (Node* m : made) Node::DestroyImmediate(m);
            made.clear();
            state.ResumeTiming();
        }
    }
    // The loop can end, normally or on an error, with a part batch of up to 63 instances; they are
    // freed here, after the timing.
    for (Node* m : made) Node::DestroyImmediate(m);
    state.SetItemsProcessed(state.iterations() * (1 + rows * 4));
}
BENCHMARK(BM_TemplateInstanceOnly)->Arg(10)->Arg(50);

// N tweens playing (a long duration, so none completes).
void BM_TweenFrame(benchmark::State& state)
{
    HeadlessHost host;
    const int n = static_cast<int>(state.range(0));
    Node* root = Node::Create("Root");
    std::vector<std::shared_ptr<ValueTween<Vector2>>> tweens;
    for (int i = 0; i < n; ++i) {
        // A million seconds is 60 million steps of 1/60 s, so every tween is still moving when the
        // run ends and each frame does the same work.
        auto t = Tweens::MoveAnchored(Node::Create("N", root), {100, 100}, 1e6f);
        t->PlayForward();
        // Holding the pointers keeps the tweens alive for the whole measurement whatever else
        // refers to them.
        tweens.push_back(t);
    }
    for (auto _ : state) host.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

struct Listener {
    int Sum = 0;
    void On(int v) { Sum += v; }
};

void BM_HandlerCall(benchmark::State& state)
{
    Listener l;
    Handler<void(int)> h(&l, &Listener::On);
    for (auto _ : state) {
        h(1);
        // Makes the compiler treat memory as read and written after each call; otherwise the
        // additions to Sum could be merged into one.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(l.Sum);
}
BENCHMARK(BM_HandlerCall);

void BM_HandlerEquality(benchmark::State& state)
{
    Listener a, b;
    std::vector<Handler<void(int)>> list;
    // Even entries bind b and odd ones a, all with the same method, so only the object tells them
    // apart: the probe equals five of the ten, and both outcomes of the comparison are measured.
    for (int i = 0; i < 10; ++i) list.emplace_back(i % 2 ? &a : &b, &Listener::On);
    Handler<void(int)> probe(&a, &Listener::On);
    for (auto _ : state) {
        int found = 0;
        for (auto& h : list) found += h == probe;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_HandlerEquality);

void BM_RefGet(benchmark::State& state)
{
    HeadlessHost host;
    // The node is never destroyed inside the loop, so this measures looking up a target that is
    // still alive.
    Ref<Counter> ref(Node::Create("N")->AddComponent<Counter>());
    for (auto _ : state) {
        Counter* c = ref.Get();
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_RefGet);

} // namespace
} // namespace rp

BENCHMARK_MAIN();
