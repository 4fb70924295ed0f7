#pragma once

// Which sounds a frame of play makes. Nothing here is sent by the server: every effect comes
// from comparing this frame's view with small tables of what earlier frames showed (a car that
// starts carrying a flag, a car wrecked, a mine or rocket gone, a team score risen). The rules
// talk to the speakers only through SoundOutput, so they run without raylib.

#include <cstdint>
#include <optional>

#include "sim/game_state.h"
#include "sim/ordered_table.h"
#include "sim/types.h"

namespace Client {

// World units: a positional sound's volume is 1 − distance / SOUND_FALLOFF, silent from here on.
inline constexpr double SOUND_FALLOFF = 1400.0;
// A vanished rocket whose last fade was at most this hit something; a larger one ran out its
// time outside the arena and goes quietly.
inline constexpr double ROCKET_BLAST_FADE = 0.35;
// Seconds: a fallen car's explosion is heard once its respawn_in is down to this (the moment
// the simulation blows it up).
inline constexpr double FALL_BLAST_TIME = 2.0;
inline constexpr float ENGINE_VOLUME = 0.6f;
inline constexpr float MUSIC_VOLUME = 0.2f;

enum class SoundEffect { Flag, FlagEnemy, Crash, Explosion, Canon, Ehoh };
enum class SoundStream { Engine, Music };

// The speakers as the rules see them. An implementation skips what it does not have: a sound
// or stream that failed to load, or everything when there is no audio device.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Plays the effect from its start, at `volume` when given, else at its default volume.
    virtual void play(SoundEffect effect, std::optional<float> volume) = 0;
    virtual void set_pitch(SoundStream stream, float pitch) = 0;
    // Feeds the stream's playback buffers; a stream not updated falls silent.
    virtual void update(SoundStream stream) = 0;
};

// What the previous frames showed, as far as the rules need it. Missing entries count as false
// and 0. The car tables are written for every car in view and keep cars that left.
struct SoundMemory {
    Sim::OrderedTable<int32_t, bool> carrying_seen;  // car carried a flag
    Sim::OrderedTable<int32_t, bool> wrecked_seen;   // car's respawn_in was above 0
    Sim::OrderedTable<int32_t, bool> fell_seen;      // car had fallen and was at its blast time
    Sim::OrderedTable<int32_t, bool> crash_seen;     // car in play had an impact
    Sim::OrderedTable<int32_t, int32_t> prev_scores;  // team -> score
    Sim::OrderedTable<int32_t, Sim::Vec2> known_mines;  // mine id -> where it was first seen
    struct SeenRocket {
        Sim::Vec2 pos;
        double fade = 0.0;
    };
    Sim::OrderedTable<int32_t, SeenRocket> known_rockets;  // rocket id -> as last seen

    // A new round forgets everything, so what is already there counts as new.
    void clear();
};

// 1 − distance / SOUND_FALLOFF in 64-bit, rounded to a float; 0 or below means silent.
float positional_volume(double distance);

// The engine's pitch for the own car's speed: 0.6 at rest, 2.0 at 600 units/s, 3.4 from
// 1200 units/s on.
float engine_pitch(Sim::Vec2 velocity);

// One frame's sounds and stream updates for this view, in order: cars (flag grabs, wrecks,
// falls, crashes), new and vanished mines, new and vanished rockets, risen scores (one jingle
// at most), the engine, the music. `own_car` is the listener; without one the car events stay
// silent (their tables still follow the view), mines and rockets play at full volume, and the
// engine is left alone.
void trigger_sounds(const Sim::GameState& view, const Sim::Car* own_car, SoundMemory& memory,
                    SoundOutput& output);

}  // namespace Client
