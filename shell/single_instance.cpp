#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace {
const QByteArray ShowMessage = "SHOW\n";
// "OPEN " and the file's absolute path, UTF-8 and percent-encoded so that
// a name holding a line break stays on its line.
const QByteArray OpenPrefix = "OPEN ";
const QByteArray Acknowledge = "OK\n";
// Longer lines are not ours.
constexpr qint64 MaxMessage = 64 * 1024;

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
            // One line is understood, SHOW or OPEN; anything else is dropped.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxMessage) socket->disconnectFromServer();
                return;
            }
            const QByteArray line = socket->readLine(MaxMessage + 1);
            QString file;
            if (line.startsWith(OpenPrefix) && line.endsWith('\n'))
                file = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(OpenPrefix.size()).chopped(1)));
            const bool show = line == ShowMessage;
            const bool open = !file.isEmpty() && QDir::isAbsolutePath(file);
            if (show || open) {
                socket->write(Acknowledge);
                socket->flush();
            }
            socket->disconnectFromServer();
            if (show) emit showRequested();
            if (open) emit openRequested(file);
        });
    }
}

bool TSingleInstance::AskFirstToShow(int timeoutMs) { return Ask(ShowMessage, timeoutMs); }

bool TSingleInstance::AskFirstToOpen(const QString& fileName, int timeoutMs)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    return Ask(OpenPrefix + path.toUtf8().toPercentEncoding("/") + '\n', timeoutMs);
}

bool TSingleInstance::Ask(const QByteArray& message, int timeoutMs)
{
    fReached = false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(fServerName);
        if (socket.waitForConnected(std::max<qint64>(1, std::min<qint64>(500, deadline.remainingTime())))) {
            socket.write(message);
            // Whatever flush leaves unwritten is waited for; when it wrote
            // everything there is nothing to wait for (the wait says false).
            socket.flush();
            const bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(1000);
            QDeadlineTimer answer(1000);
            while (written && !socket.canReadLine() && !answer.hasExpired() &&
                   socket.waitForReadyRead(int(std::max<qint64>(1, answer.remainingTime())))) {
            }
            const bool answered = written && socket.canReadLine() && socket.readLine(16) == Acknowledge;
            fReached = written;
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
