// The network peers of a COM port served over the network, all on the loopback address: ser2net
// from Debian serving an emulated card's pty, a relay that delays or cuts the traffic, and a
// server that accepts and never answers. Each belongs to one test and ends with it.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace network_test {

inline int Listener(std::uint16_t port = 0) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline std::uint16_t PortOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A port nothing listens on now: the kernel's choice, released again.
inline std::uint16_t FreePort() {
    int fd = Listener();
    std::uint16_t port = PortOf(fd);
    close(fd);
    return port;
}

inline int ConnectTo(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Waits (for a condition, not a time) up to a generous bound for a loaded machine.
inline bool WaitFor(const std::function<bool()>& condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// ser2net serving one device on 127.0.0.1:port, in the foreground, with a configuration of
// its own. By default it holds what the device sends until the line has been quiet for about two
// characters' time, as ser2net does unless told otherwise; `charDelay` false sends it at once.
class CSer2net {
  public:
    CSer2net(std::filesystem::path folder, std::filesystem::path device, bool rfc2217,
             bool charDelay = true)
        : m_folder(std::move(folder)),
          m_device(std::move(device)),
          m_bRfc2217(rfc2217),
          m_bCharDelay(charDelay),
          m_port(FreePort()) {}
    ~CSer2net() { Stop(); }

    std::uint16_t Port() const { return m_port; }
    std::string Url() const {
        return std::string(m_bRfc2217 ? "rfc2217" : "tcp") +
               "://127.0.0.1:" + std::to_string(m_port);
    }

    // True once it accepts connections.
    bool Start() {
        std::filesystem::path config = m_folder / ("ser2net-" + std::to_string(m_port) + ".yaml");
        std::ofstream(config) << "connection: &line\n"
                              << "  accepter: " << (m_bRfc2217 ? "telnet(rfc2217)," : "")
                              << "tcp,127.0.0.1," << m_port << "\n"
                              << "  connector: serialdev," << m_device.string()
                              << ",115200n81,local\n"
                              << "  options:\n"
                              << "    chardelay: " << (m_bCharDelay ? "true" : "false") << "\n";
        std::filesystem::path log = m_folder / ("ser2net-" + std::to_string(m_port) + ".log");
        std::string configText = config.string();
        int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(logFd, 1);
            dup2(logFd, 2);
            execlp("ser2net", "ser2net", "-n", "-d", "-c", configText.c_str(), nullptr);
            _exit(127);
        }
        close(logFd);
        return WaitFor([this] {
                   int fd = ConnectTo(m_port);
                   if (fd >= 0) {
                       close(fd);
                   }
                   int status = 0;
                   return fd >= 0 || waitpid(m_pid, &status, WNOHANG) == m_pid;
               }) &&
               Running();
    }
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    bool Running() const { return m_pid > 0 && kill(m_pid, 0) == 0; }

  private:
    std::filesystem::path m_folder;
    std::filesystem::path m_device;
    bool m_bRfc2217;
    bool m_bCharDelay;
    std::uint16_t m_port;
    pid_t m_pid = -1;
};

// Forwards each connection to 127.0.0.1:upstream, one at a time. It can hold every chunk for a
// delay in each direction, and cut both sides once the client has sent `cutAfter` bytes or a
// text containing `cutAt` (the text itself is not forwarded).
class CRelay {
  public:
    struct Rules {
        std::chrono::milliseconds delay{0};
        std::size_t cutAfter = 0;  // 0: never
        std::string cutAt;         // empty: never
    };
    CRelay(std::uint16_t upstream, Rules rules)
        : m_upstream(upstream), m_rules(std::move(rules)), m_listener(Listener()) {
        m_thread = std::thread([this] { Run(); });
    }
    ~CRelay() {
        m_bStop = true;
        m_thread.join();
        close(m_listener);
    }
    std::uint16_t Port() const { return PortOf(m_listener); }
    bool Cut() const { return m_bCut; }

  private:
    struct Chunk {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };

    void Run() {
        while (!m_bStop) {
            pollfd listen = {m_listener, POLLIN, 0};
            if (poll(&listen, 1, 20) <= 0) {
                continue;
            }
            int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            int server = client >= 0 ? ConnectTo(m_upstream) : -1;
            if (server >= 0) {
                Carry(client, server);
            }
            for (int fd : {client, server}) {
                if (fd >= 0) {
                    close(fd);
                }
            }
        }
    }

    // Until either side closes, the relay is cut or stopped.
    void Carry(int client, int server) {
        std::deque<Chunk> toServer, toClient;
        std::size_t fromClient = 0;
        std::string seen;
        for (;;) {
            if (m_bStop) {
                return;
            }
            auto now = std::chrono::steady_clock::now();
            for (auto [queue, fd] : {std::pair{&toServer, server}, std::pair{&toClient, client}}) {
                while (!queue->empty() && queue->front().due <= now) {
                    const std::string& bytes = queue->front().bytes;
                    if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
                        return;
                    }
                    queue->pop_front();
                }
            }
            pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(fds, 2, 1) < 0) {
                return;
            }
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    continue;
                }
                char buffer[4096];
                ssize_t got = recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    return;
                }
                std::string bytes(buffer, static_cast<std::size_t>(got));
                if (i == 0) {
                    fromClient += bytes.size();
                    seen += bytes;
                    if ((m_rules.cutAfter > 0 && fromClient >= m_rules.cutAfter) ||
                        (!m_rules.cutAt.empty() && seen.find(m_rules.cutAt) != std::string::npos)) {
                        m_bCut = true;
                        return;
                    }
                    if (seen.size() > 64) {
                        seen.erase(0, seen.size() - 64);
                    }
                }
                (i == 0 ? toServer : toClient)
                    .push_back({std::chrono::steady_clock::now() + m_rules.delay, bytes});
            }
        }
    }

    std::uint16_t m_upstream;
    Rules m_rules;
    int m_listener;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bCut{false};
    std::thread m_thread;
};

}  // namespace network_test
