#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace {
const QByteArray ShowMessage = "SHOW\n";
const QByteArray Acknowledge = "OK\n";

QString UserName()
{
    QString user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty()) user = qEnvironmentVariable("USER");
    return user;
}

// A short name without path characters, the same for every start of the user.
QString Tag(const QString& key)
{
    const QByteArray digest =
        QCryptographicHash::hash((key + QLatin1Char('|') + UserName()).toUtf8(), QCryptographicHash::Sha1);
    return key + QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(16));
}
} // namespace

TSingleInstance::TSingleInstance(const QString& key, QObject* parent) : QObject(parent)
{
    const QString tag = Tag(key);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    fLockPath = QDir(folder).filePath(tag + QStringLiteral(".lock"));
    fServerName = tag;
}

TSingleInstance::~TSingleInstance()
{
    if (fServer) fServer->close();
}

bool TSingleInstance::TryBecomeFirst()
{
    if (fServer) return true;
    fLock = std::make_unique<QLockFile>(fLockPath);
    // A lock left by a program that crashed is taken over.
    fLock->setStaleLockTime(0);
    if (!fLock->tryLock(0)) {
        fLock.reset();
        return false;
    }
    fServer = new QLocalServer(this);
    fServer->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket of that name is a leftover of a crash.
    QLocalServer::removeServer(fServerName);
    if (!fServer->listen(fServerName)) {
        // Without the socket later starts cannot reach us, but the lock still
        // keeps them from running a second copy.
        qWarning("grelo: single-instance socket: %s", qPrintable(fServer->errorString()));
    }
    connect(fServer, &QLocalServer::newConnection, this, &TSingleInstance::Connection);
    return true;
}

void TSingleInstance::Connection()
{
    while (QLocalSocket* socket = fServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one message is understood; anything else is dropped.
            if (socket->bytesAvailable() < ShowMessage.size() && !socket->canReadLine()) return;
            const QByteArray line = socket->readLine(64);
            if (line == ShowMessage) {
                socket->write(Acknowledge);
                socket->flush();
                emit showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool TSingleInstance::AskFirstToShow(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(fServerName);
        if (socket.waitForConnected(std::max<qint64>(1, std::min<qint64>(500, deadline.remainingTime())))) {
            socket.write(ShowMessage);
            socket.flush();
            const bool answered = socket.waitForBytesWritten(1000) && socket.waitForReadyRead(1000) &&
                                  socket.readLine(16) == Acknowledge;
            socket.disconnectFromServer();
            return answered;
        }
        // The first start may not listen yet.
        QThread::msleep(50);
    }
    return false;
}

void BringToFront(QWidget* window)
{
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    else window->show();
    window->raise();
    window->activateWindow();
}
