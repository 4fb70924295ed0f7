/*
 * Tests for Client::EventFeed and for filling a NickTable from a roster. Each feed writes into its
 * renderer's log_entries. lines() turns every entry into "text|r,g,b" pieces, so expectations
 * built with words, team and nick compare as plain strings. Tests drive the feed in two ways.
 * report_events takes statistics events and empties the vector it is given. observe takes
 * successive views, the own car id and a team, which is -1 where the own car is absent. Names come
 * from a NickTable shared through a shared_ptr, so a test can add nicknames after the feed exists.
 */
#include "client/feed/event_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/constants.h"
#include "client/teams.h"

namespace {

using Client::FeedLine;
using Client::FeedSegment;

// The table is cleared first, so entry 99 is gone. The repeated id 4 keeps its first place but
// takes the later name "Ann again".
TEST(NickTable, RefilledFromTheRosterInItsOrder) {
    Client::NickTable names;
    names.set(99, "gone");
    Proto::Roster roster;
    roster.players = {{4, 0, "Ann"}, {2, 1, "Bo"}, {4, 0, "Ann again"}};
    Client::nick_table_from_roster(names, roster);
    std::vector<std::pair<int32_t, std::string>> entries(names.begin(), names.end());
    EXPECT_EQ(entries, (std::vector<std::pair<int32_t, std::string>>{{4, "Ann again"}, {2, "Bo"}}));
}

// A line as "text|r,g,b" pieces, so that failures print readably.
std::vector<std::string> pieces(const FeedLine& line) {
    std::vector<std::string> out;
    for (const FeedSegment& s : line) {
        // Builds the same "text|r,g,b" shape as in(), so a segment and its expectation compare as
        // equal strings.
        out.push_back(s.text + "|" + std::to_string(s.colour.r) + "," + std::to_string(s.colour.g) +
                      "," + std::to_string(s.colour.b));
    }
    return out;
}

std::string in(const std::string& text, Color c) {
    return text + "|" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}
// Ordinary wording, drawn in the client's text colour.
std::string words(const std::string& text) { return in(text, Client::TEXT_COLOR); }
// How a car without a nickname is labelled: its team's name in that team's colour.
std::string team(int32_t t) { return in(Client::team_name(t), Client::team_color(t)); }
// A nickname is drawn in its car's team colour, so the same name in another team is a different
// piece.
std::string nick(const std::string& name, int32_t t) { return in(name, Client::team_color(t)); }

// The id passed to observe as the player's own car.
constexpr int32_t OWN = 1;

class Feed : public ::testing::Test {
protected:
    // Members are built in declaration order, so renderer and names exist before feed is
    // constructed from them.
    Client::Renderer renderer{Font{}};
    std::shared_ptr<Client::NickTable> names = std::make_shared<Client::NickTable>();
    Client::EventFeed feed{renderer, names};

    std::vector<std::vector<std::string>> lines() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& entry : renderer.log_entries) out.push_back(pieces(entry.segments));
        return out;
    }

    // Each pair is a car id and its team.
    static Sim::GameState view_with(std::vector<std::pair<int32_t, int32_t>> cars_and_teams) {
        Sim::GameState view;
        for (auto [id, t] : cars_and_teams) view.cars.set(id, Sim::Car(id, t));
        return view;
    }
    static Sim::Flag flag(int32_t t, std::optional<int32_t> carrier, bool at_home) {
        Sim::Flag f;
        f.team = t;
        f.carrier = carrier;
        f.at_home = at_home;
        return f;
    }

    // Takes the events by value because report_events empties the vector it is given.
    void report(std::vector<Proto::StatEvent> events) { feed.report_events(events); }
};

