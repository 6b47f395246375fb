/*
 * Keeps one status text per port and formats each line as the port name padded to seven columns,
 * followed by the text. On a terminal, Show only marks the display dirty, and Flush redraws every
 * line together: the cursor moves up over the last drawing and each line is cleared before it is
 * rewritten. Otherwise Show prints each change at once, and Flush only flushes standard error.
 */
#include "quilanctl/CardDisplay.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace quilanctl {

namespace {

// The terminal's width, so that no line wraps and the cursor moves stay right.
std::size_t Columns() {
    winsize size{};
    // A width of 0 or 1 falls back to 79; otherwise one column is left free, so 80 gives 79.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
        return size.ws_col - 1;
    }
    return 79;
}

}  // namespace

CCardDisplay::CCardDisplay(std::vector<std::string> ports, bool bTerminal)
    : m_Ports(std::move(ports)), m_Texts(m_Ports.size(), "starting"), m_bTerminal(bTerminal) {}

std::string CCardDisplay::Line(std::size_t card) const {
    std::string line = m_Ports[card] + ":";
    // "COM3:" gets two blanks so the texts line up; "COM10:" gets one.
    line.resize(7, ' ');
    return line + m_Texts[card];
}

void CCardDisplay::Show(std::size_t card, const std::string& text) {
    m_Texts[card] = text;
    if (m_bTerminal) {
        m_bDirty = true;
    } else {
        std::fprintf(stderr, "%s\n", Line(card).c_str());
    }
}

void CCardDisplay::Flush() {
    if (m_bTerminal && m_bDirty) {
        std::string screen;
        if (m_bDrawn) {
            // Goes up as many lines as were drawn; each line took exactly one row, so the cursor
            // is back on the first.
            screen += "\x1b[" + std::to_string(m_Ports.size()) + "A";
        }
        std::size_t width = Columns();
        for (std::size_t card = 0; card < m_Ports.size(); ++card) {
            std::string line = Line(card);
            if (line.size() > width) {
                // Truncating keeps each line on one row, which the cursor-up count depends on.
                line.resize(width);
            }
            // Clearing the line erases what is left of a longer old text.
            screen += "\r\x1b[2K" + line + "\n";
        }
        std::fputs(screen.c_str(), stderr);
        m_bDrawn = true;
        m_bDirty = false;
    }
    std::fflush(stderr);
}

}  // namespace quilanctl
