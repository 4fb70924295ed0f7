#pragma once

// What raylib's mixer makes of one sound or stream: its frames as they enter the mix (converted
// to the device's rate and format and pitched, before its volume) and the mixed output of the
// same device periods. While nothing else plays, the ratio of the two is the level the mixer
// plays it at, and the upward zero crossings of its frames give a tone's frequency as the device
// plays it. Both are read on the audio thread, so no measurement depends on timing.

#include <raylib.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace ClientTest {

class MixMeter {
public:
    // raylib mixes in 32-bit float stereo, whatever the sound's own format.
    static constexpr int CHANNELS = 2;

    struct Reading {
        double into_mix = 0.0;     // sum of |sample| of the stream's frames, all channels
        double out_of_mix = 0.0;   // the same for the mixed output of those periods
        long signal_frames = 0;    // stream frames that are not silence (a starved stream
                                   // is filled with zeros)
        long upward_crossings = 0;  // of the first channel, over the signal frames

        // The mixer's gain for the stream: its volume times raylib's pan law.
        double level() const { return into_mix > 0.0 ? out_of_mix / into_mix : 0.0; }
        double cycles_per_frame() const {
            return signal_frames > 0 ? double(upward_crossings) / double(signal_frames) : 0.0;
        }
    };

    // Starts measuring `stream`; one meter at a time, and only while the stream is loaded.
    explicit MixMeter(AudioStream stream) : stream_(stream) {
        if (active_ != nullptr) throw std::logic_error("one MixMeter at a time");
        active_ = this;
        AttachAudioStreamProcessor(stream_, on_stream);
        AttachAudioMixedProcessor(on_mix);
    }
    ~MixMeter() {
        // Each detach waits for the mixer's lock, so no call is under way once they return.
        DetachAudioMixedProcessor(on_mix);
        DetachAudioStreamProcessor(stream_, on_stream);
        active_ = nullptr;
    }
    MixMeter(const MixMeter&) = delete;
    MixMeter& operator=(const MixMeter&) = delete;

    Reading reading() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return total_;
    }

    // Calls `feed` (if any) every 10 ms until the meter has seen `frames` signal frames; false
    // when ten seconds pass first.
    bool wait_for_signal(long frames, const std::function<void()>& feed = {}) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reading().signal_frames < frames) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (feed) feed();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    // The stream's frames of a period come before that period's mix; they count once the mix
    // is there, so that a reading always pairs the two over the same periods.
    static void on_stream(void* buffer, unsigned int frames) {
        MixMeter& meter = *active_;
        const auto* samples = static_cast<const float*>(buffer);
        std::lock_guard<std::mutex> lock(meter.mutex_);
        Reading& pending = meter.pending_;
        for (unsigned int i = 0; i < frames; ++i) {
            for (int c = 0; c < CHANNELS; ++c) pending.into_mix += std::fabs(samples[i * CHANNELS + c]);
            const float first = samples[i * CHANNELS];
            if (first == 0.0f) continue;
            ++pending.signal_frames;
            if (meter.last_ < 0.0f && first > 0.0f) ++pending.upward_crossings;
            meter.last_ = first;
        }
    }

    static void on_mix(void* buffer, unsigned int frames) {
        MixMeter& meter = *active_;
        const auto* samples = static_cast<const float*>(buffer);
        std::lock_guard<std::mutex> lock(meter.mutex_);
        double out = 0.0;
        for (unsigned int i = 0; i < frames * CHANNELS; ++i) out += std::fabs(samples[i]);
        meter.total_.into_mix += meter.pending_.into_mix;
        meter.total_.out_of_mix += out;
        meter.total_.signal_frames += meter.pending_.signal_frames;
        meter.total_.upward_crossings += meter.pending_.upward_crossings;
        meter.pending_ = {};
    }

    static inline MixMeter* active_ = nullptr;

    AudioStream stream_;
    mutable std::mutex mutex_;
    Reading pending_;
    Reading total_;
    float last_ = 0.0f;
};

}  // namespace ClientTest
