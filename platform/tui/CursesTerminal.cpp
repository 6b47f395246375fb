#include "platform/tui/CursesTerminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/sys/Deadline.h"
#include "platform/tui/Glyph.h"

namespace tui {

namespace {

// What signal handlers and the exit hook may touch.
std::atomic<bool> g_bActive{false};
int g_resizePipe[2] = {-1, -1};

std::atomic<bool> g_bHangUp{false};  // SIGHUP arrived: the terminal went away

constexpr std::array kFatalSignals{SIGINT, SIGTERM, SIGABRT, SIGSEGV};
struct sigaction g_previous[kFatalSignals.size()];
struct sigaction g_previousResize;
struct sigaction g_previousHangUp;

// Ctrl-PgUp and Ctrl-PgDn as xterm sends them (tmux too), for terminal types whose description
// lacks them. ncurses numbers the keys it knows from just above KEY_MAX; these codes lie far
// above, out of its way.
struct ExtraKey {
    const char* sequence;
    const char* name;
};
constexpr ExtraKey kExtraKeys[] = {{"\033[5;5~", "kPRV5"}, {"\033[6;5~", "kNXT5"}};
constexpr int kFirstExtraCode = 0x6000;

void Restore() {
    if (g_bActive.exchange(false)) {
        endwin();
    }
}

void OnFatalSignal(int signal) {
    Restore();
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        if (kFatalSignals[i] == signal) {
            sigaction(signal, &g_previous[i], nullptr);
        }
    }
    raise(signal);
}

void OnResize(int) {
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t written = write(g_resizePipe[1], &byte, 1);
    errno = saved;
}

// A hang-up does not end the process: the windows are cancelled in order, and what must finish
// (a download) finishes. The resize pipe wakes the poll.
void OnHangUp(int signal) {
    g_bHangUp = true;
    OnResize(signal);
}

void InstallHandlers() {
    static bool bAtExit = false;
    if (!bAtExit) {
        std::atexit(Restore);
        bAtExit = true;
    }
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        sigaction(kFatalSignals[i], &action, &g_previous[i]);
    }
    // Our own SIGWINCH handler, installed before ncurses starts, so that ncurses keeps out of
    // it and a resize wakes the poll whichever thread takes the signal.
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &g_previousResize);
    struct sigaction hangUp = resize;
    hangUp.sa_handler = OnHangUp;
    sigaction(SIGHUP, &hangUp, &g_previousHangUp);
}

void RemoveHandlers() {
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        sigaction(kFatalSignals[i], &g_previous[i], nullptr);
    }
    sigaction(SIGWINCH, &g_previousResize, nullptr);
    sigaction(SIGHUP, &g_previousHangUp, nullptr);
}

attr_t Attributes(std::uint8_t a) {
    attr_t result = 0;
    if (a & attr::kBold) {
        result |= A_BOLD;
    }
    if (a & attr::kReverse) {
        result |= A_REVERSE;
    }
    if (a & attr::kUnderline) {
        result |= A_UNDERLINE;
    }
    if (a & attr::kDim) {
        result |= A_DIM;
    }
    return result;
}

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::Open() {
    if (g_bActive || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return nullptr;
    }
    if (g_resizePipe[0] < 0 && pipe2(g_resizePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return nullptr;
    }
    // The wide library reads the character set from the locale when the terminal is opened.
    bool bUtf8 = TakeUserCharacterSet();
    InstallHandlers();
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        RemoveHandlers();
        return nullptr;
    }
    g_bActive = true;
    Theme theme =
        Theme::ForTerminal(has_colors() ? tigetnum("colors") : 0, std::getenv("NO_COLOR"));
    if (theme.HasColour() && start_color() == OK) {
        use_default_colors();
        for (int pair = 1; pair <= kRoleCount; ++pair) {
            Theme::Pair colours = theme.ColoursOfPair(pair);
            init_pair(static_cast<short>(pair), colours.foreground, colours.background);
        }
    } else {
        theme = Theme();
    }
    cbreak();  // Ctrl-C still interrupts, and its handler restores the terminal
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    for (std::size_t i = 0; i < std::size(kExtraKeys); ++i) {
        if (key_defined(kExtraKeys[i].sequence) == 0) {
            define_key(kExtraKeys[i].sequence, kFirstExtraCode + static_cast<int>(i));
        }
    }
    mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED,
              nullptr);
    return std::unique_ptr<CursesTerminal>(new CursesTerminal(theme, bUtf8));
}

CursesTerminal::~CursesTerminal() {
    Restore();
    RemoveHandlers();
}

int CursesTerminal::Columns() const {
    return COLS;
}
int CursesTerminal::Rows() const {
    return LINES;
}

void CursesTerminal::Write(int column, int row, const Cell* cells, int count) {
    for (int i = 0; i < count; ++i) {
        WriteCell(column + i, row, cells[i]);
    }
}

