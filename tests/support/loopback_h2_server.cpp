#include "loopback_h2_server.h"

#include "service_doubles.h"
#include "transfer.h"

#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace testsupport {

LoopbackH2Server::LoopbackH2Server(const std::string& body, Ending ending, bool announceLength)
{
    const QString openssl = QStandardPaths::findExecutable("openssl");
    // Both tools must be present; otherwise nothing is created and the server is not running.
    if (openssl.isEmpty() || !QFile::exists("/usr/bin/python3")) {
        why = "no openssl or python3";
        return;
    }
    const QString key = files_.filePath("key.pem"), certificate = files_.filePath("certificate.pem");
    QProcess make;
    make.start(openssl,
               {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                "-out", certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // Waits up to 20 seconds; a timeout and a non-zero exit both count as no certificate.
    if (!make.waitForFinished(20000) || make.exitCode() != 0) {
        why = "no certificate";
        return;
    }
    QFile bodyFile(files_.filePath("body"));
    if (!bodyFile.open(QIODevice::WriteOnly) ||
        bodyFile.write(body.data(), static_cast<qint64>(body.size())) != static_cast<qint64>(body.size())) {
        why = "no body file";
        return;
    }
    bodyFile.close();
    // Gives "whole" or "reset", with "-length" added when the length is announced: ResetHalfway
    // with a length gives "reset-length".
    const QString mode = QString(ending == Ending::Whole ? "whole" : "reset") + (announceLength ? "-length" : "");
    // It ends with the process that started it, even one that ends without
    // its destructors (a death test's child), so that nothing it inherited
    // stays open.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start("/usr/bin/python3",
                   {VELLUMO_SOURCE_DIR "/tests/support/h2_server.py", certificate, key, bodyFile.fileName(), mode});
    // Any first output counts as started; 10 seconds with no output fails and keeps the script's
    // stderr in why.
    if (!process_.waitForReadyRead(10000)) {
        why = "the server did not start: " + process_.readAllStandardError().toStdString();
        return;
    }
    // A line that is not a number gives 0 from toInt and is reported as no port.
    port_ = process_.readLine().trimmed().toInt();
    if (port_ == 0) why = "the server named no port";
    testsupport::TrustCa(certificate.toStdString());
}

LoopbackH2Server::~LoopbackH2Server()
{
    // Trust is withdrawn first, then the process is killed and waited for.
    testsupport::TrustCa(std::nullopt);
    process_.kill();
    process_.waitForFinished();
}

std::string LoopbackH2Server::Url(std::string_view path) const
{
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace testsupport
