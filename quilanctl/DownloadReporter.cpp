/*
 * Implements the download reporter for a single card. Messages and questions first break the
 * progress line, then go to standard error. Answers come from standard input one byte at a time
 * while the cancel descriptor is watched too, and progress passes straight to the CProgressLine.
 */
#include "quilanctl/DownloadReporter.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iostream>

namespace quilanctl {

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        // "\r" is dropped and "\n" becomes a blank, so "a\r\nb" gives "a b".
        if (c != '\r') {
            line += c == '\n' ? ' ' : c;
        }
    }
    return line;
}

CDownloadReporter::CDownloadReporter(bool bAssumeYes, bool bTerminal, int cancelDescriptor)
    : m_bAssumeYes(bAssumeYes), m_nCancel(cancelDescriptor), m_progress(stderr, bTerminal) {}

bool CDownloadReporter::ReadAnswer(std::string& answer) {
    // Byte by byte from the descriptor, so that nothing past the line is taken from standard
    // input and the wait ends on a cancel.
    for (;;) {
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {m_nCancel, POLLIN, 0}};
        // A poll interrupted by a signal is retried; any other error gives no answer.
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // Tested before reading, so a cancel wins even when input is waiting.
        if ((waits[1].revents & POLLIN) != 0) {
            return false;
        }
        char byte = 0;
        ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0 && !answer.empty();  // a last line without its end counts
        }
        if (byte == '\n') {
            return true;
        }
        answer += byte;
    }
}

void CDownloadReporter::Tell(const std::string& text) {
    m_progress.Break();
    std::cerr << "quilanctl: " << OneLine(text) << std::endl;
}

bool CDownloadReporter::Ask(const std::string& question) {
    m_progress.Break();
    bool bYes = false;
    if (m_bAssumeYes) {
        std::cerr << "quilanctl: " << OneLine(question) << " yes (--yes)" << std::endl;
        bYes = true;
    } else {
        std::cerr << question << " [y/N] " << std::flush;
        std::string answer;
        if (!ReadAnswer(answer)) {
            std::cerr << "\nquilanctl: no answer; give --yes to download without asking"
                      << std::endl;
        } else {
            for (char& c : answer) {
                // Lower-cased so that "Y" and "YES" also count as Yes.
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            bYes = answer == "y" || answer == "yes";
        }
    }
    m_bDeclined = m_bDeclined || !bYes;
    return bYes;
}

void CDownloadReporter::Progress(const std::string& status, int percent,
                                 const std::string& timeLine) {
    m_progress.Show(status, percent, timeLine);
}

}  // namespace quilanctl