TEST_F(Feed, StatisticsEventsAreLabelledByNicknameOrRememberedTeam) {
    // Car 2 is known on team 1 from a view; car 3 was never seen; car 4 has a nickname.
    feed.remember(view_with({{2, 1}, {4, 3}}));
    names->set(4, "Ann");
    struct Case {
        Proto::StatEvent event;
        std::vector<std::string> line;  // empty: no line
    };
    const std::vector<Case> cases{
        {{1, Proto::EVENT_KILL, 3, 2, 0}, {team(0), words(" killed "), team(1)}},
        {{2, Proto::EVENT_KILL, 4, 3, 0}, {nick("Ann", 3), words(" killed "), team(0)}},
        {{3, Proto::EVENT_SUICIDE, 2, 2, 1}, {team(1), words(" killed himself")}},
        // A return names the returned flag's team, whatever team the actor was seen in.
        {{4, Proto::EVENT_FLAG_RETURN, 2, 0, 2},
         {team(2), words(" returned the "), team(2), words(" flag")}},
        {{5, Proto::EVENT_FLAG_RETURN, 4, 0, 2},
         {nick("Ann", 2), words(" returned the "), team(2), words(" flag")}},
        {{6, 3, 2, 4, 0}, {}},
        {{7, 200, 2, 4, 0}, {}},
    };
    // The log is cleared for each case, but the feed is not, so its state carries over between
    // cases; the sequence numbers 1 to 7 never repeat.
    for (const Case& c : cases) {
        renderer.log_entries.clear();
        std::vector<Proto::StatEvent> events{c.event};
        feed.report_events(events);
        // Events of kind 3 and 200 give no line, yet they are still taken out of the vector like
        // the others.
        EXPECT_TRUE(events.empty()) << "kind " << int(c.event.kind);
        const auto expected = c.line.empty() ? std::vector<std::vector<std::string>>{}
                                             : std::vector<std::vector<std::string>>{c.line};
        EXPECT_EQ(lines(), expected) << "kind " << int(c.event.kind) << " seq " << c.event.seq;
    }
}

// Six suicides with nicknames p0 to p5 go in one call. Only the lines for p2 to p5 remain, oldest
// first, which shows both the processing order and the four-line limit.
TEST_F(Feed, EventsAreTakenInOrderAndTheLogKeepsTheNewestFour) {
    std::vector<Proto::StatEvent> events;
    for (int i = 0; i < 6; ++i) {
        names->set(i, "p" + std::to_string(i));
        events.push_back({i + 1, Proto::EVENT_SUICIDE, i, i, 0});
    }
    feed.report_events(events);
    EXPECT_TRUE(events.empty());
    std::vector<std::string> actors;
    for (const auto& line : lines()) actors.push_back(line.front());
    EXPECT_EQ(actors, (std::vector<std::string>{nick("p2", 0), nick("p3", 0), nick("p4", 0),
                                                nick("p5", 0)}));
}

// Even though car 2 already carries the team 1 flag, the first observe only records teams and
// carriers (keyed by flag team) and prints nothing.
TEST_F(Feed, TheFirstViewOnlyRemembers) {
    Sim::GameState view = view_with({{OWN, 0}, {2, 1}});
    view.flags = {flag(1, 2, false)};
    feed.observe(view, OWN, 0);
    EXPECT_TRUE(feed.initialized);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(*feed.teams.find(2), 1);
    EXPECT_EQ(*feed.carriers.find(1), std::optional<int32_t>(2));
}

// The second view passes -1 because the own car is absent. Its return in team 1 in the third view
// gives no join line, and within one view joins come before leaves.
TEST_F(Feed, JoinsAndLeavesNeverIncludeTheOwnCar) {
    feed.observe(view_with({{OWN, 0}, {2, 1}, {3, 0}}), OWN, 0);
    names->set(5, "Cy");
    // The own car vanishes and comes back under another team; car 2 leaves; 4 and 5 join.
    feed.observe(view_with({{3, 0}, {4, 1}, {5, 0}}), OWN, -1);
    feed.observe(view_with({{OWN, 1}, {3, 0}, {4, 1}, {5, 0}}), OWN, 1);
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{
                           {team(1), words(" joined")},
                           {nick("Cy", 0), words(" joined")},
                           // The leaver is labelled with the team remembered from the view before.
                           {team(1), words(" left")},
                       }));
}

// The own team is 0. Bo (team 1) taking the team 0 flag reads "your flag"; Di, a teammate, taking
// team 2's flag names that team.
TEST_F(Feed, GrabsReadYourFlagOrTheFlagsTeam) {
    names->set(2, "Bo");
    names->set(3, "Di");
    Sim::GameState before = view_with({{OWN, 0}, {2, 1}, {3, 0}});
    before.flags = {flag(0, std::nullopt, true), flag(2, std::nullopt, true)};
    feed.observe(before, OWN, 0);

    Sim::GameState after = before;
    after.flags = {flag(0, 2, false), flag(2, 3, false)};
    feed.observe(after, OWN, 0);
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{
                           {nick("Bo", 1), words(" grabbed your flag")},
                           {nick("Di", 0), words(" grabbed the "), team(2), words(" flag")},
                       }));
}

// With -1 as the own team, the team 0 flag gets the generic wording, and carrier 2, having no
// nickname, is labelled team 1.
TEST_F(Feed, WithoutAnOwnCarNoFlagIsYours) {
    Sim::GameState before = view_with({{2, 1}});
    before.flags = {flag(0, std::nullopt, true)};
    feed.observe(before, OWN, -1);
    Sim::GameState after = before;
    after.flags = {flag(0, 2, false)};
    feed.observe(after, OWN, -1);
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{
                           {team(1), words(" grabbed the "), team(0), words(" flag")}}));
}

