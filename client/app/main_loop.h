#pragma once

// The main loop of play: once per displayed frame, mouse and keys become the own car's controls,
// elapsed time becomes fixed ticks that send inputs and advance the prediction, the session takes
// in the server's datagrams, and the view is drawn. A newer round holds the game for a countdown.

#include <chrono>
#include <optional>

#include "client/app/frame_controls.h"
#include "client/audio/sound_rules.h"
#include "client/feed/event_feed.h"
#include "proto/client_session.h"
#include "sim/config.h"

namespace Client {

class Loading;
class Renderer;
class Renderer3D;

class MainLoop {
public:
    // `aim` is the start value from the initial view. A new round replaces `feed` with a fresh
    // one for the same renderer and names table, and forgets what the sounds remembered.
    MainLoop(Proto::ClientSession& session, Loading& loading, Renderer& renderer,
             Renderer3D& renderer_3d, EventFeed feed, SoundOutput& sounds, double aim);

    // Runs frames until the window is asked to close. Failures of the session end the loop and
    // leave as exceptions.
    void run();

    // One frame of play, as run() repeats it: controls, ticks, the session's datagrams, feed,
    // sounds and drawing. A frame that finds a newer round's welcome runs the countdown instead
    // and ends after it. Does not look at the close request.
    void frame();

private:
    void send_ticks(const DriveControls& drive, int ticks);
    void take_roster_change();
    void new_round(Proto::Welcome welcome);
    void count_down(int n);
    void toggle_fullscreen();
    void draw(const Sim::GameState& view, bool show_scoreboard);

    Proto::ClientSession& session_;
    Loading& loading_;
    Renderer& renderer_;
    Renderer3D& renderer_3d_;
    const Sim::Config config_;
    std::optional<EventFeed> feed_;  // always present; optional only to be built anew
    SoundOutput& sounds_;
    SoundMemory sound_memory_;

    double aim_;
    double tick_accumulator_ = 0.0;
    Latches latches_;
    bool view_3d_ = true;
    ScoreboardTimer scoreboard_;
};

}  // namespace Client
