#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it serves bodies by path,
// can answer with any status, cut a body halfway, trickle its head or body
// slowly, send a body without end or never answer at all. Each connection gets one answer and is closed. It takes a
// bounded number of connections and stops itself after its lifetime.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    enum class Reply {
        Body,         // status line, headers, Content-Length and the whole body
        CutHalfway,   // announces the whole body, sends half of it, closes
        NeverAnswer,  // reads the request and then says nothing until stopped
        CloseAtOnce,  // closes the connection without a word
        Endless,      // the body again and again, without a length, until stopped
    };

    struct Route {
        int status = 200;
        std::string body = {};
        Reply reply = Reply::Body;
        // The body in pieces of chunkSize bytes with a pause after each;
        // 0 sends it in one piece.
        std::size_t chunkSize = 0;
        std::chrono::milliseconds chunkPause{0};
        // The status line and headers in such pieces too.
        bool trickleHead = false;
        std::vector<std::pair<std::string, std::string>> headers = {};
        // Without Content-Length the body ends where the connection closes.
        bool announceLength = true;
        // Chunked transfer coding instead of Content-Length; each piece is a
        // chunk, and a body cut halfway lacks the closing chunk.
        bool chunkedEncoding = false;
        // Called on the server's thread once half of a whole body has gone out.
        std::function<void()> halfway = {};
    };

    explicit LoopbackHttpServer(std::chrono::seconds lifetime = std::chrono::seconds(60), int maxConnections = 64);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // False when no socket could be bound; then nothing is served.
    bool Listening() const { return port_ != 0; }
    std::uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string Url(std::string_view path) const;

    // Paths are matched whole, without the query; unknown paths get a 404.
    void SetRoute(const std::string& path, Route route);
    void SetBody(const std::string& path, std::string body, int status = 200);

    int RequestCount(const std::string& path) const;
    int TotalRequests() const;

    // Closes every connection and waits for the server's threads.
    void Stop();

    // A loopback port with nothing listening on it (just released).
    static std::uint16_t UnusedPort();

private:
    void AcceptLoop();
    void Serve(int client);
    bool Send(int client, std::string_view bytes);
    bool PauseUnlessStopping(std::chrono::milliseconds pause);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    int maxConnections_;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> requests_;
    int totalRequests_ = 0;
    std::vector<int> openClients_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace testsupport
