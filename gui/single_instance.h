// One windowed program per user and configuration: the first listens on a
// local socket in a directory only the user can enter ($XDG_RUNTIME_DIR,
// else "run" under the configuration directory, made with mode 0700); a
// second start hands its script's path to the first and ends. The first
// accepts only connections from its own user (the peer's uid), and reads
// a message as one absolute path to run and nothing else: never options,
// arguments or a command line. An empty message only brings the first
// program's window to the front. GUI thread.
#pragma once
#include <QLocalServer>
#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tvx::gui {

class InstanceChannel : public QObject {
  Q_OBJECT

 public:
  // A script's path, or empty: bring the window to the front.
  using Received = std::function<void(const std::string& path)>;

  explicit InstanceChannel(const std::filesystem::path& config_dir);
  ~InstanceChannel() override;

  // The socket's path; empty when no private directory could be had (each
  // program then runs on its own).
  const std::string& socket_path() const { return socket_path_; }

  // As a second program: hands the script (made absolute) to a running
  // one. True when one took it, and this program should end.
  bool HandOver(const std::string& script);
  // As the first program: listens and calls `received` for each message.
  bool Serve(Received received);

  // What a message may hold: an absolute path of at most 255 bytes with no
  // control characters, or nothing. None when it is anything else.
  static std::optional<std::string> ParseMessage(const QByteArray& message);

 private:
  void Accept();

  std::string socket_path_;
  QLocalServer server_;
  Received received_;
};

// Brings a window to the front, restoring it when minimised.
void BringToFront(QWidget* window);

}  // namespace tvx::gui
