// One frame's event-feed and sound work in a full arena (4 teams of 8 cars, 4 flags, 20 mines,
// 20 rockets): the view-change lines and the sound triggers, with some players joining and
// leaving, flags changing hands, mines and rockets coming and going, every frame. "frame_share"
// is the part of a 60 Hz frame (16.7 ms) it takes.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "client/audio/sound_rules.h"
#include "client/feed/event_feed.h"

namespace {

class CountingOutput : public Client::SoundOutput {
public:
    int calls = 0;
    void play(Client::SoundEffect, std::optional<float>) override { ++calls; }
    void set_pitch(Client::SoundStream, float) override { ++calls; }
    void update(Client::SoundStream) override { ++calls; }
};

// Two alternating views: in the second, two cars are gone and two others new, two flags are
// carried, five mines and five rockets replaced, and one team scored.
Sim::GameState busy_view(bool second) {
    Sim::GameState view;
    auto map = std::make_shared<Sim::Map>();
    for (int32_t team = 0; team < 4; ++team) map->bases.set(team, Sim::Rect{});
    view.map = map;
    for (int32_t id = 1; id <= 32; ++id) {
        const int32_t shown = second && id > 30 ? id + 100 : id;
        Sim::Car& car = view.cars.set(shown, Sim::Car(shown, (id - 1) / 8));
        car.pos = {double(id) * 90.0, double(id % 5) * 130.0};
        car.vel = {300.0, 200.0};
        car.impact = second && id % 7 == 0 ? 40.0 : 0.0;
    }
    for (int32_t team = 0; team < 4; ++team) {
        Sim::Flag flag;
        flag.team = team;
        if (second && team < 2) {
            flag.carrier = 9 + team * 8;
            flag.at_home = false;
        }
        view.flags.push_back(flag);
    }
    for (int32_t i = 0; i < 20; ++i) {
        const int32_t id = second && i < 5 ? i + 100 : i;
        view.mines.push_back(Sim::Mine{id, i % 4, 1, {double(i) * 50.0, 40.0}, true});
        view.rockets.push_back(Sim::Rocket{id, i % 4, 1, {double(i) * 60.0, 80.0}, {}, 0.0});
    }
    view.scores.set(0, second ? 1 : 0);
    return view;
}

void BM_FeedAndSoundsFrame(benchmark::State& state) {
    Client::Renderer renderer{Font{}};
    auto names = std::make_shared<Client::NickTable>();
    for (int32_t id = 1; id <= 32; ++id) names->set(id, "player" + std::to_string(id));
    Client::EventFeed feed(renderer, names);
    Client::SoundMemory memory;
    CountingOutput output;
    const Sim::GameState views[2] = {busy_view(false), busy_view(true)};
    int frame = 0;
    for (auto _ : state) {
        const Sim::GameState& view = views[frame++ & 1];
        const Sim::Car* own = view.car(1);
        feed.observe(view, 1, own ? own->team : -1);
        Client::trigger_sounds(view, own, memory, output);
        benchmark::DoNotOptimize(renderer.log_entries.data());
    }
    benchmark::DoNotOptimize(output.calls);
    // Seconds per iteration over seconds per 60 Hz frame.
    state.counters["frame_share"] = benchmark::Counter(
        double(state.iterations()) / 60.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FeedAndSoundsFrame);

}  // namespace
