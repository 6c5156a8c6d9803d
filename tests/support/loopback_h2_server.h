#pragma once
// An HTTP/2 server over TLS on 127.0.0.1 for tests, with a certificate of its
// own that transfers are told to trust. It serves one body on every path,
// whole or reset halfway with NO_ERROR, with or without a content-length.
// It runs h2_server.py under the system's Python with its h2 module.

#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <string_view>

namespace testsupport {

class LoopbackH2Server {
public:
    enum class Ending { Whole, ResetHalfway };

    LoopbackH2Server(const std::string& body, Ending ending, bool announceLength);
    ~LoopbackH2Server();
    LoopbackH2Server(const LoopbackH2Server&) = delete;
    LoopbackH2Server& operator=(const LoopbackH2Server&) = delete;

    // Empty when the server could not start; then why says why.
    bool Running() const { return port_ != 0; }
    std::string why;
    // "https://127.0.0.1:PORT" followed by the path.
    std::string Url(std::string_view path) const;

private:
    QTemporaryDir files_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace testsupport
