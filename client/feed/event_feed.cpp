/*
 * Builds feed lines and hands each one to renderer.log. report_events turns the server's
 * statistics events into kill, suicide and flag-return lines. observe compares the current view
 * with the teams and carriers tables that remember filled on the previous call, logs the
 * differences, then refreshes those tables. Every player name goes through player_label, which
 * reads the shared nickname table and falls back to the team name.
 */
#include "client/feed/event_feed.h"

#include <utility>

#include "client/constants.h"
#include "client/teams.h"

namespace Client {

namespace {

FeedSegment words(const char* text) { return FeedSegment{text, TEXT_COLOR}; }

FeedSegment team_word(int32_t team) { return FeedSegment{team_name(team), team_color(team)}; }

}  // namespace

void nick_table_from_roster(NickTable& names, const Proto::Roster& roster) {
    names.clear();
    for (const Proto::RosterEntry& player : roster.players) names.set(player.id, player.nick);
}

FeedSegment player_label(const NickTable& names, int32_t id, int32_t team) {
    const std::string* nick = names.find(id);
    return FeedSegment{nick ? *nick : team_name(team), team_color(team)};
}

EventFeed::EventFeed(Renderer& renderer_, std::shared_ptr<NickTable> names_)
    : renderer(renderer_), names(std::move(names_)) {}

void EventFeed::report_events(Proto::ClientSession& session) { report_events(session.new_events); }

void EventFeed::report_events(std::vector<Proto::StatEvent>& new_events) {
    if (new_events.empty()) return;
    // std::exchange leaves the caller's vector empty, so each event is logged once even if the
    // session is read again.
    const std::vector<Proto::StatEvent> events = std::exchange(new_events, {});
    // Players of kills are labelled by the team the last view showed them in; one never seen
    // counts as team 0.
    const auto label = [&](int32_t id) {
        const int32_t* team = teams.find(id);
        return player_label(*names, id, team ? *team : 0);
    };
    for (const Proto::StatEvent& event : events) {
        switch (event.kind) {
            case Proto::EVENT_KILL:
                renderer.log({label(event.actor), words(" killed "), label(event.victim)});
                break;
            case Proto::EVENT_SUICIDE:
                // A suicide names only the actor.
                renderer.log({label(event.actor), words(" killed himself")});
                break;
            case Proto::EVENT_FLAG_RETURN:
                // A flag return labels its actor with the event's team, not the team remembered
                // for that car.
                renderer.log({player_label(*names, event.actor, event.team),
                              words(" returned the "), team_word(event.team), words(" flag")});
                break;
            default:
                break;
        }
    }
}

void EventFeed::observe(const Sim::GameState& view, int32_t own_car_id, int32_t own_team) {
    // The first view only fills the tables; otherwise every car already present would be logged as
    // joined.
    if (!initialized) {
        remember(view);
        initialized = true;
        return;
    }
    for (const auto& [id, car] : view.cars) {
        // Example: a car id absent from teams logs "joined". The own car is always skipped.
        if (id == own_car_id || teams.contains(id)) continue;
        renderer.log({player_label(*names, id, car.team), words(" joined")});
    }
    for (const auto& [id, team] : teams) {
        if (id == own_car_id || view.cars.contains(id)) continue;
        renderer.log({player_label(*names, id, team), words(" left")});
    }
    for (const Sim::Flag& flag : view.flags) {
        const std::optional<int32_t>* remembered = carriers.find(flag.team);
        // A flag with no remembered entry counts as uncarried, so one that first appears already
        // carried logs a grab.
        const std::optional<int32_t> previous = remembered ? *remembered : std::nullopt;
        if (!previous && flag.carrier) {
            const Sim::Car* carrier = view.car(*flag.carrier);
            // A carrier not present in the view gets no line; its flag is still remembered below.
            if (!carrier) continue;
            const FeedSegment who = player_label(*names, carrier->id, carrier->team);
            if (flag.team == own_team) {
                renderer.log({who, words(" grabbed your flag")});
            } else {
                renderer.log({who, words(" grabbed the "), team_word(flag.team), words(" flag")});
            }
        } else if (previous && !flag.carrier && flag.at_home) {
            // A flag dropped in the field is not a score; its return comes as a server event.
            const Sim::Car* scorer = view.car(*previous);
            // A scorer no longer in the view gets no line.
            if (!scorer) continue;
            renderer.log({player_label(*names, scorer->id, scorer->team), words(" scored")});
        }
    }
    remember(view);
}

void EventFeed::remember(const Sim::GameState& view) {
    // Teams are rebuilt, so cars that left drop out and are reported as leaving only once.
    // Carriers are overwritten, never cleared.
    teams.clear();
    for (const auto& [id, car] : view.cars) teams.set(id, car.team);
    for (const Sim::Flag& flag : view.flags) carriers.set(flag.team, flag.carrier);
}

}  // namespace Client
