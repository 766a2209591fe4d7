// One running program per user. A lock file decides which start is the
// first; the first listens on a local socket, and a later start asks it over
// that socket to come to the front, or to open a file, and then ends. No window is looked for by
// its caption, so a window of another program with the same title can never
// be taken for ours.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // The key names the lock file and the socket; the user's name is added.
    explicit TSingleInstance(const QString& key, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this is the first start (the lock is taken and the socket
    // listens). False when another start holds the lock.
    bool TryBecomeFirst();
    bool IsFirst() const { return fServer != nullptr; }
    // From a later start: asks the first to come to the front. False when it
    // could not be reached within the time (it may still be starting).
    bool AskFirstToShow(int timeoutMs = 3000);
    // From a later start: asks the first to open fileName (made absolute
    // here, since the first runs in another folder); false as above.
    bool AskFirstToOpen(const QString& fileName, int timeoutMs = 3000);

    // After an Ask: whether the first start was reached and took the
    // message (answered, or written while its answer was not read in time).
    bool Reached() const { return fReached; }

    QString LockFilePath() const { return fLockPath; }
    QString ServerName() const { return fServerName; }

signals:
    // The first start was asked to come to the front.
    void showRequested();
    // The first start was asked to open a file (an absolute path).
    void openRequested(const QString& fileName);

private:
    void Connection();
    bool Ask(const QByteArray& message, int timeoutMs);

    QString fLockPath;
    QString fServerName;
    std::unique_ptr<QLockFile> fLock;
    QLocalServer* fServer = nullptr;
    bool fReached = false;
};

// Brings a window to the front: restored when minimised, else raised and
// activated.
void BringToFront(class QWidget* window);