// Car 9 is not in view when it takes the flag, so no line is written, but it is still recorded as
// the carrier.
TEST_F(Feed, AGrabByACarOutOfViewIsNotReported) {
    Sim::GameState before = view_with({{OWN, 0}});
    before.flags = {flag(1, std::nullopt, true)};
    feed.observe(before, OWN, 0);
    Sim::GameState after = before;
    after.flags = {flag(1, 9, false)};
    feed.observe(after, OWN, 0);
    EXPECT_TRUE(lines().empty());
    // Still remembered as carried: when the carrier shows up later nothing is "grabbed" again.
    after.cars.set(9, Sim::Car(9, 0));
    feed.observe(after, OWN, 0);
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{{team(0), words(" joined")}}));
}

// Before each case, Bo (car 2, team 0) carries the team 1 flag. Only a flag back home with no
// carrier, while Bo is still in view, gives "scored".
TEST_F(Feed, OnlyACaptureWithTheCarrierInViewScores) {
    names->set(2, "Bo");
    struct Case {
        const char* name;
        Sim::Flag now;
        bool carrier_in_view;
        bool scored;
    };
    const std::vector<Case> cases{
        {"capture", flag(1, std::nullopt, true), true, true},
        {"dropped in the field", flag(1, std::nullopt, false), true, false},
        {"capture, carrier gone", flag(1, std::nullopt, true), false, false},
        {"still carried", flag(1, 2, false), true, false},
    };
    for (const Case& c : cases) {
        renderer.log_entries.clear();
        // A fresh feed per case, since a feed keeps the carriers of the views it has seen.
        Client::EventFeed fresh(renderer, names);
        Sim::GameState before = view_with({{OWN, 0}, {2, 0}});
        before.flags = {flag(1, 2, false)};
        fresh.observe(before, OWN, 0);
        Sim::GameState after = c.carrier_in_view ? view_with({{OWN, 0}, {2, 0}}) : view_with({{OWN, 0}});
        after.flags = {c.now};
        fresh.observe(after, OWN, 0);
        std::vector<std::vector<std::string>> expected;
        // Bo leaving the view gives a leave line first, and no score follows it.
        if (!c.carrier_in_view) expected.push_back({nick("Bo", 0), words(" left")});
        if (c.scored) expected.push_back({nick("Bo", 0), words(" scored")});
        EXPECT_EQ(lines(), expected) << c.name;
    }
}

// Car 4 joins and car 2 leaves. Car 3 then takes the team 0 flag, and the team 1 flag it carried
// is back home. The lines come in that order: joins, leaves, then flags in the order of the flags
// vector.
TEST_F(Feed, ViewLinesComeAsJoinsLeavesThenFlagsInFlagOrder) {
    Sim::GameState before = view_with({{OWN, 0}, {2, 1}, {3, 1}});
    before.flags = {flag(0, std::nullopt, true), flag(1, 3, false)};
    feed.observe(before, OWN, 0);
    Sim::GameState after = view_with({{OWN, 0}, {3, 1}, {4, 0}});
    after.flags = {flag(0, 3, false), flag(1, std::nullopt, true)};
    feed.observe(after, OWN, 0);
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{
                           {team(0), words(" joined")},
                           {team(1), words(" left")},
                           {team(1), words(" grabbed your flag")},
                           {team(1), words(" scored")},
                       }));
}

TEST_F(Feed, AFeedForANewRoundKeepsTheNamesAndIsSilentOnItsFirstView) {
    feed.observe(view_with({{OWN, 0}, {2, 1}}), OWN, 0);
    names->set(7, "Eve");
    // The countdown changed everything: car 2 gone, car 7 new, a flag carried.
    Client::EventFeed next(renderer, feed.names);
    EXPECT_EQ(next.names.get(), names.get());
    EXPECT_FALSE(next.initialized);
    Sim::GameState view = view_with({{OWN, 0}, {7, 1}});
    view.flags = {flag(0, 7, false)};
    next.observe(view, OWN, 0);
    EXPECT_TRUE(lines().empty());
    // Eve's team 1 colour comes from the view the new feed has just observed.
    std::vector<Proto::StatEvent> events{{1, Proto::EVENT_SUICIDE, 7, 7, 1}};
    next.report_events(events);
    EXPECT_EQ(lines(), (std::vector<std::vector<std::string>>{
                           {nick("Eve", 1), words(" killed himself")}}));
}

}  // namespace
