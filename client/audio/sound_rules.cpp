/*
 * Turns each frame's view into sound calls by comparing it with SoundMemory. trigger_sounds runs
 * the car, mine, rocket and score passes in that order. Each pass fires an effect on a rising edge
 * (true now, false or absent in the table) and writes the new state back, so every edge depends on
 * the previous call having filled the tables. Positional effects go through play_at, which scales
 * volume by the listener's distance. The engine pitch and the stream updates come last.
 */
#include "client/audio/sound_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Client {

namespace {

// A missing entry counts as false, so a car first seen already carrying or wrecked fires its
// effect once.
bool seen(const Sim::OrderedTable<int32_t, bool>& table, int32_t id) {
    const bool* value = table.find(id);
    return value && *value;
}

double distance(Sim::Vec2 a, Sim::Vec2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Plays at the listener's distance from `where`; no listener hears everything at full volume.
void play_at(SoundOutput& output, SoundEffect effect, const Sim::Car* listener, Sim::Vec2 where) {
    // Example: a listener 700 units away gives 1 − 700/1400 = 0.5. At 1400 or more the volume is 0
    // or below and nothing is played.
    const float volume = positional_volume(listener ? distance(listener->pos, where) : 0.0);
    if (volume > 0.0f) output.play(effect, volume);
}

void car_sounds(const Sim::GameState& view, const Sim::Car* own_car, SoundMemory& memory,
                SoundOutput& output) {
    // All four tables are written for every car on every pass, with or without a listener, so the
    // edges stay in step while own_car is null.
    for (const auto& [id, car] : view.cars) {
        const bool carrying = car.carrying.has_value();
        const bool grab = carrying && !seen(memory.carrying_seen, id);
        memory.carrying_seen.set(id, carrying);

        const bool wrecked = car.respawn_in > 0.0;
        // A car with fell set never counts as a wreck; its explosion comes from the fall branch
        // below instead.
        const bool wreck = wrecked && !car.fell && !seen(memory.wrecked_seen, id);
        memory.wrecked_seen.set(id, wrecked);

        // A fall is heard when the simulation blows the car up, not when it leaves the edge.
        const bool at_blast = car.fell && car.respawn_in <= FALL_BLAST_TIME;
        // at_blast stays true for the rest of the countdown, so this fires once. Example:
        // respawn_in 2.03, then 1.99 plays on the frame showing 1.99.
        const bool fall = at_blast && !seen(memory.fell_seen, id);
        memory.fell_seen.set(id, at_blast);

        // Only cars not counting down to a respawn can register an impact.
        const bool impact = !(car.respawn_in > 0.0) && car.impact > 0.0;
        const bool crash = impact && !seen(memory.crash_seen, id);
        memory.crash_seen.set(id, impact);

        // Without a listener nothing plays here, but the tables above are already updated.
        if (!own_car) continue;
        if (grab) {
            if (car.team == own_car->team) {
                output.play(SoundEffect::Flag, std::nullopt);
            } else if (*car.carrying == own_car->team) {
                output.play(SoundEffect::FlagEnemy, std::nullopt);
            }
        }
        if (wreck || fall) play_at(output, SoundEffect::Explosion, own_car, car.pos);
        if (crash) play_at(output, SoundEffect::Crash, own_car, car.pos);
    }
}

void mine_sounds(const Sim::GameState& view, const Sim::Car* own_car, SoundMemory& memory,
                 SoundOutput& output) {
    for (const Sim::Mine& mine : view.mines) {
        // The first position is never overwritten, so a vanished mine explodes where it was first
        // seen.
        if (!memory.known_mines.contains(mine.id)) memory.known_mines.set(mine.id, mine.pos);
    }
    const auto in_view = [&](int32_t id) {
        return std::any_of(view.mines.begin(), view.mines.end(),
                           [&](const Sim::Mine& m) { return m.id == id; });
    };
    // A mine missing from this view is played as an explosion, then erased below, so it sounds
    // only once. Each in_view check scans the whole mine list.
    for (const auto& [id, pos] : memory.known_mines) {
        if (!in_view(id)) play_at(output, SoundEffect::Explosion, own_car, pos);
    }
    memory.known_mines.erase_if([&](int32_t id, const Sim::Vec2&) { return !in_view(id); });
}

void rocket_sounds(const Sim::GameState& view, const Sim::Car* own_car, SoundMemory& memory,
                   SoundOutput& output) {
    for (const Sim::Rocket& rocket : view.rockets) {
        if (!memory.known_rockets.contains(rocket.id)) {
            play_at(output, SoundEffect::Canon, own_car, rocket.pos);
        }
        // Position and fade are overwritten every frame, so the vanish check below uses the values
        // from the last frame the rocket was shown.
        memory.known_rockets.set(rocket.id, {rocket.pos, rocket.fade});
    }
    const auto in_view = [&](int32_t id) {
        return std::any_of(view.rockets.begin(), view.rockets.end(),
                           [&](const Sim::Rocket& r) { return r.id == id; });
    };
    for (const auto& [id, last] : memory.known_rockets) {
        // Example: a last fade of 0.2 (at most 0.35) plays an explosion; a last fade of 0.8 goes
        // silent.
        if (!in_view(id) && last.fade <= ROCKET_BLAST_FADE) {
            play_at(output, SoundEffect::Explosion, own_car, last.pos);
        }
    }
    memory.known_rockets.erase_if(
        [&](int32_t id, const SoundMemory::SeenRocket&) { return !in_view(id); });
}

void score_sounds(const Sim::GameState& view, SoundMemory& memory, SoundOutput& output) {
    // However many teams score in one frame, the jingle plays once.
    bool risen = false;
    // Only teams with a base on the map are checked. A team missing from scores counts as 0. The
    // score is stored even when it drops, so a later rise plays again.
    for (const auto& [team, base] : view.map->bases) {
        const int32_t* now = view.scores.find(team);
        const int32_t* before = memory.prev_scores.find(team);
        const int32_t score = now ? *now : 0;
        if (score > (before ? *before : 0)) risen = true;
        memory.prev_scores.set(team, score);
    }
    if (risen) output.play(SoundEffect::Ehoh, std::nullopt);
}

}  // namespace

void SoundMemory::clear() {
    carrying_seen.clear();
    wrecked_seen.clear();
    fell_seen.clear();
    crash_seen.clear();
    prev_scores.clear();
    known_mines.clear();
    known_rockets.clear();
}

// No clamping: a distance beyond SOUND_FALLOFF gives a negative value, which callers skip.
float positional_volume(double distance) { return float(1.0 - distance / SOUND_FALLOFF); }

float engine_pitch(Sim::Vec2 velocity) {
    const double speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    // Example: 300 units/s gives r = 0.5 and pitch 1.3. From 1200 units/s on, r is capped at 2 and
    // the pitch at 3.4.
    const float r = float(std::min(speed / 600.0, 2.0));
    return 0.6f + 1.4f * r;
}

void trigger_sounds(const Sim::GameState& view, const Sim::Car* own_car, SoundMemory& memory,
                    SoundOutput& output) {
    car_sounds(view, own_car, memory, output);
    mine_sounds(view, own_car, memory, output);
    rocket_sounds(view, own_car, memory, output);
    // Scores need the map's base list, so a view without a map leaves prev_scores untouched.
    if (view.map) score_sounds(view, memory, output);
    if (own_car) {
        output.set_pitch(SoundStream::Engine, engine_pitch(own_car->vel));
        output.update(SoundStream::Engine);
    }
    // Music is fed every frame. The engine is fed only while there is an own car, so without one
    // it falls silent.
    output.update(SoundStream::Music);
}

}  // namespace Client
