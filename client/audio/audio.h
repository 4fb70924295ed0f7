#pragma once

// The client's speakers: six short effects, the engine loop whose pitch follows the own car's
// speed, and the background music, all through raylib's audio device. Every slot is optional:
// without a device, or without its asset, it stays absent and the game plays on silently
// without a word.

#include <raylib.h>

#include <optional>
#include <string_view>

#include "client/audio/sound_rules.h"

namespace Client {

class Audio : public SoundOutput {
public:
    std::optional<Music> engine;      // "engine.wav", looping at ENGINE_VOLUME
    std::optional<Music> music;       // "music.ogg", looping at MUSIC_VOLUME
    std::optional<Sound> flag;        // "flag.wav": a car of the own team takes a flag
    std::optional<Sound> flag_enemy;  // "flag-enemy.wav": another team takes the own team's flag
    std::optional<Sound> crash;       // "crash.wav"
    std::optional<Sound> explosion;   // "explosion.wav"
    std::optional<Sound> canon;       // "canon.wav": a rocket fired
    std::optional<Sound> ehoh;        // "ehoh.wav": some team scored

    // Opens the audio device, then loads the engine and the music (both playing from here on)
    // and the six effects in the order above.
    Audio();
    // Releases what release() has not.
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // A looping stream of the asset, already playing at `volume`; none without a device, the
    // file, or a stream raylib accepts.
    static std::optional<Music> load_loop(std::string_view name, float volume);

    // Unloads the streams, then the sounds, in field order, then closes the audio device (also
    // when it never opened). Every slot is absent afterwards; a second call only closes the
    // device again.
    void release();

    void play(SoundEffect effect, std::optional<float> volume) override;
    void set_pitch(SoundStream stream, float pitch) override;
    void update(SoundStream stream) override;

private:
    std::optional<Sound>& slot(SoundEffect effect);
    std::optional<Music>& slot(SoundStream stream);

    bool released_ = false;
};

}  // namespace Client
