/*
 * Runs play frame by frame: each frame reads mouse and keys, turns elapsed time into fixed ticks
 * that each send one input through the session, polls the session, and draws the interpolated view
 * in 3D or 2D. Presses made between ticks stay latched and go out only with the first tick of a
 * later frame that has ticks. When a poll brings a new round's welcome, the frame starts that
 * round in the session, resets the feed, sounds and renderer state, and blocks in a countdown that
 * keeps polling and sending neutral inputs before play resumes.
 */
#include "client/app/main_loop.h"

#include <raylib.h>

#include <algorithm>
#include <string>

#include "client/constants.h"
#include "client/platform/window.h"
#include "client/render/renderer.h"
#include "client/render/view3d/renderer3d.h"
#include "client/screens/loading.h"

namespace Client {

namespace {

// First number of the new-round countdown, and how long each number shows.
constexpr int COUNTDOWN_START = 3;
constexpr std::chrono::nanoseconds COUNTDOWN_STEP = std::chrono::seconds(1);
// Spacing of the neutral inputs that keep the server hearing from us during the countdown.
constexpr std::chrono::nanoseconds NEUTRAL_INPUT_INTERVAL = std::chrono::milliseconds(100);

using SteadyClock = std::chrono::steady_clock;

HeldKeys held_keys() {
    HeldKeys keys;
    keys.forward = IsKeyDown(KEY_W) || IsKeyDown(KEY_UP);
    keys.backward = IsKeyDown(KEY_S) || IsKeyDown(KEY_DOWN);
    keys.left = IsKeyDown(KEY_A) || IsKeyDown(KEY_LEFT);
    keys.right = IsKeyDown(KEY_D) || IsKeyDown(KEY_RIGHT);
    keys.handbrake = IsKeyDown(KEY_SPACE);
    return keys;
}

Latches pressed_this_frame() {
    Latches pressed;
    pressed.drop_flag = IsKeyPressed(KEY_Q);
    pressed.nitro = IsKeyPressed(KEY_E);
    pressed.mine = IsMouseButtonPressed(MOUSE_BUTTON_RIGHT);
    pressed.fire = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    return pressed;
}

// Halves rounding toward negative infinity, so a monitor smaller than the window still centres.
int half_floor(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

MainLoop::MainLoop(Proto::ClientSession& session, Loading& loading, Renderer& renderer,
                   Renderer3D& renderer_3d, EventFeed feed, SoundOutput& sounds, double aim)
    : session_(session),
      loading_(loading),
      renderer_(renderer),
      renderer_3d_(renderer_3d),
      feed_(std::move(feed)),
      sounds_(sounds),
      aim_(aim) {}

void MainLoop::run() {
    // Also a request made during the join or the set-up, whose frames did not ask.
    if (close_requested()) return;
    do {
        frame();
    } while (!close_requested());
}

void MainLoop::frame() {
    aim_ = turn_aim(aim_, GetMouseDelta().x);

    const DriveControls drive = drive_controls(held_keys());
    // Presses are merged, not replaced, so a press in a frame with no tick survives until a frame
    // that has one.
    latches_.add(pressed_this_frame());

    const int ticks = take_ticks(tick_accumulator_, GetFrameTime());
    if (ticks > 0) {
        send_ticks(drive, ticks);
        // Cleared only after a tick carried them; with zero ticks they wait.
        latches_ = {};
    }

    session_.poll();
    take_roster_change();
    feed_->report_events(session_);

    if (session_.pending_welcome) {
        // The welcome is moved out and the slot emptied before the round starts, so the next frame
        // does not start it again; this frame then returns without drawing the old round's view.
        Proto::Welcome welcome = std::move(*session_.pending_welcome);
        session_.pending_welcome.reset();
        new_round(std::move(welcome));
        return;
    }

    const Sim::GameState view = session_.render_state(Proto::INTERP_DELAY);
    const Sim::Car* own_car = view.car(session_.car_id);
    // -1 stands for "no team" while the own car is missing from the view.
    const int32_t own_team = own_car ? own_car->team : -1;
    feed_->observe(view, session_.car_id, own_team);
    trigger_sounds(view, own_car, sound_memory_, sounds_);

    if (IsKeyPressed(KEY_ENTER)) toggle_fullscreen();

    const bool toggle_map = IsKeyPressed(KEY_M);
    const bool show_scoreboard =
        scoreboard_.update(IsKeyDown(KEY_TAB), session_.stats, SteadyClock::now());
    if (toggle_map) view_3d_ = !view_3d_;
    draw(view, show_scoreboard);
}

void MainLoop::send_ticks(const DriveControls& drive, int ticks) {
    // Limits each axis to [-1, 1] before every input of the frame uses it.
    const double throttle = std::clamp(drive.throttle, -1.0, 1.0);
    const double steer = std::clamp(drive.steer, -1.0, 1.0);
    for (int i = 0; i < ticks; ++i) {
        // Only the first tick of a frame carries the presses.
        const Latches presses = i == 0 ? latches_ : Latches{};
        session_.send_input(session_.car_id, throttle, steer, drive.handbrake, presses.drop_flag,
                            presses.nitro, presses.mine, presses.fire, aim_);
    }
}

void MainLoop::take_roster_change() {
    if (!session_.roster_changed) return;
    session_.roster_changed = false;
    if (session_.roster) nick_table_from_roster(*renderer_.names, *session_.roster);
}

void MainLoop::new_round(Proto::Welcome welcome) {
    session_.start_round(welcome);
    renderer_3d_.new_round();
    renderer_.log_entries.clear();
    // The new feed's first view only remembers, so players already present do not "join".
    std::shared_ptr<NickTable> names = feed_->names;  // emplace ends the old feed first
    feed_.emplace(renderer_, std::move(names));
    sound_memory_.clear();
    // Blocks for COUNTDOWN_START steps of COUNTDOWN_STEP each, counting 3, 2, 1, so about three
    // seconds.
    for (int n = COUNTDOWN_START; n >= 1; --n) count_down(n);
    // Drops any round-over time kept from the finished round, so the scoreboard delay counts
    // afresh.
    scoreboard_.reset();
}

void MainLoop::count_down(int n) {
    loading_.message = "new round in " + std::to_string(n) + "...";
    loading_.draw();
    const auto phase_end = SteadyClock::now() + COUNTDOWN_STEP;
    // Starting at now makes the first neutral input go out at once; after that one goes out every
    // NEUTRAL_INPUT_INTERVAL.
    auto next_input = SteadyClock::now();
    // Spins without sleeping, polling and redrawing the loading screen as often as it can until
    // the step ends.
    for (auto now = SteadyClock::now(); now < phase_end; now = SteadyClock::now()) {
        if (now >= next_input) {
            session_.send_input(session_.car_id, 0.0, 0.0, false, false, false, false, false, 0.0);
            next_input = now + NEUTRAL_INPUT_INTERVAL;
        }
        session_.poll();
        take_roster_change();
        loading_.draw();
    }
}

void MainLoop::toggle_fullscreen() {
    ToggleFullscreen();
    // Only leaving fullscreen restores the window size and centres it on the current monitor.
    if (IsWindowFullscreen()) return;
    SetWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    const int monitor = GetCurrentMonitor();
    // With a monitor 5 pixels narrower than the window, half_floor(-5) = -3, so the window sits 3
    // pixels left of the monitor edge.
    SetWindowPosition(half_floor(GetMonitorWidth(monitor) - WINDOW_WIDTH),
                      half_floor(GetMonitorHeight(monitor) - WINDOW_HEIGHT));
}

void MainLoop::draw(const Sim::GameState& view, bool show_scoreboard) {
    if (view_3d_) {
        renderer_3d_.draw(view, session_.car_id, config_, session_.stats, show_scoreboard);
    } else {
        renderer_.draw(view, session_.car_id, config_, session_.stats, show_scoreboard);
    }
}

}  // namespace Client
