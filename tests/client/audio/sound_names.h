#pragma once

// Short names of the effects and streams, for test messages that list what played.

#include "client/audio/sound_rules.h"

namespace ClientTest {

inline const char* sound_name(Client::SoundEffect effect) {
    switch (effect) {
        case Client::SoundEffect::Flag: return "flag";
        case Client::SoundEffect::FlagEnemy: return "flag-enemy";
        case Client::SoundEffect::Crash: return "crash";
        case Client::SoundEffect::Explosion: return "explosion";
        case Client::SoundEffect::Canon: return "canon";
        case Client::SoundEffect::Ehoh: return "ehoh";
    }
    return "?";
}

inline const char* sound_name(Client::SoundStream stream) {
    return stream == Client::SoundStream::Engine ? "engine" : "music";
}

}  // namespace ClientTest
