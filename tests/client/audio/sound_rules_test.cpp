/*
 * Checks the client's sound rules by running trigger_sounds on a hand-built game view, one frame
 * at a time, and recording every call it makes on the sound output as a word. The fixture keeps
 * one SoundMemory across frames, so a test changes the view between frame() calls and compares
 * what each frame played. memory.clear() between cases starts the rules afresh. RecordingOutput
 * keeps every call in order, and effects() drops the per-frame stream calls so that most tests
 * compare effects only.
 */
#include "client/audio/sound_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/client/audio/sound_names.h"

namespace {

using Client::SoundEffect;
using Client::SoundStream;

// Each call the rules make, as a readable word: "explosion@0.5", "flag", "pitch 2.7",
// "update engine".
class RecordingOutput : public Client::SoundOutput {
public:
    // Every call in the order trigger_sounds made it, stream calls included.
    std::vector<std::string> calls;

    void play(SoundEffect effect, std::optional<float> volume) override {
        std::string word = name(effect);
        // A volume is appended only when one is given, so "flag" (no volume) and "canon@1" (full
        // volume) stay distinct.
        if (volume) word += "@" + number(*volume);
        calls.push_back(word);
    }
    void set_pitch(SoundStream stream, float pitch) override {
        calls.push_back("pitch " + name(stream) + " " + number(pitch));
    }
    void update(SoundStream stream) override { calls.push_back("update " + name(stream)); }

    // The effects only, without the stream calls every frame ends with.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("update", 0) != 0 && c.rfind("pitch", 0) != 0) out.push_back(c);
        return out;
    }

    static std::string number(float v) {
        char buffer[32];
        // %g keeps expected words short: 0.5 prints "0.5" and 1.0 prints "1". Tests that compute a
        // volume build the expected word through this same function, so both sides round alike.
        std::snprintf(buffer, sizeof buffer, "%g", double(v));
        return buffer;
    }

private:
    static std::string name(SoundEffect e) { return ClientTest::sound_name(e); }
    static std::string name(SoundStream s) { return ClientTest::sound_name(s); }
};

using Calls = std::vector<std::string>;

// The listener's car, on team 0 (see the constructor); cars made by car() default to team 1, an
// enemy.
constexpr int32_t OWN = 1;

class SoundRules : public ::testing::Test {
protected:
    // Outlives each frame() call, which is why a second frame over an unchanged view plays
    // nothing.
    Client::SoundMemory memory;

    SoundRules() {
        auto map = std::make_shared<Sim::Map>();
        // Teams 0 to 2 have bases; the scores test relies on team 3 having none.
        for (int32_t team : {0, 1, 2}) map->bases.set(team, Sim::Rect{});
        view.map = map;
        view.cars.set(OWN, Sim::Car(OWN, 0));
    }

    Sim::GameState view;

    Sim::Car& car(int32_t id, int32_t team = 1, Sim::Vec2 pos = {}) {
        // Replaces any car with this id by a fresh one, so earlier flags, impacts and respawn
        // times are gone.
        Sim::Car& c = view.cars.set(id, Sim::Car(id, team));
        c.pos = pos;
        return c;
    }

    // One frame; the effects it played.
    Calls frame(bool with_own_car = true) {
        RecordingOutput out;
        // Without the own car the listener is null, and the tests expect full volume for mines and
        // rockets and no car sounds.
        Client::trigger_sounds(view, with_own_car ? view.car(OWN) : nullptr, memory, out);
        // Kept whole for the tests that check pitch and stream calls and their order.
        last_calls = out.calls;
        return out.effects();
    }

    Calls last_calls;
};

TEST_F(SoundRules, TheFirstFrameHearsWhatIsAlreadyThere) {
    car(2, 0).carrying = 1;  // a team mate already carrying a flag
    view.rockets = {Sim::Rocket{5, 1, 2, {700, 0}, {}, 0.0}, Sim::Rocket{6, 1, 2, {0, 0}, {}, 0.0}};
    view.scores.set(1, 2);
    EXPECT_EQ(frame(), (Calls{"flag", "canon@0.5", "canon@1", "ehoh"}));
    EXPECT_EQ(frame(), Calls{});
    // A new round forgets it all, so the same things are heard again.
    memory.clear();
    EXPECT_EQ(frame(), (Calls{"flag", "canon@0.5", "canon@1", "ehoh"}));
}

