/*
 * Lets a second start hand a script path to the program already running with the same
 * configuration, over a local socket. The constructor fixes the socket path; Serve claims it,
 * clearing a stale one, and Accept reads one newline-ended message per connection, answers OK or
 * NO, and passes each accepted path to the stored callback. HandOver is the client side: it sends
 * the absolute path and a newline and then waits for OK. Each wait on either side is bounded by
 * kWaitMs.
 */
#include "gui/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <functional>

namespace tvx::gui {

namespace {
constexpr int kWaitMs = 2000;
constexpr qsizetype kMessageMax = 4096;
constexpr size_t kPathMax = 255;

// A directory that is ours and closed to everyone else.
bool Private(const std::string& dir) {
  // lstat does not follow a symlink, and a mode masked with 077 giving 0 means no group or other
  // permission bits are set.
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

std::string SocketDirectory(const std::filesystem::path& config_dir) {
  // The runtime directory is used only when it is absolute and passes the same ownership and mode
  // check.
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/' && Private(xdg)) return xdg;
  if (config_dir.empty()) return {};
  std::filesystem::path run = config_dir / "run";
  std::error_code ec;
  std::filesystem::create_directories(config_dir, ec);
  ::mkdir(run.c_str(), 0700);  // an existing one is checked below
  return Private(run.string()) ? run.string() : std::string();
}

// One channel per configuration: programs with different settings are
// different programs.
std::string SocketName(const std::filesystem::path& config_dir) {
  // The name depends only on the configuration directory's spelling, so the same directory written
  // two ways gives two channels.
  return "tarvix-" + std::to_string(std::hash<std::string>{}(config_dir.string()) & 0xffffffffu) + ".sock";
}

bool PeerIsUs(const QLocalSocket* socket) {
  ucred cred{};
  socklen_t size = sizeof cred;
  int fd = int(socket->socketDescriptor());
  // SO_PEERCRED gives the connecting process's credentials; a descriptor below 0 means there is no
  // socket to ask.
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}
}  // namespace

InstanceChannel::InstanceChannel(const std::filesystem::path& config_dir) {
  std::string dir = SocketDirectory(config_dir);
  if (!dir.empty()) socket_path_ = dir + "/" + SocketName(config_dir);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
}

InstanceChannel::~InstanceChannel() { server_.close(); }

std::optional<std::string> InstanceChannel::ParseMessage(const QByteArray& message) {
  QByteArray m = message;
  // Examples: "/home/u/a.tvx\n" gives "/home/u/a.tvx", "\n" gives an empty string, and "a.tvx\n"
  // or a message with no newline gives none; the 255-byte limit is counted after the newline is
  // removed.
  if (!m.endsWith('\n')) return std::nullopt;  // cut short
  m.chop(1);
  if (m.isEmpty()) return std::string();
  if (m.size() > qsizetype(kPathMax) || m.front() != '/') return std::nullopt;
  for (char c : m)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
  return m.toStdString();
}

bool InstanceChannel::HandOver(const std::string& script) {
  if (socket_path_.empty()) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socket_path_));
  if (!socket.waitForConnected(kWaitMs)) return false;
  QByteArray message;
  // The path is made absolute against this program's working directory, because the first
  // program's working directory may differ.
  if (!script.empty()) message = QFile::encodeName(QFileInfo(QFile::decodeName(script.c_str())).absoluteFilePath());
  message += '\n';
  socket.write(message);
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  // The answer says the path was taken; none, and this program runs it.
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(kWaitMs)) return false;
  // "NO\n" or any other line gives false, and so does a timeout above, so this program runs the
  // script itself.
  return socket.readLine() == "OK\n";
}

bool InstanceChannel::Serve(Received received) {
  if (socket_path_.empty()) return false;
  received_ = std::move(received);
  QString path = QString::fromStdString(socket_path_);
  // listen fails when the socket file already exists.
  if (server_.listen(path)) return true;
  // Left by a program that ended without closing it: nobody answers there.
  QLocalSocket probe;
  probe.connectToServer(path);
  // A connection means a live server, so this program must not serve; the probe waits a quarter of
  // the usual time.
  if (probe.waitForConnected(kWaitMs / 4)) return false;  // another program serves it
  QLocalServer::removeServer(path);
  return server_.listen(path);
}

void InstanceChannel::Accept() {
  // Each socket deletes itself once disconnected, including the ones aborted below.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The peer's user is checked before anything is read from it.
    if (!PeerIsUs(socket)) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        // The line is unfinished; past kMessageMax bytes without a newline the connection is
        // dropped, which bounds the buffer.
        if (socket->bytesAvailable() > kMessageMax) socket->abort();
        return;
      }
      std::optional<std::string> path = ParseMessage(socket->readLine(kMessageMax));
      socket->write(path ? "OK\n" : "NO\n");
      socket->disconnectFromServer();
      // The callback runs only after the answer is written and the disconnect is started.
      if (path && received_) received_(*path);
    });
  }
}

void BringToFront(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace tvx::gui
