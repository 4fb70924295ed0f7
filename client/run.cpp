#include "client/run.h"

#include <optional>

#include "client/constants.h"
#include "client/hud_font.h"
#include "client/loading.h"
#include "client/nick_file.h"
#include "client/nick_screen.h"
#include "client/server_address.h"
#include "client/udp_transport.h"
#include "client/window.h"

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

    const std::optional<std::string> nick = nick_screen(loading, read_saved_nick(), std::nullopt);
    if (!nick) return;  // window closed before play: the transport, then the window, close

    // Next, once the session exists: the join with *nick (a reject returns to the nickname screen
    // with its reason, a timeout shows the no-server notice), saving the nickname after the
    // welcome, the set-up of play, the main loop and the shutdown. Until then an accepted
    // nickname ends the run like a closed window.
}

}  // namespace Client