TEST_F(SoundRules, AWreckIsHeardByDistanceAndNotFromFarAway) {
    struct Case {
        double distance;
        Calls heard;
    };
    const std::vector<Case> cases{
        {0, {"explosion@1"}},
        {700, {"explosion@0.5"}},
        {1399.3, {"explosion@" + RecordingOutput::number(float(1.0 - 1399.3 / 1400.0))}},
        {1400, {}},
        {2500, {}},
    };
    for (const Case& c : cases) {
        memory.clear();
        view.cars.erase(2);
        // 3-4-5 triangle, so the distance is measured on the ground plane in both axes.
        car(2, 1, {c.distance * 0.6, c.distance * 0.8}).respawn_in = 3.0;
        EXPECT_EQ(frame(), c.heard) << c.distance;
    }
    EXPECT_EQ(Client::positional_volume(700.0), 0.5f);
    EXPECT_EQ(Client::positional_volume(1400.0), 0.0f);
}

TEST_F(SoundRules, AWreckIsHeardOnceUntilTheCarIsBackInPlay) {
    car(2);
    EXPECT_EQ(frame(), Calls{});
    view.car(2)->respawn_in = 4.0;
    EXPECT_EQ(frame(), Calls{"explosion@1"});
    view.car(2)->respawn_in = 1.0;
    EXPECT_EQ(frame(), Calls{});
    view.car(2)->respawn_in = 0.0;
    EXPECT_EQ(frame(), Calls{});
    view.car(2)->respawn_in = 4.0;
    EXPECT_EQ(frame(), Calls{"explosion@1"});
}

TEST_F(SoundRules, AFallIsSilentUntilItsBlastTimeThenExplodesOnce) {
    car(2);
    EXPECT_EQ(frame(), Calls{});
    view.car(2)->fell = true;
    Calls heard;
    // Only respawn_in 2.0 is expected to sound, while 2.01 is not. to_string(2.0) is "2.000000",
    // and its first four characters make the label "2.00".
    for (double respawn_in : {6.0, 4.0, 2.01, 2.0, 1.5, 0.2}) {
        view.car(2)->respawn_in = respawn_in;
        const Calls calls = frame();
        if (!calls.empty()) heard.push_back(std::to_string(respawn_in).substr(0, 4) + " " + calls[0]);
    }
    EXPECT_EQ(heard, Calls{"2.00 explosion@1"});
}

TEST_F(SoundRules, ACrashIsHeardOncePerImpactAndNeverWhileRespawning) {
    car(2, 1, {140, 0});
    Calls heard;
    struct Step {
        double impact;
        double respawn_in;
    };
    // Impact over three frames, a gap, a new impact; then impacts of a wrecked car.
    const std::vector<Step> steps{{50, 0}, {40, 0}, {30, 0}, {0, 0}, {60, 0},
                                  {0, 0},  {70, 3}, {70, 2}, {0, 0}};
    for (const Step& s : steps) {
        view.car(2)->impact = s.impact;
        view.car(2)->respawn_in = s.respawn_in;
        for (const std::string& c : frame())
            if (c.rfind("crash", 0) == 0) heard.push_back(c);
    }
    // The car is 140 away, so the volume is 1 - 140/1400 = 0.9. The impact held over three frames
    // counts once, and the one after the gap counts again. Impacts while respawn_in is above zero
    // count not at all.
    EXPECT_EQ(heard, (Calls{"crash@0.9", "crash@0.9"}));
}

TEST_F(SoundRules, FlagGrabsSoundForTheOwnTeamOrForTheOwnFlagOnly) {
    struct Case {
        const char* what;
        int32_t carrier_team;
        int32_t flag_team;
        Calls heard;
    };
    const std::vector<Case> cases{
        {"team mate takes an enemy flag", 0, 1, {"flag"}},
        {"enemy takes our flag", 1, 0, {"flag-enemy"}},
        {"enemy takes a third team's flag", 1, 2, {}},
    };
    for (const Case& c : cases) {
        memory.clear();
        // A first frame without a flag lets the rules see the carrier before the grab, so the grab
        // is a change.
        car(2, c.carrier_team, {5000, 0}).carrying.reset();
        frame();
        view.car(2)->carrying = c.flag_team;
        EXPECT_EQ(frame(), c.heard) << c.what;
        EXPECT_EQ(frame(), Calls{}) << c.what << ", carried on";
    }
    // The own car taking a flag.
    view.car(OWN)->carrying = 1;
    EXPECT_EQ(frame(), Calls{"flag"});
}

