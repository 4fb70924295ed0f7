/*
 * Implements the private X display and its helpers. The constructor forks Xvfb, learns the display
 * number it chose through a pipe, and connects to it with Xlib. That connection serves two uses:
 * reading the root window into RGBA screenshots, and sending a WM_DELETE_WINDOW message to a
 * top-level window found by its title. The destructor closes the connection before it stops the
 * server.
 */
#include "tests/client/program_run.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace ClientTest {

PrivateDisplay::PrivateDisplay(const std::filesystem::path& work) {
    const auto xvfb = find_program("Xvfb");
    if (!xvfb) throw std::runtime_error("Xvfb is not installed");
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    // Xvfb gets the pipe's write end by its descriptor number through -displayfd; the descriptor
    // stays open across exec in the child.
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24";
    const std::string log = (work / "xvfb.log").string();
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // If the log cannot be opened, Xvfb writes to the output it inherited.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execl(xvfb->c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
              "-nolisten", "tcp", static_cast<char*>(nullptr));
        // This line is reached only if exec failed; _exit leaves the parent's buffers and atexit
        // handlers untouched in the child.
        _exit(127);
    }
    // The parent closes its own copy of the write end so that the read below sees end of file if
    // Xvfb dies without writing, instead of blocking.
    close(fds[1]);
    // Xvfb writes the display number it chose once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start, see " + log);
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot connect to " + name_);
}

PrivateDisplay::~PrivateDisplay() {
    if (display_) XCloseDisplay(display_);
    // The server is terminated and then reaped, so no zombie process is left.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

Screenshot PrivateDisplay::screenshot() const {
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), 0, 0, WIDTH, HEIGHT, AllPlanes,
                             ZPixmap);
    if (shot == nullptr) throw std::runtime_error("XGetImage failed");
    Screenshot result{WIDTH, HEIGHT, std::vector<unsigned char>(std::size_t(WIDTH) * HEIGHT * 4)};
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7 of the 24-bit
            // pixel; for example, 0x0C0E14 becomes 12, 14, 20.
            const unsigned long p = XGetPixel(shot, x, y);
            unsigned char* out = result.rgba.data() + 4 * (std::size_t(y) * WIDTH + x);
            out[0] = (unsigned char)(p >> 16);
            out[1] = (unsigned char)(p >> 8);
            out[2] = (unsigned char)p;
            out[3] = 255;
        }
    }
    XDestroyImage(shot);
    return result;
}

namespace {

std::optional<Window> window_titled(::_XDisplay* display, const std::string& title) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only the direct children of the root are searched.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        // A window without a name gives no string, so the name pointer is checked before it is
        // compared and freed.
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

bool takes_delete_window(::_XDisplay* display, Window window, Atom delete_window) {
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count)) return false;
    const bool takes = std::find(protocols, protocols + count, delete_window) != protocols + count;
    XFree(protocols);
    return takes;
}

}  // namespace

bool PrivateDisplay::request_close(const std::string& title) const {
    // Xvfb runs no window manager, so the program's window is a child of the root.
    const std::optional<Window> window = window_titled(display_, title);
    if (!window) return false;
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    // The message is sent only to a window that lists WM_DELETE_WINDOW among its protocols.
    if (!takes_delete_window(display_, *window, delete_window)) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    // The first data word carries the protocol atom and the second a timestamp, as the protocol
    // message expects.
    event.xclient.data.l[0] = long(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display_, *window, False, NoEventMask, &event) != 0;
    // Xlib buffers requests, so the flush makes the event reach the server now; a true result
    // means only that the event was sent, not that the program closed.
    XFlush(display_);
    return sent;
}

}  // namespace ClientTest