void CursesTerminal::WriteCell(int column, int row, const Cell& cell) {
    CellLook look = m_theme.Look(cell);
    Glyph glyph = GlyphOf(cell, m_bUtf8);
    attr_t attributes = Attributes(look.attr);
    // The last cell of the screen scrolls when added; it is inserted instead.
    bool bLast = row == LINES - 1 && column == COLS - 1;
    if (glyph.kind == Glyph::Kind::Line) {
        chtype ch = NCURSES_ACS(glyph.byte) | attributes | COLOR_PAIR(look.pair);
        if (bLast) {
            mvinsch(row, column, ch);
        } else {
            mvaddch(row, column, ch);
        }
        return;
    }
    wchar_t text[2] = {glyph.kind == Glyph::Kind::Code ? static_cast<wchar_t>(glyph.code)
                                                       : static_cast<wchar_t>(glyph.byte),
                       L'\0'};
    cchar_t ch;
    setcchar(&ch, text, attributes, static_cast<short>(look.pair), nullptr);
    if (bLast) {
        mvins_wch(row, column, &ch);
    } else {
        mvadd_wch(row, column, &ch);
    }
}

void CursesTerminal::SetCursor(int column, int row, bool bVisible) {
    m_nCursorColumn = column;
    m_nCursorRow = row;
    m_bCursorVisible = bVisible;
}

void CursesTerminal::Suspend() {
    if (!m_bSuspended) {
        Restore();
        m_bSuspended = true;
    }
}

void CursesTerminal::Flush() {
    if (m_bSuspended) {
        // ncurses takes the terminal back on the next refresh after endwin.
        g_bActive = true;
        m_bSuspended = false;
        clearok(curscr, TRUE);
    }
    curs_set(m_bCursorVisible ? 1 : 0);
    if (m_bCursorVisible) {
        move(m_nCursorRow, m_nCursorColumn);
    }
    refresh();
}

TerminalEvent CursesTerminal::Translate(int code) {
    TerminalEvent event;
    if (code == KEY_RESIZE) {
        event.type = TerminalEvent::Type::Resize;
        return event;
    }
    if (code == KEY_MOUSE) {
        MEVENT mouse;
        if (getmouse(&mouse) != OK) {
            return event;
        }
        if (mouse.bstate & (BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED)) {
            event.button = ui::MouseButton::Left;
        } else if (mouse.bstate & (BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED)) {
            event.button = ui::MouseButton::Right;
        } else {
            return event;
        }
        event.type = TerminalEvent::Type::Mouse;
        event.column = mouse.x;
        event.row = mouse.y;
        event.bDouble = (mouse.bstate & (BUTTON1_DOUBLE_CLICKED | BUTTON3_DOUBLE_CLICKED)) != 0;
        return event;
    }
    event.type = TerminalEvent::Type::Key;
    if (code >= kFirstExtraCode &&
        code < kFirstExtraCode + static_cast<int>(std::size(kExtraKeys))) {
        event.key.name = kExtraKeys[code - kFirstExtraCode].name;
        return event;
    }
    if (code == 27) {
        // Esc followed at once by a key is that key with Alt; a control sequence that the
        // terminal description does not know is dropped whole rather than typed.
        int next = getch();
        int after = (next == '[' || next == 'O') ? getch() : ERR;
        if (after != ERR) {
            for (int byte = after; byte != ERR && !(byte >= 0x40 && byte <= 0x7E); byte = getch()) {
            }
            return {};
        }
        if (next == 27) {
            ungetch(next);  // Esc pressed twice: two Escapes
        } else if (next != ERR) {
            event = Translate(next);
            event.key.bAlt = true;
            return event;
        }
    }
    if (code >= KEY_MIN) {
        const char* name = keyname(code);
        event.key.name = name ? name : "";
    } else {
        event.key.byte = code & 0xFF;
    }
    return event;
}

TerminalEvent CursesTerminal::Wait(int wakeDescriptor, std::chrono::nanoseconds timeout) {
    const sys::Deadline deadline(timeout);
    TerminalEvent hangUp;
    hangUp.type = TerminalEvent::Type::HangUp;
    for (;;) {
        if (!m_bInputGone && g_bHangUp) {
            m_bInputGone = true;
            return hangUp;
        }
        // ncurses may hold bytes it has already read; take those before polling.
        int code = m_bInputGone ? ERR : getch();
        if (code != ERR) {
            TerminalEvent event = Translate(code);
            if (event.type != TerminalEvent::Type::None) {
                return event;
            }
            continue;
        }
        const int ms = deadline.LeftMs();
        if (ms == 0) {
            return {};
        }
        pollfd fds[3] = {{m_bInputGone ? -1 : STDIN_FILENO, POLLIN, 0},
                         {wakeDescriptor, POLLIN, 0},
                         {g_resizePipe[0], POLLIN, 0}};
        int ready = poll(fds, 3, ms);
        if (ready < 0 && errno != EINTR) {
            return {};
        }
        if (fds[2].revents & POLLIN) {
            char drain[64];
            while (read(g_resizePipe[0], drain, sizeof drain) > 0) {
            }
            if (g_bHangUp) {
                continue;
            }
            winsize size{};
            if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
                resizeterm(size.ws_row, size.ws_col);
            }
            // A KEY_RESIZE that resizeterm may queue only repaints once more.
            TerminalEvent event;
            event.type = TerminalEvent::Type::Resize;
            return event;
        }
        if (fds[1].revents & POLLIN) {
            return {};
        }
        // The terminal went away without a SIGHUP (it is not our controlling terminal): a
        // hang-up or an error, or readable without a byte to read (end of input, read error).
        int waiting = 0;
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ||
            ((fds[0].revents & POLLIN) &&
             (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0))) {
            m_bInputGone = true;
            return hangUp;
        }
    }
}

}  // namespace tui
