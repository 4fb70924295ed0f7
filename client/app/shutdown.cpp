#include "client/app/shutdown.h"

#include "client/constants.h"
#include "proto/client_messages.h"

namespace Client {

void shutdown(Loading& loading, UdpTransport& transport) {
    loading.message = "leaving the arena...";
    loading.draw();
    // The music, the sounds and the audio device are released here once the client has them.
    transport.send(Proto::encode_leave(Proto::LeaveRequest()));  // no answer is awaited
    transport.close();
    loading.show_for("bye", BYE_TIME);
    loading.release_splash();
}

}  // namespace Client
