#include "platform/ui/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include <cstdlib>

namespace ui {
namespace {

constexpr int kConnectTimeoutMs = 1000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");

}  // namespace

SingleInstance::SingleInstance(const QString& title, QObject* parent)
    : QObject(parent), name_(ServerNameFor(title)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::ServerNameFor(const QString& title) {
  const char* prefix = std::getenv("EUDC_SUITE_PREFIX");
  const QByteArray where = prefix ? QByteArray(prefix) : QByteArray();
  // The socket name must stay short, so the prefix enters as a hash.
  const QByteArray hash =
      QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(12);
  QString safeTitle = title;
  for (QChar& c : safeTitle)
    if (!c.isLetterOrNumber()) c = u'_';
  return QStringLiteral("%1-%2-%3").arg(safeTitle).arg(static_cast<qulonglong>(getuid()))
      .arg(QString::fromLatin1(hash));
}

bool SingleInstance::HandOverToRunningCopy() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (socket.waitForConnected(kConnectTimeoutMs)) {
    socket.write(kRaise);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
      socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
  }
  Listen();
  return false;
}

void SingleInstance::Listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A socket left behind by a copy that crashed: nobody answered on it.
    QLocalServer::removeServer(name_);
    server_->listen(name_);
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      auto readRequest = [this, peer] {
        if (peer->readAll().contains('r')) emit RaiseRequested();
      };
      connect(peer, &QLocalSocket::readyRead, this, readRequest);
      if (peer->bytesAvailable() > 0) readRequest();
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
}

}  // namespace ui
