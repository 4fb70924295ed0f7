#include "client/app/run.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "client/app/main_loop.h"
#include "client/app/shutdown.h"
#include "client/audio/audio.h"
#include "client/constants.h"
#include "client/feed/event_feed.h"
#include "client/net/join.h"
#include "client/net/server_address.h"
#include "client/net/udp_transport.h"
#include "client/platform/hud_font.h"
#include "client/platform/window.h"
#include "client/render/renderer.h"
#include "client/render/view3d/renderer3d.h"
#include "client/screens/loading.h"
#include "client/screens/nick_file.h"
#include "client/screens/nick_rules.h"
#include "client/screens/nick_screen.h"
#include "proto/client_session.h"

namespace Client {

void run(std::span<const std::string> arguments) {
    // Declared first, so it closes last: everything else lives in its graphics context.
    Window window;
    Loading loading(load_hud_font());
    loading.splash = load_splash();
    loading.show_for("Loading...", LOADING_MIN_TIME);

    const ServerAddress address = server_address(arguments);
    // Resolution or connection failures end the program here, before the nickname screen.
    UdpTransport transport(address.host, address.port);

    std::string nick = read_saved_nick();
    std::optional<std::string> error;
    std::optional<Proto::Welcome> welcome;
    while (!welcome) {
        const std::optional<std::string> accepted = nick_screen(loading, nick, error);
        if (!accepted) return;  // window closed before play: the transport, then the window, close

        JoinOutcome outcome = join_server(transport, loading, *accepted);
        if (auto* reject = std::get_if<Proto::JoinReject>(&outcome)) {
            // Back to typing, with the server's reason under the nickname that was sent.
            nick = *accepted;
            error = reject->reason;
            continue;
        }
        if (std::holds_alternative<JoinTimeout>(outcome)) {
            loading.show_for("could not reach a server at " + address.host + ":" +
                                 std::to_string(address.port),
                             NO_SERVER_NOTICE_TIME);
            loading.show_for("bye", BYE_TIME);
            loading.release_splash();
            return;  // then the transport and the window close
        }
        welcome = std::move(std::get<Proto::Welcome>(outcome));
        save_nick(*accepted);
    }

    loading.message = "preparing world...";
    loading.draw();
    Proto::ClientSession session(*welcome, transport);

    loading.message = "loading graphics...";
    loading.draw();
    Renderer renderer(loading.font);
    Renderer3D renderer_3d;
    renderer_3d.setup(renderer);

    loading.message = "loading audio...";
    loading.draw();
    Audio audio;

    // One names table for the feed and the renderer's scoreboard.
    auto names = std::make_shared<NickTable>();
    renderer.names = names;
    EventFeed feed(renderer, names);

    // The turret starts where the own car faces, so the first input does not swing it round.
    const Sim::GameState first_view = session.render_state(Proto::INTERP_DELAY);
    const Sim::Car* own = first_view.car(session.car_id);
    const double aim = own ? own->heading : 0.0;

    // Capturing the cursor moves it; that movement must not turn the aim in the first frame.
    DisableCursor();
    GetMouseDelta();

    MainLoop loop(session, loading, renderer, renderer_3d, std::move(feed), audio, aim);
    loop.run();
    shutdown(loading, transport, audio);
}

int program_start(int argc, char** argv) {
    try {
        // Before the window opens: a pattern that does not compile ends the program at once.
        init_nick_pattern();
        const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        run(arguments);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "korvane: %s\n", failure.what());
        return 1;
    }
    return 0;
}

}  // namespace Client
