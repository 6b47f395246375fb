#include "quilanctl/DownloadReporter.h"

#include <cctype>
#include <cstdio>
#include <iostream>

namespace quilanctl {

namespace {

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c != '\r') {
            line += c == '\n' ? ' ' : c;
        }
    }
    return line;
}

}  // namespace

CDownloadReporter::CDownloadReporter(bool bAssumeYes, bool bTerminal)
    : m_bAssumeYes(bAssumeYes), m_progress(stderr, bTerminal) {}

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
        if (!std::getline(std::cin, answer)) {
            std::cerr << "\nquilanctl: no answer; give --yes to download without asking"
                      << std::endl;
        } else {
            for (char& c : answer) {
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
