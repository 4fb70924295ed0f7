/*
 * Owns the client's sounds: building Audio mutes ALSA's error printing, opens the device and loads
 * two looping streams and six one-shot effects. Each is held in an optional that stays empty when
 * the device is not ready, the asset is not found or it fails to load. play, set_pitch and update
 * do nothing for an empty slot, so the game runs silently without audio. release unloads every
 * slot and closes the device, and the destructor calls it only if it has not run yet.
 */
#include "client/audio/audio.h"

#include <dlfcn.h>

#include <string>

#include "client/platform/asset_path.h"

namespace Client {

namespace {

// A no-op with the variadic handler signature that snd_lib_error_set_handler takes.
extern "C" void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library prints every device it fails to open to standard error, and raylib's audio
// layer tries several before it gives up on a machine without a sound card. Missing audio is
// no news to the player, so those lines are dropped. The library stays loaded, so the audio
// layer, which loads the same one, keeps this handler.
void silence_alsa_errors() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    // Without the ALSA library there is nothing to silence.
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(ignore_alsa_error);
    }
}

std::optional<Sound> load_sound(std::string_view name) {
    if (!IsAudioDeviceReady()) return std::nullopt;
    const auto path = asset_path(name);
    if (!path) return std::nullopt;
    Sound sound = LoadSound(path->string().c_str());
    if (!IsSoundValid(sound)) return std::nullopt;
    return sound;
}

template <typename T, typename Unload>
void unload(std::optional<T>& slot, Unload unload_fn) {
    // Emptying the slot makes later play, set_pitch and update calls after release do nothing.
    if (slot) unload_fn(*slot);
    slot.reset();
}

}  // namespace

Audio::Audio() {
    silence_alsa_errors();
    InitAudioDevice();
    engine = load_loop("engine.wav", ENGINE_VOLUME);
    music = load_loop("music.ogg", MUSIC_VOLUME);
    flag = load_sound("flag.wav");
    flag_enemy = load_sound("flag-enemy.wav");
    crash = load_sound("crash.wav");
    explosion = load_sound("explosion.wav");
    canon = load_sound("canon.wav");
    ehoh = load_sound("ehoh.wav");
}

Audio::~Audio() {
    // The flag stops the device from being closed a second time after an explicit release.
    if (!released_) release();
}

std::optional<Music> Audio::load_loop(std::string_view name, float volume) {
    if (!IsAudioDeviceReady()) return std::nullopt;
    const auto path = asset_path(name);
    if (!path) return std::nullopt;
    Music loop = LoadMusicStream(path->string().c_str());
    if (!IsMusicValid(loop)) return std::nullopt;
    // The loop starts playing when loaded, but raylib only feeds a music stream when
    // UpdateMusicStream runs, which update does for each stream.
    loop.looping = true;
    SetMusicVolume(loop, volume);
    PlayMusicStream(loop);
    return loop;
}

void Audio::release() {
    unload(engine, UnloadMusicStream);
    unload(music, UnloadMusicStream);
    unload(flag, UnloadSound);
    unload(flag_enemy, UnloadSound);
    unload(crash, UnloadSound);
    unload(explosion, UnloadSound);
    unload(canon, UnloadSound);
    unload(ehoh, UnloadSound);
    CloseAudioDevice();
    released_ = true;
}

void Audio::play(SoundEffect effect, std::optional<float> volume) {
    std::optional<Sound>& sound = slot(effect);
    if (!sound) return;
    if (volume) SetSoundVolume(*sound, *volume);
    PlaySound(*sound);
}

void Audio::set_pitch(SoundStream stream, float pitch) {
    if (std::optional<Music>& loop = slot(stream)) SetMusicPitch(*loop, pitch);
}

void Audio::update(SoundStream stream) {
    if (std::optional<Music>& loop = slot(stream)) UpdateMusicStream(*loop);
}

std::optional<Sound>& Audio::slot(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Flag: return flag;
        case SoundEffect::FlagEnemy: return flag_enemy;
        case SoundEffect::Crash: return crash;
        case SoundEffect::Explosion: return explosion;
        case SoundEffect::Canon: return canon;
        // Ehoh breaks to the shared return below, which also catches any value outside the listed
        // ones.
        case SoundEffect::Ehoh: break;
    }
    return ehoh;
}

std::optional<Music>& Audio::slot(SoundStream stream) {
    // Any stream other than Engine maps to the music slot.
    return stream == SoundStream::Engine ? engine : music;
}

}  // namespace Client