TEST_F(SoundRules, AVanishedRocketExplodesOnlyIfItHadNotFadedPastTheBlastFade) {
    struct Case {
        double fade;
        Calls heard;
    };
    // 0.35 is the blast fade and is itself heard; 0.3500001, just past it, is silent.
    const std::vector<Case> cases{{0.9, {}}, {0.3500001, {}}, {0.35, {"explosion@0.5"}}, {0.0, {"explosion@0.5"}}};
    int32_t id = 10;
    for (const Case& c : cases) {
        view.rockets = {Sim::Rocket{++id, 1, 2, {0, 0}, {}, 0.0}};
        frame();
        // Last seen 700 units away with this fade; the blast is where it was last seen.
        view.rockets[0].pos = {700, 0};
        view.rockets[0].fade = c.fade;
        EXPECT_EQ(frame(), Calls{}) << c.fade;
        view.rockets.clear();
        EXPECT_EQ(frame(), c.heard) << c.fade;
        EXPECT_EQ(frame(), Calls{}) << c.fade;
    }
}

TEST_F(SoundRules, AMineGoneExplodesWhereItWasFirstSeen) {
    view.mines = {Sim::Mine{3, 1, 2, {1050, 0}, false}, Sim::Mine{4, 1, 2, {0, 0}, false}};
    EXPECT_EQ(frame(), Calls{});
    view.mines[0].pos = {0, 0};  // mines do not move; the first position is the one kept
    view.mines.erase(view.mines.begin() + 1);
    // Mine 4, at the origin, is gone. Mine 3 is then cleared and sounds at its first position,
    // 1050 away: 1 - 1050/1400 = 0.25.
    EXPECT_EQ(frame(), Calls{"explosion@1"});
    view.mines.clear();
    EXPECT_EQ(frame(), Calls{"explosion@0.25"});
    EXPECT_EQ(frame(), Calls{});
}

TEST_F(SoundRules, WithoutAnOwnCarMinesAndRocketsAreFullVolumeAndCarsSilent) {
    car(2, 1, {1000, 0}).respawn_in = 3.0;
    view.car(2)->carrying = 0;
    view.car(2)->impact = 0.0;
    car(3, 0, {1000, 0}).impact = 80.0;
    view.mines = {Sim::Mine{3, 1, 2, {3000, 0}, false}};
    view.rockets = {Sim::Rocket{5, 1, 2, {3000, 0}, {}, 0.0}};
    EXPECT_EQ(frame(false), Calls{"canon@1"});
    EXPECT_EQ(last_calls.back(), "update music");
    // Only canon@1 and "update music" are expected.
    EXPECT_EQ(last_calls.size(), 2u);  // neither pitch nor update for the engine
    view.mines.clear();
    view.rockets.clear();
    EXPECT_EQ(frame(false), (Calls{"explosion@1", "explosion@1"}));
    // The car tables followed the view meanwhile: with the listener back, nothing is "new".
    EXPECT_EQ(frame(true), Calls{});
}

TEST_F(SoundRules, ScoresRisingInOneFramePlayOneJingle) {
    view.scores.set(0, 0);
    EXPECT_EQ(frame(), Calls{});
    view.scores.set(0, 1);
    view.scores.set(2, 1);
    EXPECT_EQ(frame(), Calls{"ehoh"});
    EXPECT_EQ(frame(), Calls{});
    // A team without a base does not count; a falling score is silent, and rising again counts.
    view.scores.set(3, 5);
    view.scores.set(0, 0);
    EXPECT_EQ(frame(), Calls{});
    view.scores.set(0, 1);
    EXPECT_EQ(frame(), Calls{"ehoh"});
}

TEST_F(SoundRules, TheEnginePitchFollowsTheOwnCarsSpeedAndStreamsComeLast) {
    struct Case {
        Sim::Vec2 velocity;
        float pitch;
    };
    const std::vector<Case> cases{{{0, 0}, 0.6f},        {{360, 480}, 2.0f},
                                  {{0, -900}, 2.7f},     {{1200, 0}, 3.4f},
                                  {{-3000, 4000}, 3.4f}, {{300, 0}, 0.6f + 1.4f * 0.5f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Client::engine_pitch(c.velocity), c.pitch) << c.velocity.x << "," << c.velocity.y;
    }
    view.car(OWN)->vel = {900, 0};
    view.scores.set(1, 1);
    frame();
    // Effects come first, then the engine's pitch and update, and the music's update last.
    EXPECT_EQ(last_calls, (Calls{"ehoh", "pitch engine " + RecordingOutput::number(Client::engine_pitch({900, 0})),
                                 "update engine", "update music"}));
}

}  // namespace
