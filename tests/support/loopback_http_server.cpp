/*
 * Serves HTTP/1.1 on a loopback port for tests. The constructor binds a port the kernel picks and
 * starts AcceptLoop on a thread, and that loop gives each accepted connection its own worker
 * running Serve. Serve reads the request head, looks up the route by the path without its query,
 * and answers as the route's Reply mode says: close at once, stall, or send a whole, cut or
 * endless body. The route can also ask for chunking, piece sizes, pauses and a halfway callback.
 * Routes, counts and the open client list share mutex_, and stopping_, set by Stop or by the
 * acceptor once the lifetime ends, makes every loop return.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace testsupport {

namespace {

// The poll and sleep step: each wait rechecks stopping_ at least this often.
constexpr auto kSlice = std::chrono::milliseconds(20);
// Reading stops at 16 KiB; if no blank line has come by then, the connection is closed without an
// answer.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr auto kRequestTimeout = std::chrono::seconds(5);

// Codes not listed get "Status" so the status line still has a reason phrase.
const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::chrono::seconds lifetime, int maxConnections)
    : maxConnections_(maxConnections), deadline_(std::chrono::steady_clock::now() + lifetime)
{
    // On any failure listener_ ends up -1, port_ stays unset and no acceptor thread starts.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reports the chosen port.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, once listener_ and port_ are set, since the loop uses them.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

std::string LoopbackHttpServer::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Replaces any earlier route for the path; the lock is needed because workers read routes_ while
// serving.
void LoopbackHttpServer::SetRoute(const std::string& path, Route route)
{
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

void LoopbackHttpServer::SetBody(const std::string& path, std::string body, int status)
{
    Route route;
    route.status = status;
    route.body = std::move(body);
    SetRoute(path, std::move(route));
}

// Counts are keyed by path without query and include requests answered 404.
int LoopbackHttpServer::RequestCount(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    const auto found = requests_.find(path);
    return found == requests_.end() ? 0 : found->second;
}

int LoopbackHttpServer::TotalRequests() const
{
    std::lock_guard lock(mutex_);
    return totalRequests_;
}

// Joining the acceptor first means no worker is added while workers_ is joined; shutting the
// clients makes their workers' sends fail so the joins finish. A second call finds nothing
// joinable and listener_ at -1.
void LoopbackHttpServer::Stop()
{
    stopping_.store(true);
    if (acceptor_.joinable()) acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (int client : openClients_) ::shutdown(client, SHUT_RDWR);
    }
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
    workers_.clear();
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    }
}

// Returns the port the kernel gave a probe socket, closed again before returning, or 0 when
// socket, bind or getsockname fails.
std::uint16_t LoopbackHttpServer::UnusedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

void LoopbackHttpServer::AcceptLoop()
{
    int accepted = 0;
    while (!stopping_.load() && std::chrono::steady_clock::now() < deadline_) {
        pollfd waiting{listener_, POLLIN, 0};
        // Timeouts and poll errors loop back to recheck the stop flag and the deadline.
        if (::poll(&waiting, 1, static_cast<int>(kSlice.count())) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // accepted also counts rejected connections: with maxConnections_ 1, the second client is
        // closed without a reply.
        if (++accepted > maxConnections_) {
            ::close(client);
            continue;
        }
        std::lock_guard lock(mutex_);
        openClients_.push_back(client);
        workers_.emplace_back([this, client] { Serve(client); });
    }
    // Setting the flag here also makes workers' sends and pauses return.
    stopping_.store(true);  // past its lifetime: the open connections end too
    std::lock_guard lock(mutex_);
    for (int client : openClients_) ::shutdown(client, SHUT_RDWR);
}

// Returns true after sleeping the whole pause in steps of at most kSlice, and false once stopping_
// is set.
bool LoopbackHttpServer::PauseUnlessStopping(std::chrono::milliseconds pause)
{
    const auto until = std::chrono::steady_clock::now() + pause;
    while (!stopping_.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kSlice, until - now));
    }
    return false;
}

// Repeats partial sends until all bytes are out; MSG_NOSIGNAL makes a closed peer an error instead
// of SIGPIPE, and EINTR retries.
bool LoopbackHttpServer::Send(int client, std::string_view bytes)
{
    while (!bytes.empty()) {
        if (stopping_.load()) return false;
        const auto sent = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void LoopbackHttpServer::Serve(int client)
{
    // Read the request head.
    std::string request;
    // Reading ends at the blank line, at the size limit, on stop, after 5 seconds, or when the
    // peer closes or fails.
    const auto requestDeadline = std::chrono::steady_clock::now() + kRequestTimeout;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes && !stopping_.load() &&
           std::chrono::steady_clock::now() < requestDeadline) {
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(kSlice.count())) <= 0) continue;
        char buffer[2048];
        const auto got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }

    Route route;
    bool known = false;
    if (request.find("\r\n\r\n") != std::string::npos) {
        // "GET /path?query HTTP/1.1"
        const auto first = request.find(' ');
        const auto second = request.find(' ', first + 1);
        // The path lies between the first two spaces; without two spaces it is empty, and is
        // counted and looked up like any other.
        std::string path = first == std::string::npos || second == std::string::npos
                               ? std::string()
                               : request.substr(first + 1, second - first - 1);
        // When there is no '?', find gives npos and substr keeps the whole path.
        path = path.substr(0, path.find('?'));
        std::lock_guard lock(mutex_);
        ++totalRequests_;
        ++requests_[path];
        const auto found = routes_.find(path);
        if (found != routes_.end()) {
            route = found->second;
            known = true;
        }
        // An unknown path gets 404 and "not found" with the Route's default reply mode.
        if (!known) {
            route.status = 404;
            route.body = "not found";
        }
    } else {
        // A head that never completed is closed without any response.
        route.reply = Reply::CloseAtOnce;
    }

    switch (route.reply) {
    case Reply::CloseAtOnce:
        break;
    case Reply::NeverAnswer:
        // Keeps the connection open, writing nothing, until the server stops.
        while (PauseUnlessStopping(kSlice)) {
        }
        break;
    case Reply::Body:
    case Reply::CutHalfway:
    case Reply::Endless: {
        const bool endless = route.reply == Reply::Endless;
        std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
        if (route.chunkedEncoding) head += "Transfer-Encoding: chunked\r\n";
        else if (route.announceLength && !endless)
            head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
        for (const auto& [name, value] : route.headers) head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n\r\n";
        // chunkSize 0 sends the body as one piece; the max with 1 keeps a trickled head advancing
        // when the body is empty. Body "abcdef" with chunkSize 4 goes out chunked as
        // "4\r\nabcd\r\n" then "2\r\nef\r\n".
        const std::size_t piece = route.chunkSize == 0 ? std::max<std::size_t>(route.body.size(), 1) : route.chunkSize;
        // Sends the bytes in pieces, each as a chunk when chunked, with the pauses.
        const auto sendInPieces = [&](std::string_view bytes, bool asChunks) {
            while (!bytes.empty()) {
                const auto part = bytes.substr(0, piece);
                bool sent;
                if (asChunks) {
                    char size[32];
                    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
                    sent = Send(client, size) && Send(client, part) && Send(client, "\r\n");
                } else {
                    sent = Send(client, part);
                }
                bytes.remove_prefix(part.size());
                // A failed send or an interrupted pause stops the sending; the pause also follows
                // the last piece.
                if (!sent || (route.chunkPause.count() > 0 && !PauseUnlessStopping(route.chunkPause))) return false;
            }
            return true;
        };
        // A trickled head goes out in piece-sized writes with the same pauses, never as chunks.
        if (!(route.trickleHead ? sendInPieces(head, false) : Send(client, head))) break;
        std::string_view body = route.body;
        const bool cut = route.reply == Reply::CutHalfway;
        // A 21-byte body is cut to its first 10 bytes; with announceLength the header still claims
        // 21.
        if (cut) body = body.substr(0, body.size() / 2);
        bool sent;
        // The callback runs on this worker thread between the two halves, only for Body replies.
        if (route.halfway && !cut && !endless) {
            sent = sendInPieces(body.substr(0, body.size() / 2), route.chunkedEncoding);
            if (sent) route.halfway();
            sent = sent && sendInPieces(body.substr(body.size() / 2), route.chunkedEncoding);
        } else {
            sent = sendInPieces(body, route.chunkedEncoding);
        }
        while (sent && endless && !body.empty()) sent = sendInPieces(body, route.chunkedEncoding);
        // Only a complete chunked body gets the closing zero chunk; whether it was sent is not
        // checked.
        if (sent && route.chunkedEncoding && !cut) Send(client, "0\r\n\r\n");
        break;
    }
    }

    {
        std::lock_guard lock(mutex_);
        // The descriptor leaves openClients_ under the lock before it is closed, so Stop does not
        // shut down a number that may be reused.
        openClients_.erase(std::remove(openClients_.begin(), openClients_.end(), client), openClients_.end());
    }
    ::shutdown(client, SHUT_WR);
    ::close(client);
}

}  // namespace testsupport
